// JPEG files through libjpeg. Colour pictures are decoded to red-green-blue and quantised to at
// most 128 colours exactly as libjpeg's two-pass quantiser would (formats/colour_quantiser.h),
// greyscale pictures keep their levels under a grey palette, and four-component (CMYK, YCCK)
// pictures are converted to 24-bit colour.
#pragma once

#include <string>

#include "image/image_impl.h"

class CJpegImpl : public CImageFileImpl {
public:
    explicit CJpegImpl(const std::string& path) : CImageFileImpl(path) {}

    // TRUE when the whole picture was decoded; FALSE when the file cannot be opened, is of
    // a kind the reader does not show, is too large for memory, or libjpeg raised an error.
    // The read result is Read, Failed, TooLarge or Cancelled: a failed read keeps no rows.
    BOOL Read(const std::string& path) override;
};
