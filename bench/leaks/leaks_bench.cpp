// Opening and dropping many pictures in one process: the resident set after the first hundred
// and after ten thousand, per format, through the image facade as the image pane uses it.
// Each format cycles through a few small public-suite files of different kinds and one file
// its reader refuses, so that the error paths (the jumps out of libjpeg and libpng) are
// repeated too. A reader that leaks shows as growth between the two figures.
//
//   bench_leaks --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "picture/image.h"
#include "picture/image_type.h"

namespace {

constexpr int kOpens = 10000;
constexpr int kWarmOpens = 100;

// VmRSS of this process in kB, or -1.
long ResidentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kb = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

void OpenAndDrop(benchmark::State& state, int type, std::vector<std::string> files) {
    for (std::string& file : files) file = std::string(QUILL_CORPORA) + "/" + file;
    long afterWarm = -1;
    long afterAll = -1;
    int shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (int i = 0; i < kOpens; ++i) {
            {
                CImage image(files[static_cast<std::size_t>(i) % files.size()], type);
                if (image.HasPixels()) ++shown;
            }
            if (i + 1 == kWarmOpens) afterWarm = ResidentKb();
        }
        afterAll = ResidentKb();
    }
    if (shown == 0) state.SkipWithError("no picture opened: corpora missing?");
    state.counters["opens"] = kOpens;
    state.counters["with_pixels"] = shown;
    state.counters["rss_after_100_kB"] = static_cast<double>(afterWarm);
    state.counters["rss_after_10000_kB"] = static_cast<double>(afterAll);
    state.counters["growth_kB"] = static_cast<double>(afterAll - afterWarm);
}

// The last file of each list is one the reader refuses.
BENCHMARK_CAPTURE(OpenAndDrop, bmp, IMAGE_BMP,
                  {"bmpsuite/g/pal1.bmp", "bmpsuite/g/pal4rle.bmp", "bmpsuite/g/pal8.bmp", "bmpsuite/g/rgb16bfdef.bmp",
                   "bmpsuite/g/pal8os2.bmp", "bmpsuite/b/badbitcount.bmp"})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndDrop, gif, IMAGE_GIF,
                  {"giflib/pic/treescap.gif", "giflib/pic/treescap-interlaced.gif", "giflib/pic/x-trans.gif",
                   "giflib/pic/gifgrid.gif", "giflib/malformed/cve-2019-15133-zero-height-treescap.gif"})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndDrop, jpeg, IMAGE_JPG,
                  {"jpeg-decoder-reftest/images/grayscale_square.jpg", "jpeg-decoder-reftest/images/restarts.jpg",
                   "jpeg-decoder-reftest/images/mozilla/jpg-cmyk-1.jpg",
                   "jpeg-decoder-reftest/images/progressive-missing-dc.jpg", "jpeg-libjpeg-turbo/monkey12.jpg"})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndDrop, png, IMAGE_PNG,
                  {"pngsuite/png/basn3p08.png", "pngsuite/png/basi6a16.png", "pngsuite/png/tbbn0g04.png",
                   "pngsuite/png/basn0g01.png", "pngsuite/png/xcsn0g01.png"})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
