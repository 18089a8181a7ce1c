// The PNG reader's whole Read against libpng doing the same work directly: the same
// transforms (background, strip-16, BGR, interlace handling) and rows read into a
// picture-sized buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "formats/png.h"
#include "../reader_read.h"

namespace {

// Each picture is registered twice, once through the reader and once through bare libpng, so the
// two times can be compared line by line. Both sides check for the file before timing and then do
// everything, opening and allocation included, inside the timed loop.
const std::string kFolder = PerfPictureFolder() + "/";

void ReaderRead(benchmark::State& state, const std::string& name) {
    ReadThroughReader<CPngImpl>(state, kFolder + name);
}

void LibraryDecode(benchmark::State& state, const std::string& name) {
    const std::string path = kFolder + name;
    if (!PerfPictureReady(state, path)) return;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot open");
            return;
        }
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_info(png, info);
        // The fields are palette index, red, green, blue and grey, so transparent pixels blend
        // onto red 31, green 127, blue 255, whatever the BGR output order.
        png_color_16 background{0, 31, 127, 255, 0};
        png_set_background(png, &background, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
        png_set_bgr(png);
        if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
        // Must follow the transform requests: only then does the row size describe the output,
        // e.g. 3 bytes a pixel for 16-bit RGB instead of 6.
        png_read_update_info(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        // Rounds up to a multiple of 4: 10 bytes become 12, while 12 stay 12.
        const std::size_t rowBytes = (png_get_rowbytes(png, info) + 3u) & ~std::size_t{3};
        std::unique_ptr<png_byte[]> pixels(new png_byte[rowBytes * height]);
        std::vector<png_bytep> rows(height);
        // Bottom-up order: with 4000 rows, row 0 of the file lands at offset rowBytes * 3999 and
        // the last at 0.
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.get() + rowBytes * (height - 1 - y);
        // Interlaced files revisit rows in several passes, hence the pointers to a whole-picture
        // buffer.
        png_read_image(png, rows.data());
        png_read_end(png, info);
        benchmark::DoNotOptimize(pixels.get());
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
    }
}

}  // namespace

// The last registration has no semicolon because the line using the macro supplies it.
#define QUILL_PNG_PAIR(label, file)                                                                        \
    BENCHMARK_CAPTURE(ReaderRead, label, std::string(file))->Unit(benchmark::kMillisecond);              \
    BENCHMARK_CAPTURE(LibraryDecode, label, std::string(file))->Unit(benchmark::kMillisecond)

QUILL_PNG_PAIR(rgb_6000x4000, "p24mp_rgb.png");
QUILL_PNG_PAIR(rgba_6000x4000, "p24mp_rgba.png");
QUILL_PNG_PAIR(palette_6000x4000, "p24mp_pal8.png");
QUILL_PNG_PAIR(interlaced_6000x4000, "p24mp_rgb_interlaced.png");
QUILL_PNG_PAIR(rgb_1920x1080, "p2mp_rgb.png");
QUILL_PNG_PAIR(rgba_1920x1080, "p2mp_rgba.png");
QUILL_PNG_PAIR(palette_1920x1080, "p2mp_pal8.png");
QUILL_PNG_PAIR(interlaced_1920x1080, "p2mp_rgb_interlaced.png");

BENCHMARK_MAIN();
