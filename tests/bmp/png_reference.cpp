#include "png_reference.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace {

// Every libpng call sits in this frame, which holds nothing with a destructor, so the
// library's error jump skips no cleanup. Returns false on any failure.
bool DecodeInto(std::FILE* file, ReferenceImage* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    out->sixteenBit = png_get_bit_depth(png, info) == 16;
    // Any colour type to 8-bit RGBA: palette and low grey depths expanded, tRNS as alpha,
    // 16-bit samples scaled with rounding, grey replicated, opaque alpha added.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < out->height; ++y)
            png_read_row(png, &out->rgba[static_cast<std::size_t>(y) * out->width * 4], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::optional<ReferenceImage> ReadReferencePng(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    ReferenceImage image;
    const bool ok = DecodeInto(file, &image);
    std::fclose(file);
    if (!ok) return std::nullopt;
    return image;
}
