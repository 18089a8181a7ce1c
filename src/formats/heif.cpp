/*
 * Decodes the primary picture of a HEIF container into a 24-bit block. Read opens the stream and
 * passes it to DecodeStream, which measures the file, checks its brand and gives libheif callbacks
 * over that same stream. DecodePrimary then makes the block, has libheif decode, and lets
 * StoreRows copy or blend the rows into it. Failures travel back as a ReadResult, and Read closes
 * the file and discards whatever a failed read left.
 */
#include "formats/heif.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <libheif/heif.h>

#include "formats/alpha_blend.h"
#include "image/row_iterator.h"
#include "platform/kernel/file.h"

namespace {

// libheif reads the file through the program's own stream: only regular files are opened.
struct StreamSource {
    // Borrowed: Read closes it, after the context that reads through it is gone.
    std::FILE* file = nullptr;
    // Length in bytes, measured once by DecodeStream before libheif starts.
    std::int64_t size = 0;
};

std::int64_t SourcePosition(void* source) { return ftello(static_cast<StreamSource*>(source)->file); }

// A short read is an error, because libheif counts on getting all the bytes it asked for.
int SourceRead(void* data, std::size_t size, void* source) {
    return std::fread(data, 1, size, static_cast<StreamSource*>(source)->file) == size ? 0 : 1;
}

int SourceSeek(std::int64_t position, void* source) {
    return fseeko(static_cast<StreamSource*>(source)->file, static_cast<off_t>(position), SEEK_SET) == 0 ? 0 : 1;
}

// The file is already complete, so this never waits: in a file of 1000 bytes, 1000 is reached and
// 1001 is beyond the end.
heif_reader_grow_status SourceWait(std::int64_t size, void* source) {
    return size <= static_cast<StreamSource*>(source)->size ? heif_reader_grow_status_size_reached
                                                            : heif_reader_grow_status_size_beyond_eof;
}

// Packs the first character into the top byte, the order heif_read_main_brand uses: "avif" gives
// 0x61766966. The array length of 5 counts the closing null, so a literal of another length does
// not compile.
constexpr std::uint32_t FourCc(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// A file whose brand names a coding this libheif has no decoder for is refused before
// anything is read: AV1 for AVIF, HEVC for HEIC.
bool HasDecoderForBrand(std::FILE* file) {
    std::uint8_t head[64] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    // libheif must find the stream at its start; rewind also clears the end-of-file flag a file
    // under 64 bytes sets.
    std::rewind(file);
    const std::uint32_t brand = heif_read_main_brand(head, static_cast<int>(got));
    if (brand == FourCc("avif") || brand == FourCc("avis"))
        return heif_have_decoder_for_format(heif_compression_AV1) != 0;
    if (brand == FourCc("heic") || brand == FourCc("heix") || brand == FourCc("heim") || brand == FourCc("heis") ||
        brand == FourCc("hevc") || brand == FourCc("hevx"))
        return heif_have_decoder_for_format(heif_compression_HEVC) != 0;
    // Other brands, such as the general mif1, do not settle the coding, so libheif decides when it
    // decodes.
    return true;
}

// Rows of libheif's interleaved picture to the image, from the top; Cancelled once the read was
// stopped.
ReadResult StoreRows(CImageImpl& image, const heif_image* decoded, bool alpha, bool premultiplied) {
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!plane || stride <= 0) return ReadResult::Failed;
    const int width = image.GetWidth();
    CImageRowIterator rows(&image);
    rows.Begin();
    int y = 0;
    // The body runs before the first Next(), so the picture needs at least one row; DecodePrimary
    // has refused empty sizes.
    do {
        // Rows lie `stride` bytes apart, which may exceed the pixels' own bytes. The product is
        // formed in size_t so that a big picture does not overflow an int.
        const std::uint8_t* source = plane + static_cast<std::size_t>(y++) * static_cast<std::size_t>(stride);
        BYTE* target = rows.GetRowPointer();
        if (!alpha) {
            for (int x = 0; x < width; ++x, source += 3, target += 3) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
            }
        } else if (!premultiplied) {
            BlendRgbaRow(source, target, width);
        } else {
            // These colours are already multiplied by their alpha; multiplying again would darken
            // half-transparent pixels.
            for (int x = 0; x < width; ++x, source += 4, target += 3) {
                target[0] = BlendPremultipliedOver(source[2], source[3], kPngBackgroundBlue);
                target[1] = BlendPremultipliedOver(source[1], source[3], kPngBackgroundGreen);
                target[2] = BlendPremultipliedOver(source[0], source[3], kPngBackgroundRed);
            }
        }
    } while (rows.Next());
    // The loop ends on the last row and on a cancel alike, so the iterator is asked which it was.
    return rows.IsCancelled() ? ReadResult::Cancelled : ReadResult::Read;
}

ReadResult DecodePrimary(CImageImpl& image, heif_context* context) {
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok) return ReadResult::Failed;
    // Frees the handle on every return below; the decoded image is released by hand instead.
    struct ReleaseHandle {
        heif_image_handle* handle;
        ~ReleaseHandle() { heif_image_handle_release(handle); }
    } releaseHandle{handle};

    // The size after rotation and cropping, checked against the block guard before decoding.
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    if (width <= 0 || height <= 0) return ReadResult::Failed;
    image.Create(width, height, 24, -1);
    if (!image.GetDib()) return ReadResult::TooLarge;
    // libheif cannot be stopped while it decodes: a cancel is heard before and after.
    if (image.IsReadCancelled()) return ReadResult::Cancelled;

    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    heif_decoding_options* options = heif_decoding_options_alloc();
    if (!options) return ReadResult::Failed;
    // Deeper pictures, such as 10-bit ones, come down to the 8 bits per sample that StoreRows
    // reads.
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    // The chroma fixes the bytes per pixel, 4 with alpha and 3 without, and must agree with the
    // steps StoreRows takes for the same `alpha`.
    const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options);
    heif_decoding_options_free(options);
    if (error.code != heif_error_Ok || !decoded) {
        if (decoded) heif_image_release(decoded);
        if (image.IsReadCancelled()) return ReadResult::Cancelled;
        // libheif's own buffers for a picture whose block did fit.
        return error.code == heif_error_Memory_allocation_error ? ReadResult::TooLarge : ReadResult::Failed;
    }
    ReadResult result = ReadResult::Failed;
    // The block was sized from the handle, and StoreRows walks the decoded plane by the block's
    // size. A decoded picture of another size or depth stays Failed, as its rows would be read
    // wrongly or past their end.
    if (image.IsReadCancelled())
        result = ReadResult::Cancelled;
    else if (heif_image_get_width(decoded, heif_channel_interleaved) == width &&
             heif_image_get_height(decoded, heif_channel_interleaved) == height &&
             heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved) == 8)
        result = StoreRows(image, decoded, alpha, heif_image_is_premultiplied_alpha(decoded) != 0);
    heif_image_release(decoded);
    return result;
}

ReadResult DecodeStream(CImageImpl& image, std::FILE* file) {
    StreamSource source{file, 0};
    // ftello gives -1 on failure, so the size is stored and tested in one step.
    if (fseeko(file, 0, SEEK_END) != 0 || (source.size = ftello(file)) < 0) return ReadResult::Failed;
    std::rewind(file);
    if (!HasDecoderForBrand(file)) return ReadResult::Failed;

    heif_reader reader{};
    reader.reader_api_version = 1;
    reader.get_position = SourcePosition;
    reader.read = SourceRead;
    reader.seek = SourceSeek;
    reader.wait_for_file_size = SourceWait;
    heif_context* context = heif_context_alloc();
    if (!context) return ReadResult::Failed;
    ReadResult result = ReadResult::Failed;
    // The context reads through `reader` and `source` while DecodePrimary decodes, so both locals
    // must outlive it; it is freed before they go.
    if (heif_context_read_from_reader(context, &reader, &source, nullptr).code == heif_error_Ok)
        result = DecodePrimary(image, context);
    heif_context_free(context);
    return result;
}

}  // namespace

BOOL CHeifImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    // Set first, so that a file that does not open also reports Failed.
    readResult = ReadResult::Failed;
    std::FILE* file = OpenPictureStream(filePath.c_str());
    if (!file) return FALSE;
    readResult = DecodeStream(*this, file);
    std::fclose(file);
    if (readResult == ReadResult::Read) return TRUE;
    // Failed, TooLarge and Cancelled all come here; the argument singles out TooLarge.
    DiscardFailedRead(readResult == ReadResult::TooLarge);
    return FALSE;
}
