#include "formats/tiff.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <tiffio.h>

#include "formats/alpha_blend.h"
#include "image/row_iterator.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"

namespace {

// Rows are converted a band at a time: whole strips or rows of tiles, at least this many rows,
// so that no strip or tile is decoded twice and a cancelled read stops between bands.
constexpr std::uint32_t kMinBandRows = 64;

// libtiff's messages are not shown: a refused file is a failed read.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A tag whose data lies beyond the end of a cut file is only a warning to libtiff, which then
// reads on without it: a palette picture without its colour map turns grey. Such a file is
// refused instead.
int NoteCutTags(TIFF*, void* cutTags, const char*, const char* format, va_list) {
    if (format && std::strstr(format, "IO error")) *static_cast<bool*>(cutTags) = true;
    return 1;
}

// Whether the picture comes out of the RGBA interface bottom row first, for a top-left request.
bool FlipsVertically(std::uint16_t orientation) {
    return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
           orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
}

// Rows of the band: whole strips, or whole rows of tiles.
std::uint32_t BandRows(TIFF* tiff, std::uint32_t height) {
    std::uint32_t unit = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
    unit = std::clamp<std::uint32_t>(unit, 1, height);
    const std::uint64_t rows = (std::uint64_t{kMinBandRows} + unit - 1) / unit * unit;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, height));
}

// One row of libtiff's packed pixels (red in the low byte, alpha premultiplied) to the image.
void ConvertColourRow(const std::uint32_t* raster, BYTE* bgr, int width, bool alpha) {
    for (int x = 0; x < width; ++x, bgr += 3) {
        const std::uint32_t pixel = raster[x];
        const int a = static_cast<int>(TIFFGetA(pixel));
        if (!alpha || a == 255) {
            bgr[0] = static_cast<BYTE>(TIFFGetB(pixel));
            bgr[1] = static_cast<BYTE>(TIFFGetG(pixel));
            bgr[2] = static_cast<BYTE>(TIFFGetR(pixel));
        } else {
            bgr[0] = BlendPremultipliedOver(static_cast<int>(TIFFGetB(pixel)), a, kPngBackgroundBlue);
            bgr[1] = BlendPremultipliedOver(static_cast<int>(TIFFGetG(pixel)), a, kPngBackgroundGreen);
            bgr[2] = BlendPremultipliedOver(static_cast<int>(TIFFGetR(pixel)), a, kPngBackgroundRed);
        }
    }
}

// Grey pictures come out with equal channels; over the background grey (level 0) the
// premultiplied level is already the composited one.
void ConvertGreyRow(const std::uint32_t* raster, BYTE* grey, int width, bool alpha) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = raster[x];
        grey[x] = alpha ? BlendPremultipliedOver(static_cast<int>(TIFFGetR(pixel)), static_cast<int>(TIFFGetA(pixel)),
                                                 kPngBackgroundGrey)
                        : static_cast<BYTE>(TIFFGetR(pixel));
    }
}

ReadResult DecodeFirstPage(CImageImpl& image, TIFF* tiff) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message)) return ReadResult::Failed;
    TIFFRGBAImage rgba;
    // Stop on the first strip or tile that fails: a picture with holes is not shown.
    if (!TIFFRGBAImageBegin(&rgba, tiff, 1, message)) return ReadResult::Failed;
    struct EndImage {
        TIFFRGBAImage& rgba;
        ~EndImage() { TIFFRGBAImageEnd(&rgba); }
    } end{rgba};

    const std::uint32_t width = rgba.width;
    const std::uint32_t height = rgba.height;
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return ReadResult::Failed;
    const bool grey = rgba.photometric == PHOTOMETRIC_MINISBLACK || rgba.photometric == PHOTOMETRIC_MINISWHITE;
    const bool alpha = rgba.alpha != 0;

    // The picture's block first: the size is checked against the guard before any decoding.
    image.Create(static_cast<int>(width), static_cast<int>(height), grey ? 8 : 24, -1);
    if (!image.GetDib()) return ReadResult::TooLarge;
    if (grey) image.SetGreyPalette(256);

    const std::uint32_t band = BandRows(tiff, height);
    std::size_t bandPixels = 0;
    if (!CheckedMul(width, band, bandPixels) || !CheckedMul(bandPixels, sizeof(std::uint32_t), bandPixels))
        return ReadResult::TooLarge;
    std::unique_ptr<std::uint32_t[]> raster(new (std::nothrow) std::uint32_t[bandPixels / sizeof(std::uint32_t)]);
    if (!raster) return ReadResult::TooLarge;

    rgba.req_orientation = ORIENTATION_TOPLEFT;
    const bool flipped = FlipsVertically(rgba.orientation);
    CImageRowIterator rows(&image);
    for (std::uint32_t top = 0; top < height; top += band) {
        if (image.IsReadCancelled()) return ReadResult::Cancelled;
        const std::uint32_t count = std::min(band, height - top);
        rgba.row_offset = static_cast<int>(top);
        rgba.col_offset = 0;
        if (!TIFFRGBAImageGet(&rgba, raster.get(), width, count)) return ReadResult::Failed;
        // The band's rows, top-down in the buffer, lie on the picture from this row.
        const std::uint32_t pictureTop = flipped ? height - top - count : top;
        rows.Seek(static_cast<int>(height - 1 - pictureTop));
        for (std::uint32_t r = 0; r < count; ++r) {
            const std::uint32_t* source = raster.get() + static_cast<std::size_t>(r) * width;
            if (grey)
                ConvertGreyRow(source, rows.GetRowPointer(), static_cast<int>(width), alpha);
            else
                ConvertColourRow(source, rows.GetRowPointer(), static_cast<int>(width), alpha);
            rows.Next();
        }
    }
    return image.IsReadCancelled() ? ReadResult::Cancelled : ReadResult::Read;
}

}  // namespace

BOOL CTiffImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    readResult = ReadResult::Failed;
    const HFILE file = FileOpenForRead(filePath.c_str());
    if (file == HFILE_ERROR) return FALSE;

    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        FileClose(file);
        return FALSE;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    bool cutTags = false;
    TIFFOpenOptionsSetWarningHandlerExtR(options, NoteCutTags, &cutTags);
    // No single allocation of libtiff's beyond the program's block guard.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxBlockBytes));
    TIFF* tiff = TIFFFdOpenExt(file, filePath.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        FileClose(file);
        return FALSE;
    }
    readResult = cutTags ? ReadResult::Failed : DecodeFirstPage(*this, tiff);
    TIFFClose(tiff);  // closes the file too
    if (readResult == ReadResult::Read) return TRUE;
    DiscardFailedRead(readResult == ReadResult::TooLarge);
    return FALSE;
}
