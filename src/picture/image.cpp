/*
 * Turns a type code into a format reader, runs a read through it and settles how that read ended.
 * Load makes or reuses the reader, lends it the cancel flag and options, then either drops it
 * after a cancel or has CheckedResult weigh what it reported. Size, palette and drawing calls go
 * straight to the reader.
 */
#include "picture/image.h"

#include "formats/bmp.h"
#include "formats/gif.h"
#include "formats/heif.h"
#include "formats/jpeg.h"
#include "formats/png.h"
#include "formats/tiff.h"
#include "formats/webp.h"

CImage::CImage(const std::string& filePath, int imageType, const CCancelFlag* cancel, const ReadOptions& options)
    : cancelFlag(cancel), readOptions(options) {
    Load(filePath, imageType);
}

CImage::~CImage() { delete impl; }

BOOL CImage::Load(const std::string& filePath, int imageType) {
    const int previousType = type;
    path = filePath;
    type = imageType;
    // Cleared before the early return below, so a type without a reader does not keep the previous
    // read's outcome.
    loaded = FALSE;
    readResult = ReadResult::NoReader;
    // A cancelled read leaves impl null, so the next Load makes a reader even for the same type.
    if (!impl || type != previousType) {
        if (!CreateImpl(path, type)) return FALSE;
    }
    impl->SetCancelFlag(cancelFlag);
    impl->SetReadOptions(readOptions);
    const BOOL read = impl->Read(path);
    // The reader stays after this read, but the flag is only borrowed.
    impl->SetCancelFlag(nullptr);
    // Tested after the read, so a picture read to its end is dropped too if the flag was set by
    // then.
    if (cancelFlag && cancelFlag->IsCancelled()) {
        // Whatever the reader kept of a cancelled read is dropped, and its memory with it.
        delete impl;
        impl = nullptr;
        readResult = ReadResult::Cancelled;
        return FALSE;
    }
    // Set before CheckedResult, which reads it.
    loaded = read;
    readResult = CheckedResult(impl->GetReadResult());
    return loaded;
}

ReadResult CImage::CheckedResult(ReadResult reported) const {
    const bool sized = impl->GetWidth() > 0 && impl->GetHeight() > 0;
    // A reader that does not record its result: success with a picture is a whole read.
    if (reported == ReadResult::Failed && loaded && sized && impl->GetDib()) return ReadResult::Read;
    // A reader that claims a picture it does not hold has none to show.
    if (ShowsPicture(reported) && (!sized || !impl->GetDib())) return ReadResult::Failed;
    if (reported == ReadResult::TooLarge && !sized) return ReadResult::Failed;
    return reported;
}

BOOL CImage::CreateImpl(const std::string& filePath, int imageType) {
    // Deleted and nulled first, so the default case leaves no stale pointer.
    delete impl;
    impl = nullptr;
    switch (imageType) {
    case IMAGE_BMP:
        impl = new CBmpImpl(filePath);
        return TRUE;
    case IMAGE_JPG:
        impl = new CJpegImpl(filePath);
        return TRUE;
    case IMAGE_GIF:
        impl = new CGifImpl(filePath);
        return TRUE;
    case IMAGE_PNG:
        impl = new CPngImpl(filePath);
        return TRUE;
    case IMAGE_WEBP:
        impl = new CWebpImpl(filePath);
        return TRUE;
    case IMAGE_TIFF:
        impl = new CTiffImpl(filePath);
        return TRUE;
    case IMAGE_HEIF:
    case IMAGE_AVIF:
        // One reader for both: libheif tells the codings apart by the file's own brands.
        impl = new CHeifImpl(filePath);
        return TRUE;
    default:
        return FALSE;
    }
}

// A cancelled read leaves no reader either, so the size is 0 by 0 then too.
int CImage::GetWidth() { return impl ? impl->GetWidth() : 0; }

int CImage::GetHeight() { return impl ? impl->GetHeight() : 0; }

BOOL CImage::Contains(int x, int y) { return impl ? impl->Contains(x, y) : FALSE; }

BOOL CImage::Draw(CDC* dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc) {
    return impl ? impl->Draw(dc, xDest, yDest, width, height, xSrc, ySrc) : FALSE;
}

BOOL CImage::StretchDraw(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                         int srcWidth, int srcHeight) {
    return impl ? impl->StretchDraw(dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight)
                : FALSE;
}

BOOL CImage::DrawZoomed(CDC* dc, int xDest, int yDest, int destWidth, int destHeight) {
    return impl ? impl->DrawZoomed(dc, xDest, yDest, destWidth, destHeight) : FALSE;
}

// The palette goes with the reader, so a pointer from before a Load may dangle after it.
CPalette* CImage::GetPalette() { return impl ? impl->GetPalette() : nullptr; }

