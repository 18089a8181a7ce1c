#include "formats/jpeg.h"
#include "formats/jpeg_library.h"

#include <cstring>
#include <type_traits>

#include <jerror.h>  // the message codes of the library's warnings

#include "image/row_iterator.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"

// The decoding frame holds the jump point: nothing in it may need a destructor.
static_assert(std::is_trivially_destructible_v<CImageRowIterator>);
static_assert(std::is_trivially_destructible_v<JpegErrorManager>);
static_assert(std::is_trivially_destructible_v<jpeg_decompress_struct>);

namespace {
// setjmp results: a library error, or the end of the data of a single-scan file.
constexpr int kLibraryError = 1;
constexpr int kEndOfData = 2;
}  // namespace

void JpegErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jumpBuffer, kLibraryError);
}

namespace {

constexpr int kQuantisedColors = 128;

// Warnings pass on to the library's handler. When the data of a picture ends early the
// library makes up every remaining row from nothing, at the cost of the whole size the header
// claims (seconds and gigabytes for a few hundred bytes). Decoding therefore stops once the
// first scan needs data that is not there: the entropy decoder has run into a marker other
// than a restart (the end of the image, the next scan's tables, or the end the library makes
// up for a file cut short). Nothing of the picture past that point is in the file: in a file of
// one scan the first scan is all there is, and the later scans of a progressive file only
// refine what the first one laid down. A file that merely lacks its end marker has all its
// data and is not stopped; a progressive file cut in a later scan has its whole picture and
// is decoded whole. Arithmetic decoding runs into markers without a word, so for it the end
// of the file is the point.
void JpegEmitMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    if (level < 0 && errors->stopAtEndOfData) {
        const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        const int code = errors->pub.msg_code;
        const bool restart = decompress->unread_marker >= 0xD0 && decompress->unread_marker <= 0xD7;
        const bool firstScan = decompress->input_scan_number <= 1;
        if ((code == JWRN_HIT_MARKER && !restart && firstScan) ||
            (code == JWRN_JPEG_EOF && decompress->arith_code && firstScan))
            std::longjmp(errors->jumpBuffer, kEndOfData);
    }
    errors->libraryEmitMessage(info, level);
}

// libjpeg's progress hook with the picture behind it. Long stretches inside the library (the
// quantiser's first pass over the whole picture, the scans of a progressive file) call it
// between rows, so a cancelled read stops there as well as in the reader's own row loop.
struct JpegProgress {
    jpeg_progress_mgr pub;
    const CImageImpl* image;
    JpegErrorManager* errors;
};
static_assert(std::is_trivially_destructible_v<JpegProgress>);

void JpegProgressMonitor(j_common_ptr info) {
    auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
    if (progress->image->IsReadCancelled()) std::longjmp(progress->errors->jumpBuffer, kLibraryError);
}

enum class DecodeResult { Failed, Decoded, CutBeforeTheRows };

enum class JpegOutput {
    Unsupported,
    Grey,       // one component: the levels themselves
    Quantised,  // three components: colormap indices chosen by the library
    Cmyk,       // four components: converted to blue-green-red here
};

// What the picture becomes, and the decoding parameters for it.
JpegOutput ChooseOutput(jpeg_decompress_struct& info) {
    if (info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE) return JpegOutput::Grey;
    if (info.num_components == 3 && (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB)) {
        info.out_color_space = JCS_RGB;
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = kQuantisedColors;
        return JpegOutput::Quantised;
    }
    if (info.num_components == 4 && (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)) {
        info.out_color_space = JCS_CMYK;
        return JpegOutput::Cmyk;
    }
    return JpegOutput::Unsupported;
}

// round(a * b / 255) for bytes.
inline BYTE MultiplyBytes(unsigned a, unsigned b) {
    const unsigned t = a * b + 128;
    return static_cast<BYTE>((t + (t >> 8)) >> 8);
}

// One row of CMYK samples to blue-green-red. Files with an Adobe marker (Photoshop's) store
// the inks inverted: 255 means no ink.
void CmykRowToBgr(const JSAMPLE* cmyk, BYTE* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = MultiplyBytes(y, k);
        bgr[1] = MultiplyBytes(m, k);
        bgr[2] = MultiplyBytes(c, k);
    }
}

// The whole libjpeg exchange for one open stream. The jump point lives here, in a frame whose
// locals are all plain data; every exit destroys the decompression object. `twoPass` chooses
// the colour quantiser's two passes (the library's default) or its single pass.
DecodeResult DecodeJpegStream(CImageImpl& image, std::FILE* file, bool twoPass) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.libraryEmitMessage = errors.pub.emit_message;
    errors.pub.emit_message = JpegEmitMessage;
    volatile bool rowsStarted = false;
    volatile bool multipleScans = false;
    if (const int jumped = setjmp(errors.jumpBuffer)) {
        jpeg_destroy_decompress(&info);
        if (jumped != kEndOfData) return DecodeResult::Failed;
        // The rows stored so far stay; the rest of the picture stays zero.
        // A file of several scans is absorbed whole before any row: its rows, even decoded
        // again, would all lie past the cut.
        return rowsStarted || multipleScans ? DecodeResult::Decoded : DecodeResult::CutBeforeTheRows;
    }
    jpeg_create_decompress(&info);
    JpegProgress progress;
    std::memset(&progress, 0, sizeof progress);
    progress.pub.progress_monitor = JpegProgressMonitor;
    progress.image = &image;
    progress.errors = &errors;
    info.progress = &progress.pub;
    // Whole-picture buffers (two-pass quantisation, progressive coefficients) obey the same
    // ceiling as every other block of the program.
    info.mem->max_memory_to_use = static_cast<long>(kMaxBlockBytes);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);

    const JpegOutput output = ChooseOutput(info);
    if (output == JpegOutput::Unsupported) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::Failed;
    }
    if (output == JpegOutput::Quantised) info.two_pass_quantize = twoPass;
    multipleScans = jpeg_has_multiple_scans(&info);
    errors.stopAtEndOfData = true;
    // The block is made before any decoding: a picture too large for memory costs nothing more.
    image.Create(static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                 output == JpegOutput::Cmyk ? 24 : 8, -1);
    if (!image.GetDib()) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::Failed;
    }

    jpeg_start_decompress(&info);
    if (output == JpegOutput::Grey) {
        image.SetGreyPalette(256);
    } else if (output == JpegOutput::Quantised) {
        image.SetPalette(info.actual_number_of_colors, info.colormap[0], info.colormap[1], info.colormap[2]);
    }

    JSAMPARRAY cmykRow = nullptr;
    if (output == JpegOutput::Cmyk)
        cmykRow = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            info.output_width * info.output_components, 1);
    const bool inverted = info.saw_Adobe_marker;

    CImageRowIterator rows(&image);
    rows.Begin();
    rowsStarted = true;
    while (info.output_scanline < info.output_height) {
        JSAMPROW target = cmykRow ? cmykRow[0] : rows.GetRowPointer();
        if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
        if (cmykRow) CmykRowToBgr(cmykRow[0], rows.GetRowPointer(), info.output_width, inverted);
        if (!rows.Next()) break;
    }
    if (rows.IsCancelled()) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::Failed;
    }
    // Fewer rows than promised is an error of the library's own (too little data).
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return DecodeResult::Decoded;
}

}  // namespace

BOOL CJpegImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    std::FILE* file = OpenPictureStream(filePath.c_str());
    if (!file) return FALSE;
    DecodeResult result = DecodeJpegStream(*this, file, true);
    // A one-scan colour file that ends within the quantiser's first pass, which runs over the
    // whole picture before any row comes out: read again with the single pass, up to the cut.
    if (result == DecodeResult::CutBeforeTheRows && std::fseek(file, 0, SEEK_SET) == 0)
        result = DecodeJpegStream(*this, file, false);
    std::fclose(file);
    return result != DecodeResult::Failed;
}
