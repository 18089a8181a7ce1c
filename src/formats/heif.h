// HEIF files (HEIC pictures from phones, and AVIF) through libheif: the primary picture with
// the container's rotation, mirroring and cropping applied (the file's own orientation; no EXIF
// turn on top). Alpha is composited over the background colour that transparent PNG pictures
// show; the picture is 24 bits per pixel, as libheif delivers every coding in colour.
#pragma once

#include <string>

#include "image/image_impl.h"

class CHeifImpl : public CImageFileImpl {
public:
    explicit CHeifImpl(const std::string& path) : CImageFileImpl(path) {}

    // TRUE when the whole picture was decoded; FALSE when the file cannot be opened, is not a
    // HEIF file, its coding has no decoder in this libheif, libheif refused it, the picture is
    // too large for memory, or the read was cancelled. The read result says which (TooLarge,
    // Cancelled, else Failed); a failed read keeps no rows. libheif cannot be stopped while it
    // decodes: a cancel is heard before it starts and as soon as it returns.
    BOOL Read(const std::string& path) override;
};
