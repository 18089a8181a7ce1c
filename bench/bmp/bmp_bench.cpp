// Reading BMP files, and reading and drawing them 1:1, against plain fread of the same file
// into a fresh buffer, measured in the same run. Pictures: /tmp/perfimages (or the folder in
// QUILL_PERFIMAGES), made by the benchmark picture script.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "../perf_pictures.h"
#include "formats/bmp.h"
#include "platform/gdi/cdc.h"

namespace {

std::string Picture(const char* name) { return PerfPicture(name); }

bool PicturesReady(benchmark::State& state, const std::string& path) { return PerfPictureReady(state, path); }

void BM_Fread(benchmark::State& state, const char* name) {
    const std::string path = Picture(name);
    if (!PicturesReady(state, path)) return;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
        const std::size_t got = std::fread(buffer.get(), 1, size, file);
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.get());
        if (got != size) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void BM_Read(benchmark::State& state, const char* name) {
    const std::string path = Picture(name);
    if (!PicturesReady(state, path)) return;
    for (auto _ : state) {
        CBmpImpl image(path);
        if (!image.Read("")) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(image.GetBits());
    }
}

// Reads the file and draws it 1:1 into `dc`, as the image pane paints into its off-screen
// buffer (which exists before the picture is opened).
void ReadAndDrawInto(benchmark::State& state, const std::string& path, CMemoryDC& dc) {
    for (auto _ : state) {
        CBmpImpl image(path);
        if (!image.Read("")) state.SkipWithError("read failed");
        dc.SelectPalette(image.GetPalette(), TRUE);
        image.Draw(&dc, 0, 0, -1, -1, 0, 0);
        dc.SelectPalette(nullptr, TRUE);
        benchmark::DoNotOptimize(dc.Pixels().data());
    }
}

// Read and draw onto a surface of the picture's own size: every pixel is drawn.
void BM_ReadAndDraw(benchmark::State& state, const char* name) {
    const std::string path = Picture(name);
    if (!PicturesReady(state, path)) return;
    CBmpImpl probe(path);
    if (!probe.Read("")) {
        state.SkipWithError("read failed");
        return;
    }
    CMemoryDC dc(probe.GetWidth(), probe.GetHeight());
    ReadAndDrawInto(state, path, dc);
}

// Read and draw onto a 1920x1080 surface, as the pane shows a big picture on a full-HD
// screen: the drawing is clipped to what shows.
void BM_ReadAndDrawOnScreen(benchmark::State& state, const char* name) {
    const std::string path = Picture(name);
    if (!PicturesReady(state, path)) return;
    CMemoryDC dc(1920, 1080);
    ReadAndDrawInto(state, path, dc);
}

// Drawing alone, for telling the two costs apart.
void BM_Draw(benchmark::State& state, const char* name) {
    const std::string path = Picture(name);
    if (!PicturesReady(state, path)) return;
    CBmpImpl image(path);
    if (!image.Read("")) {
        state.SkipWithError("read failed");
        return;
    }
    CMemoryDC dc(image.GetWidth(), image.GetHeight());
    dc.SelectPalette(image.GetPalette(), TRUE);
    for (auto _ : state) {
        image.Draw(&dc, 0, 0, -1, -1, 0, 0);
        benchmark::DoNotOptimize(dc.Pixels().data());
    }
    dc.SelectPalette(nullptr, TRUE);
}

void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
}

#define QUILL_BMP_BENCH(picture)                                                          \
    BENCHMARK_CAPTURE(BM_Fread, picture, #picture ".bmp")->Apply(Configure);            \
    BENCHMARK_CAPTURE(BM_Read, picture, #picture ".bmp")->Apply(Configure);             \
    BENCHMARK_CAPTURE(BM_ReadAndDraw, picture, #picture ".bmp")->Apply(Configure);       \
    BENCHMARK_CAPTURE(BM_ReadAndDrawOnScreen, picture, #picture ".bmp")->Apply(Configure); \
    BENCHMARK_CAPTURE(BM_Draw, picture, #picture ".bmp")->Apply(Configure);

QUILL_BMP_BENCH(p24mp_24bit)
QUILL_BMP_BENCH(p24mp_8bit)
QUILL_BMP_BENCH(p24mp_rle8)
QUILL_BMP_BENCH(p2mp_8bit)
QUILL_BMP_BENCH(p2mp_rle8)

}  // namespace

BENCHMARK_MAIN();
