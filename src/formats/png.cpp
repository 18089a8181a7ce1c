#include "formats/png.h"

#include <csetjmp>
#include <cstdio>
#include <type_traits>

#include <png.h>

#include "formats/icc_profile.h"
#include "image/row_iterator.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"

// The decoding frame holds the jump point: nothing in it may need a destructor.
static_assert(std::is_trivially_destructible_v<CImageRowIterator>);

namespace {

// libpng's own allocations stay under the program's block ceiling: a row of the widest
// sample layout (8 bytes a pixel) fits it.
constexpr png_uint_32 kMaxPngWidth = static_cast<png_uint_32>(kMaxBlockBytes / 8);
constexpr png_uint_32 kMaxPngHeight = PNG_UINT_31_MAX;
// Ancillary chunks are never shown; one that claims more than this is skipped, not allocated.
constexpr png_alloc_size_t kMaxChunkBytes = 8000000;
constexpr png_uint_32 kMaxCachedChunks = 1000;
// Text and metadata chunks that libpng would allocate whole by their claimed length; the
// program shows none of them, so they are skipped unread.
constexpr png_byte kSkippedChunks[] = {
    'e', 'X', 'I', 'f', '\0', 'i', 'T', 'X', 't', '\0', 'p', 'C', 'A', 'L', '\0', 's', 'C', 'A', 'L', '\0',
    's', 'P', 'L', 'T', '\0', 't', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0',
};

// The image depth for a file: grey files and 2-bit palettes become 8 bits, colour 24.
int ImageDepthFor(int colorType, int bitDepth) {
    switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
        return bitDepth == 2 ? 8 : bitDepth;
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 8;
    default:
        return 24;
    }
}

// How far a read got. It lives outside the decoding frame, so that what was counted before a
// jump from libpng is still there after it.
struct PngProgress {
    int rowsStored = 0;  // calls of png_read_row that returned, over all passes
};

// In True Colour: the transform from what the file says of its colours (an embedded profile,
// else gAMA and cHRM; none for an sRGB chunk, which names the screen's own colours) to sRGB.
// Only libpng's getters are called here, which raise no error.
void ReadPngProfile(png_structp png, png_infop info, int colorType, CIccTransform& profile) {
    const IccInput input = (colorType & PNG_COLOR_MASK_COLOR) ? IccInput::Bgr : IccInput::Grey;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep embedded = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &compression, &embedded, &length)) {
        profile.Create(embedded, length, input);
        return;
    }
    if (png_get_valid(png, info, PNG_INFO_sRGB)) return;
    PngColourChunks chunks;
    const bool gamma = png_get_gAMA(png, info, &chunks.fileGamma) != 0;
    chunks.hasPrimaries = png_get_cHRM(png, info, &chunks.whiteX, &chunks.whiteY, &chunks.redX, &chunks.redY,
                                       &chunks.greenX, &chunks.greenY, &chunks.blueX, &chunks.blueY) != 0;
    if (!gamma) chunks.fileGamma = 0;
    if (gamma || chunks.hasPrimaries) profile.CreateFromPngChunks(chunks, input);
}

// The whole libpng exchange for one open stream. The jump point lives here, in a frame whose
// locals are all plain data; every exit destroys both libpng structures. An error after a row
// was stored leaves the picture with the rows stored so far (Partial).
ReadResult DecodePngStream(CImageImpl& image, std::FILE* file, PngProgress& progress, CIccTransform& profile) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return ReadResult::Failed;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return ReadResult::Failed;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return progress.rowsStored > 0 ? ReadResult::Partial : ReadResult::Failed;
    }
    png_set_user_limits(png, kMaxPngWidth, kMaxPngHeight);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxCachedChunks);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, sizeof kSkippedChunks / 5);
    png_init_io(png, file);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    const bool grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    if (image.GetReadOptions().trueColour) ReadPngProfile(png, info, colorType, profile);

    if (grey) {
        if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        // A transparent grey becomes alpha, so that it composites like any other.
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    } else if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth == 2) {
        png_set_packing(png);
    }
    png_color_16 background{};
    background.index = 0;
    background.red = kPngBackgroundRed;
    background.green = kPngBackgroundGreen;
    background.blue = kPngBackgroundBlue;
    background.gray = kPngBackgroundGrey;
    png_set_background(png, &background, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    if (bitDepth == 16) png_set_strip_16(png);
    png_set_bgr(png);
    const int passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;

    // The block is made before libpng sets up its rows: a picture too large for memory
    // costs nothing more.
    const int depth = ImageDepthFor(colorType, bitDepth);
    image.Create(static_cast<int>(width), static_cast<int>(height), depth, colorType);
    if (!image.GetDib()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return ReadResult::TooLarge;
    }
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) * png_get_channels(png, info) != depth ||
        png_get_rowbytes(png, info) > static_cast<png_size_t>(image.GetRowBytes())) {
        png_destroy_read_struct(&png, &info, nullptr);
        return ReadResult::Failed;
    }

    // The palette as libpng holds it now: transparent entries already composited.
    png_colorp palette = nullptr;
    int paletteEntries = 0;
    if (grey && profile.IsValid())
        SetConvertedGreyPalette(image, profile);
    else if (grey)
        image.SetGreyPalette(256);
    else if (png_get_PLTE(png, info, &palette, &paletteEntries) && paletteEntries > 0) {
        // The palette of a palette file is its colours; that of a colour file only a suggestion.
        if (colorType == PNG_COLOR_TYPE_PALETTE && profile.IsValid())
            SetConvertedPalette(image, paletteEntries, reinterpret_cast<const BYTE*>(palette), profile);
        else
            image.SetPaletteTriples(paletteEntries, reinterpret_cast<const BYTE*>(palette));
    }
    // Colour files' rows are converted in place: as each is read, or once all passes have
    // filled them.
    const bool convertRows = depth == 24 && profile.IsValid();

    // Rows are decoded in place; on later interlace passes libpng adds its pixels to those
    // that earlier passes left in the row.
    CImageRowIterator rows(&image);
    for (int pass = 0; pass < passes; ++pass) {
        rows.Begin();
        do {
            png_read_row(png, rows.GetRowPointer(), nullptr);
            ++progress.rowsStored;
            if (convertRows && passes == 1) profile.Apply(rows.GetRowPointer(), rows.GetRowPointer(), width);
        } while (rows.Next());
        if (rows.IsCancelled()) {
            png_destroy_read_struct(&png, &info, nullptr);
            return ReadResult::Cancelled;
        }
    }
    if (convertRows && passes > 1) {
        rows.Begin();
        do profile.Apply(rows.GetRowPointer(), rows.GetRowPointer(), width);
        while (rows.Next());
        if (rows.IsCancelled()) {
            png_destroy_read_struct(&png, &info, nullptr);
            return ReadResult::Cancelled;
        }
    }
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::Read;
}

}  // namespace

BOOL CPngImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    std::FILE* file = OpenPictureStream(filePath.c_str());
    if (!file) {
        readResult = ReadResult::Failed;
        return FALSE;
    }
    PngProgress progress;
    CIccTransform profile;
    readResult = DecodePngStream(*this, file, progress, profile);
    profileOutcome = profile.Outcome();
    std::fclose(file);
    if (readResult == ReadResult::Read) return TRUE;
    // A picture cut or damaged after its first rows keeps them, as the other readers keep
    // theirs; Read still reports the failure.
    if (readResult == ReadResult::Partial) return FALSE;
    DiscardFailedRead(readResult == ReadResult::TooLarge);
    return FALSE;
}
