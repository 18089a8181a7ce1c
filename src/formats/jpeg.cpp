#include "formats/jpeg.h"

#include <cstring>
#include <type_traits>

#include "image/row_iterator.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"

// The decoding frame holds the jump point: nothing in it may need a destructor.
static_assert(std::is_trivially_destructible_v<CImageRowIterator>);
static_assert(std::is_trivially_destructible_v<JpegErrorManager>);
static_assert(std::is_trivially_destructible_v<jpeg_decompress_struct>);

void JpegErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jumpBuffer, 1);
}

namespace {

constexpr int kQuantisedColors = 128;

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
// locals are all plain data; every exit destroys the decompression object.
BOOL DecodeJpegStream(CImageImpl& image, std::FILE* file) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    if (setjmp(errors.jumpBuffer)) {
        jpeg_destroy_decompress(&info);
        return FALSE;
    }
    jpeg_create_decompress(&info);
    // Whole-picture buffers (two-pass quantisation, progressive coefficients) obey the same
    // ceiling as every other block of the program.
    info.mem->max_memory_to_use = static_cast<long>(kMaxBlockBytes);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);

    const JpegOutput output = ChooseOutput(info);
    if (output == JpegOutput::Unsupported) {
        jpeg_destroy_decompress(&info);
        return FALSE;
    }
    // The block is made before any decoding: a picture too large for memory costs nothing more.
    image.Create(static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                 output == JpegOutput::Cmyk ? 24 : 8, -1);
    if (!image.GetDib()) {
        jpeg_destroy_decompress(&info);
        return FALSE;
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
    while (info.output_scanline < info.output_height) {
        JSAMPROW target = cmykRow ? cmykRow[0] : rows.GetRowPointer();
        if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
        if (cmykRow) CmykRowToBgr(cmykRow[0], rows.GetRowPointer(), info.output_width, inverted);
        if (!rows.Next()) break;
    }
    // Fewer rows than promised is an error of the library's own (too little data).
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return TRUE;
}

}  // namespace

BOOL CJpegImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    std::FILE* file = OpenPictureStream(filePath.c_str());
    if (!file) return FALSE;
    const BOOL decoded = DecodeJpegStream(*this, file);
    std::fclose(file);
    return decoded;
}
