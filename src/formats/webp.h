// WebP files through libwebp: lossy and lossless pictures, with or without alpha, and the first
// frame of an animation on its canvas. Alpha is composited over the background colour that
// transparent PNG pictures show; the picture is always 24 bits per pixel.
#pragma once

#include <string>

#include "image/image_impl.h"

class CWebpImpl : public CImageFileImpl {
public:
    explicit CWebpImpl(const std::string& path) : CImageFileImpl(path) {}

    // TRUE when the whole picture was decoded; FALSE when the file cannot be read, is not a
    // WebP file, is too large for memory, libwebp refused it or ran out of data, or the read
    // was cancelled. The read result says which (TooLarge, Cancelled, else Failed); a failed
    // read keeps no rows.
    BOOL Read(const std::string& path) override;
};
