// libjpeg's own decode of a colour JPEG to 128 colours (two passes, Floyd-Steinberg), the
// picture the reader must give for colour files, and the comparison of a read picture with it.
#pragma once

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/jpeg.h"
#include "formats/jpeg_library.h"

struct LibraryQuantised {
    bool decoded = false;  // false when the library raised an error
    int warnings = 0;      // the library's warnings (a premature end of the data, for one)
    int width = 0;
    int height = 0;
    std::vector<PALETTEENTRY> palette;
    std::vector<BYTE> indices;  // top-down, width x height
};

namespace library_quantised_detail {
struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};
[[noreturn]] inline void Exit(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1); }
inline void Silent(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;
}
// All locals plain data: the jump leaves this frame only through the setjmp below.
inline bool Decode(std::FILE* file, LibraryQuantised& out) {
    jpeg_decompress_struct info;
    Errors errors;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = Exit;
    errors.pub.emit_message = Silent;
    if (setjmp(errors.jump)) {
        out.warnings = static_cast<int>(errors.pub.num_warnings);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, 1);
    info.out_color_space = JCS_RGB;
    info.quantize_colors = 1;
    info.desired_number_of_colors = 128;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    for (int i = 0; i < info.actual_number_of_colors; ++i)
        out.palette.push_back(PALETTEENTRY{info.colormap[0][i], info.colormap[1][i], info.colormap[2][i], 0});
    out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.indices.data() + static_cast<std::size_t>(info.output_scanline) * out.width;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    out.warnings = static_cast<int>(errors.pub.num_warnings);
    jpeg_destroy_decompress(&info);
    return true;
}
}  // namespace library_quantised_detail

inline LibraryQuantised DecodeWithLibrary(const std::string& path) {
    LibraryQuantised out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return out;
    out.decoded = library_quantised_detail::Decode(file, out);
    std::fclose(file);
    return out;
}

// The picture read, as palette entries and top-down indices.
inline LibraryQuantised PictureOf(const CImageImpl& image) {
    LibraryQuantised out;
    out.decoded = image.GetDib() != nullptr;
    if (!out.decoded) return out;
    out.width = image.GetWidth();
    out.height = image.GetHeight();
    if (image.GetPalette()) out.palette = image.GetPalette()->GetHandle()->entries;
    for (int y = 0; y < out.height; ++y) {
        const BYTE* row = image.GetBits() + static_cast<std::size_t>(out.height - 1 - y) * image.GetRowBytes();
        out.indices.insert(out.indices.end(), row, row + out.width);
    }
    return out;
}

// Palette and pixels identical; the first difference is reported.
inline void ExpectSameQuantised(const CImageImpl& image, const LibraryQuantised& expected) {
    ASSERT_TRUE(expected.decoded);
    const LibraryQuantised actual = PictureOf(image);
    ASSERT_TRUE(actual.decoded);
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    ASSERT_EQ(actual.palette.size(), expected.palette.size());
    for (std::size_t i = 0; i < actual.palette.size(); ++i) {
        const PALETTEENTRY& a = actual.palette[i];
        const PALETTEENTRY& e = expected.palette[i];
        ASSERT_TRUE(a.peRed == e.peRed && a.peGreen == e.peGreen && a.peBlue == e.peBlue) << "palette entry " << i;
    }
    for (std::size_t i = 0; i < actual.indices.size(); ++i)
        ASSERT_EQ(actual.indices[i], expected.indices[i])
            << "pixel (" << i % actual.width << ", " << i / actual.width << ") from the top";
}
