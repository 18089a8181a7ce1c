#include "formats/jpeg.h"
#include "formats/jpeg_library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include <jerror.h>  // the message codes of the library's warnings

#include "formats/colour_quantiser.h"
#include "formats/exif_orientation.h"
#include "formats/icc_profile.h"
#include "formats/jpeg_icc.h"
#include "image/oriented_rows.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"

// The decoding frame holds the jump point: nothing in it may need a destructor.
static_assert(std::is_trivially_destructible_v<JpegErrorManager>);
static_assert(std::is_trivially_destructible_v<jpeg_decompress_struct>);

namespace {
// setjmp results: a library error, a picture whose data ends too early to be completed, or a
// cancelled read.
constexpr int kLibraryError = 1;
constexpr int kDataTooShort = 2;
constexpr int kCancelled = 3;
}  // namespace

void JpegErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jumpBuffer, kLibraryError);
}

namespace {

constexpr int kQuantisedColours = 128;

// When the data of a picture ends early the library warns and completes the picture from
// nothing: the missing blocks come out mid-grey (arithmetic-coded ones as whatever zero bits
// decode to). That completion costs as much as decoding real rows, for every row the header
// claims, so a few hundred bytes claiming a huge picture could take seconds and gigabytes.
// A picture is therefore completed only while the part made up stays within a bound: at most
// kCompletionFloor pixels, or kCompletionRatio times the part the data covers. Past the bound
// the read fails. Running out of data means that the first scan runs into a marker other than
// a restart (the end of the image, the next scan's tables, or the end the library makes up
// for a file cut short); arithmetic decoding runs into markers without a word, so for it the
// end of the file is the point. Later scans of a progressive file only refine what the first
// one laid down: a cut there leaves the whole picture, and is not bounded.
constexpr std::uint64_t kCompletionFloor = 24'000'000;
constexpr std::uint64_t kCompletionRatio = 8;

bool DataEndsInFirstScan(const jpeg_decompress_struct& decompress, int code) {
    if (decompress.input_scan_number > 1) return false;
    const bool restart = decompress.unread_marker >= 0xD0 && decompress.unread_marker <= 0xD7;
    return (code == JWRN_HIT_MARKER && !restart) || (code == JWRN_JPEG_EOF && decompress.arith_code);
}

bool CompletionWithinBound(const jpeg_decompress_struct& decompress) {
    const std::uint64_t width = decompress.image_width;
    const std::uint64_t height = decompress.image_height;
    // Rows of the iMCU rows before the one where the data ended.
    const std::uint64_t rowsPerIMcuRow = static_cast<std::uint64_t>(decompress.max_v_samp_factor) * DCTSIZE;
    const std::uint64_t covered = std::min<std::uint64_t>(height, decompress.input_iMCU_row * rowsPerIMcuRow);
    const std::uint64_t madeUp = (height - covered) * width;
    return madeUp <= std::max(kCompletionFloor, kCompletionRatio * covered * width);
}

// Warnings pass on to the library's handler, after the end of the data has been judged.
void JpegEmitMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    if (level < 0 && errors->watchEndOfData) {
        const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        if (DataEndsInFirstScan(*decompress, errors->pub.msg_code)) {
            errors->watchEndOfData = false;  // judged once
            if (!CompletionWithinBound(*decompress)) std::longjmp(errors->jumpBuffer, kDataTooShort);
        }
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
    if (progress->image->IsReadCancelled()) std::longjmp(progress->errors->jumpBuffer, kCancelled);
}

enum class JpegOutput {
    Unsupported,
    Grey,       // one component: the levels themselves
    Quantised,  // three components: decoded to red-green-blue, then quantised here
    TrueColour, // three components, in True Colour: decoded straight to blue-green-red
    Cmyk,       // four components: converted to blue-green-red here
};

// What the picture becomes, and the decoding parameters for it.
JpegOutput ChooseOutput(jpeg_decompress_struct& info, bool trueColour) {
    if (info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE) return JpegOutput::Grey;
    if (info.num_components == 3 && (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB)) {
        // The library's own colour conversion, in the picture's byte order: nothing to do per pixel.
        info.out_color_space = trueColour ? JCS_EXT_BGR : JCS_RGB;
        return trueColour ? JpegOutput::TrueColour : JpegOutput::Quantised;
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

// In True Colour: the transform from the profile the file's APP2 markers carry, for the samples
// the library will deliver. Calls nothing of the library, so no jump passes through it.
void ReadJpegProfile(const jpeg_decompress_struct& info, JpegOutput output, CIccTransform& profile) {
    if (output == JpegOutput::Unsupported || output == JpegOutput::Quantised) return;
    try {
        std::vector<JpegMarkerPayload> app2;
        for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
            if (marker->marker == JPEG_APP0 + 2) app2.push_back(JpegMarkerPayload{marker->data, marker->data_length});
        std::vector<BYTE> bytes;
        const JpegIccChunks chunks = JoinJpegIccChunks(app2, bytes);
        if (chunks == JpegIccChunks::None) return;
        const IccInput input = output == JpegOutput::Grey         ? IccInput::Grey
                               : output == JpegOutput::TrueColour ? IccInput::Bgr
                               : info.saw_Adobe_marker            ? IccInput::InvertedCmyk
                                                                  : IccInput::Cmyk;
        // A broken set of chunks is a profile that cannot be read: the picture as stored.
        profile.Create(chunks == JpegIccChunks::Whole ? bytes.data() : nullptr, bytes.size(), input);
    } catch (const std::bad_alloc&) {
        profile.Create(nullptr, 0, IccInput::Bgr);  // no memory for it: shown as stored
    }
}

bool MemoryRefused(int code) { return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE; }

// The orientation tag of the first EXIF block among the saved APP1 segments; 0 for none.
int OrientationTag(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && IsExifBlock(marker->data, marker->data_length))
            return ReadExifOrientation(marker->data, marker->data_length);
    }
    return 0;
}

// What the file's orientation tag said and the turn made of it.
struct JpegTurn {
    int tag = 0;
    Orientation applied = Orientation::AsStored;
};

// The whole libjpeg exchange for one open stream. The jump point lives here, in a frame whose
// locals are all plain data; every exit destroys the decompression object. Colour pictures are
// decoded into the quantiser's rows, which it turns into the picture afterwards, or in True
// Colour straight into the picture's rows, as greyscale ones are. The picture is made at its
// shown size; rows reach it turned through `turned`.
ReadResult DecodeJpegStream(CImageImpl& image, std::FILE* file, quantiser::CColourQuantiser& quantiser,
                            COrientedRows& turned, JpegTurn& turn, CIccTransform& profile) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.libraryEmitMessage = errors.pub.emit_message;
    errors.pub.emit_message = JpegEmitMessage;
    if (const int jumped = setjmp(errors.jumpBuffer)) {
        const bool refused = jumped == kLibraryError && MemoryRefused(errors.pub.msg_code);
        jpeg_destroy_decompress(&info);
        if (jumped == kCancelled) return ReadResult::Cancelled;
        return refused ? ReadResult::TooLarge : ReadResult::Failed;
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
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    const bool trueColour = image.GetReadOptions().trueColour;
    // Colour profiles count only in True Colour; the 128 colours never look for one.
    if (trueColour) jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    turn.tag = OrientationTag(info);
    if (image.GetReadOptions().upright) turn.applied = OrientationFromTag(turn.tag);

    const JpegOutput output = ChooseOutput(info, trueColour);
    if (output == JpegOutput::Unsupported) {
        jpeg_destroy_decompress(&info);
        return ReadResult::Failed;
    }
    errors.watchEndOfData = true;
    // The block is made before any decoding: a picture too large for memory costs nothing more.
    const bool swapped = SwapsAxes(turn.applied);
    image.Create(static_cast<int>(swapped ? info.image_height : info.image_width),
                 static_cast<int>(swapped ? info.image_width : info.image_height),
                 output == JpegOutput::Cmyk || output == JpegOutput::TrueColour ? 24 : 8, -1);
    if (!image.GetDib() || !turned.Begin(image, turn.applied)) {
        jpeg_destroy_decompress(&info);
        return ReadResult::TooLarge;
    }

    if (trueColour) ReadJpegProfile(info, output, profile);
    jpeg_start_decompress(&info);
    if (output == JpegOutput::Grey) {
        if (profile.IsValid())
            SetConvertedGreyPalette(image, profile);
        else
            image.SetGreyPalette(256);
    }
    if (output == JpegOutput::Quantised) {
        const int height = static_cast<int>(info.output_height);
        if (!quantiser.Begin(static_cast<int>(info.output_width), height)) {
            jpeg_destroy_decompress(&info);
            return ReadResult::TooLarge;
        }
        // Rows as many at a time as the library gives.
        JSAMPROW targets[16];
        while (info.output_scanline < info.output_height && !image.IsReadCancelled()) {
            const int next = static_cast<int>(info.output_scanline);
            for (int i = 0; i < 16; ++i) targets[i] = quantiser.Row(std::min(next + i, height - 1));
            const JDIMENSION got = jpeg_read_scanlines(&info, targets, std::min(16, height - next));
            if (got == 0) break;  // left to jpeg_finish_decompress to report
            quantiser.RowsDecoded(next + static_cast<int>(got));
        }
        if (image.IsReadCancelled()) {
            jpeg_destroy_decompress(&info);
            return ReadResult::Cancelled;
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        return ReadResult::Read;
    }

    JSAMPARRAY cmykRow = nullptr;
    if (output == JpegOutput::Cmyk)
        cmykRow = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            info.output_width * info.output_components, 1);
    const bool inverted = info.saw_Adobe_marker;

    while (info.output_scanline < info.output_height && !image.IsReadCancelled()) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW target = cmykRow ? cmykRow[0] : turned.Row(y);
        if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
        if (output == JpegOutput::TrueColour && profile.IsValid()) {
            // Converted while the row is still in the cache.
            profile.Apply(target, target, info.output_width);
        } else if (cmykRow) {
            if (profile.IsValid())
                profile.Apply(cmykRow[0], turned.Row(y), info.output_width);
            else
                CmykRowToBgr(cmykRow[0], turned.Row(y), info.output_width, inverted);
        }
        turned.RowsDone(y + 1);
    }
    if (image.IsReadCancelled()) {
        jpeg_destroy_decompress(&info);
        return ReadResult::Cancelled;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return ReadResult::Read;
}

}  // namespace

BOOL CJpegImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    std::FILE* file = OpenPictureStream(filePath.c_str());
    if (!file) {
        readResult = ReadResult::Failed;
        return FALSE;
    }
    quantiser::CColourQuantiser quantiser;
    COrientedRows turned;
    JpegTurn turn;
    CIccTransform profile;
    readResult = DecodeJpegStream(*this, file, quantiser, turned, turn, profile);
    profileOutcome = profile.Outcome();
    std::fclose(file);
    orientationTag = turn.tag;
    orientation = turn.applied;
    if (readResult == ReadResult::Read && quantiser.HasRows() && !quantiser.Finish(*this, turned, kQuantisedColours))
        readResult = ReadResult::Cancelled;  // the only way Finish fails
    if (readResult == ReadResult::Read) return TRUE;
    // Rows decoded before an error are not a picture: nothing of a failed read is shown.
    DiscardFailedRead(readResult == ReadResult::TooLarge);
    return FALSE;
}
