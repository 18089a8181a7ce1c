// PNG files through libpng. Transparency is composited over a fixed background colour,
// 16-bit samples are reduced to 8 bits and colour arrives in the image's blue-green-red
// order. Grey files become 8-bit pictures under a 256-level grey palette; 2-bit files are
// widened to 8 bits, a depth that every drawing path takes.
#pragma once

#include <string>

#include "image/image_impl.h"

class CPngImpl : public CImageFileImpl {
public:
    explicit CPngImpl(const std::string& path) : CImageFileImpl(path) {}

    // TRUE when all rows were read; FALSE when the file cannot be opened, libpng's
    // structures cannot be made, the picture is too large for memory, or libpng reported
    // an error. An error after rows were stored (a file cut or damaged inside its pixel data)
    // keeps the picture with those rows, the rest zero: the read result is then Partial, and
    // the picture is shown as far as it was read. Before any row was stored nothing is kept
    // (Failed, or TooLarge with the size), and nothing of a cancelled read (Cancelled).
    BOOL Read(const std::string& path) override;
};

// The colour that transparent and partly transparent pixels are composited over.
constexpr BYTE kPngBackgroundRed = 31;
constexpr BYTE kPngBackgroundGreen = 127;
constexpr BYTE kPngBackgroundBlue = 255;
// Grey files composite over this grey level.
constexpr BYTE kPngBackgroundGrey = 0;
