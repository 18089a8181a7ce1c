// Whole processes, as a user meets them: the render tool reading a 24-megapixel WebP, TIFF, HEIC
// or AVIF picture and drawing it stretched onto 1920 x 1080, against the library's own decoder
// writing the whole picture (dwebp, a libtiff RGBA program, a libheif RGB program). Pictures from
// bench/library_formats/make_pictures.sh. Run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true for medians of runs taken in turn with the peer's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "perf_pictures.h"

namespace {

const std::string kBin = QUILL_BIN_DIR;
const std::string kOut = "/tmp/quill-library-formats-bench.ppm";

void RunProcess(benchmark::State& state, const std::string& picture, const std::string& command) {
    if (!PerfPictureReady(state, PerfPicture(picture))) return;
    for (auto _ : state)
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
}

void Render(benchmark::State& state, const std::string& picture) {
    RunProcess(state, picture, kBin + "/quillane32-render --stretch 1920x1080 " + PerfPicture(picture) + " " + kOut);
}

void Library(benchmark::State& state, const std::string& picture, const std::string& tool) {
    const std::string file = PerfPicture(picture);
    std::string command;
    if (tool == "dwebp") command = "dwebp -quiet -ppm " + file + " -o " + kOut;
    else command = kBin + "/" + tool + " " + file + " " + kOut;
    RunProcess(state, picture, command);
}

}  // namespace

#define QUILL_PAIR(name, picture, tool)                                                                             \
    BENCHMARK_CAPTURE(Render, name, std::string(picture))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3); \
    BENCHMARK_CAPTURE(Library, name, std::string(picture), std::string(tool))                                       \
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)

QUILL_PAIR(webp_lossy, "p24mp.webp", "dwebp");
QUILL_PAIR(webp_lossless, "p24mp_lossless.webp", "dwebp");
QUILL_PAIR(webp_alpha, "p24mp_alpha.webp", "dwebp");
QUILL_PAIR(tiff_lzw_strips, "p24mp_lzw.tiff", "tiff_to_ppm");
QUILL_PAIR(tiff_deflate_tiles, "p24mp_tiles.tiff", "tiff_to_ppm");
QUILL_PAIR(heic, "p24mp.heic", "heif_to_ppm");
QUILL_PAIR(avif, "p24mp.avif", "heif_to_ppm");

BENCHMARK_MAIN();
