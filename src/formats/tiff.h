// TIFF files through libtiff: the first page, striped or tiled, of every kind libtiff's RGBA
// interface reads, in the file's orientation (flips only). Alpha is composited over the
// background colour that transparent PNG pictures show; grey pictures become 8 bits under a
// 256-level grey palette, all others 24 bits.
#pragma once

#include <string>

#include "image/image_impl.h"

class CTiffImpl : public CImageFileImpl {
public:
    explicit CTiffImpl(const std::string& path) : CImageFileImpl(path) {}

    // TRUE when the whole picture was decoded; FALSE when the file cannot be opened, libtiff
    // refused it or failed on any strip or tile, the picture is too large for memory, or the
    // read was cancelled. The read result says which (TooLarge, Cancelled, else Failed); a
    // failed read keeps no rows.
    BOOL Read(const std::string& path) override;
};
