/*
 * Writes one in-memory layout as a PNG in a single pass: header first, then the optional chunks
 * the layout asks for, then the rows.
 */
#include "png_writer.h"

#include <csetjmp>
#include <cstdio>

bool WritePng(const std::string& path, const PngLayout& layout) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so each failure in the calls below ends in this
    // one cleanup and returns false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 layout.bitDepth, layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    // The alpha list may be shorter than the palette: with {255, 0, 128}, entries from 3 on stay
    // opaque.
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
    if (layout.transparentGrey >= 0) {
        png_color_16 grey{};
        grey.gray = static_cast<png_uint_16>(layout.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    if (!layout.iccProfile.empty())
        png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE, layout.iccProfile.data(),
                     static_cast<png_uint_32>(layout.iccProfile.size()));
    if (layout.fileGamma > 0) png_set_gAMA(png, info, layout.fileGamma);
    if (layout.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // Chunks set on the info struct must be in place before this call, which writes them ahead of
    // the pixels.
    png_write_info(png, info);
    // Adam7 gives 7 passes, and each takes all the full-width rows again; libpng picks out the
    // pixels that pass needs.
    const int passes = layout.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (const auto& row : layout.rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a late write error shows up only here.
    return std::fclose(file) == 0;
}
