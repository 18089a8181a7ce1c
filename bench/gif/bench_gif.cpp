// Decoding 256-colour GIF pictures: CGifImpl::Read against giflib's DGifSlurp, same files,
// same process. Before timing, the two decodes of every file are checked to agree pixel for
// pixel. Pictures come from /tmp/perfimages (made by bench/make_pictures.sh) or the folder named
// by QUILL_PERFIMAGES; a missing one skips its benchmarks.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../perf_pictures.h"
#include "formats/gif.h"

namespace {

const char* const kPictures[] = {"p24mp.gif", "p24mp_interlaced.gif", "p2mp.gif", "p2mp_interlaced.gif"};

// giflib's decode of the first image, rows top-down; empty on failure.
std::vector<GifByteType> GiflibPixels(const std::string& path, int& width, int& height) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    std::vector<GifByteType> pixels;
    if (!gif) return pixels;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        width = image.ImageDesc.Width;
        height = image.ImageDesc.Height;
        // The pixels are copied out because DGifCloseFile frees the saved images along with the
        // rest.
        pixels.assign(image.RasterBits, image.RasterBits + static_cast<std::size_t>(width) * height);
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

// Compares palette indices, not colours. Sizes are compared first, so the row loop stays within
// both buffers.
bool SameResult(const std::string& path) {
    int width = 0;
    int height = 0;
    const auto expected = GiflibPixels(path, width, height);
    CGifImpl image(path);
    if (!image.Read("") || expected.empty() || image.GetWidth() != width || image.GetHeight() != height) return false;
    for (int y = 0; y < height; ++y) {
        // The reader's rows run bottom-up and giflib's top-down: with a height of 1080, giflib's
        // row 0 is matched with row 1079. Only width bytes are compared, which leaves out any
        // padding at the row's end.
        const BYTE* row = image.GetBits() + static_cast<std::size_t>(image.GetRowBytes()) * (height - 1 - y);
        if (std::memcmp(row, expected.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width)) != 0)
            return false;
    }
    return true;
}

void SetRate(benchmark::State& state, long long pixels) {
    // The library multiplies the value by the number of iterations and divides by the time, so it
    // must be the pixels of one decode: 24 million pixels at 100 ms each show as 240.
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void Ours(benchmark::State& state, const std::string& path) {
    if (!PerfPictureReady(state, path)) return;
    long long pixels = 0;
    for (auto _ : state) {
        // A new object for each pass makes every iteration open and decode the file again.
        CGifImpl image(path);
        if (!image.Read("")) state.SkipWithError("read failed");
        pixels = static_cast<long long>(image.GetWidth()) * image.GetHeight();
        benchmark::DoNotOptimize(image.GetBits());
    }
    SetRate(state, pixels);
}

void Giflib(benchmark::State& state, const std::string& path) {
    if (!PerfPictureReady(state, path)) return;
    long long pixels = 0;
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) state.SkipWithError("DGifSlurp failed");
        // A failed open leaves no handle to close, while a failed decode still does.
        if (gif) {
            pixels = static_cast<long long>(gif->SWidth) * gif->SHeight;
            benchmark::DoNotOptimize(gif->SavedImages);
            DGifCloseFile(gif, &error);
        }
    }
    SetRate(state, pixels);
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* name : kPictures) {
        const std::string path = PerfPicture(name);
        // The check runs before anything is timed, and one disagreement ends the program with
        // status 1. A missing file isn't compared but is still registered, so its benchmarks show
        // up as skipped.
        if (std::filesystem::is_regular_file(path) && !SameResult(path)) {
            std::fprintf(stderr, "%s: the reader and giflib disagree\n", path.c_str());
            return 1;
        }
        // The benchmarks run after this loop, when path is gone; the registration keeps its own
        // copy of it.
        benchmark::RegisterBenchmark((std::string("Quillane/") + name).c_str(), Ours, path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("giflib/") + name).c_str(), Giflib, path)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
