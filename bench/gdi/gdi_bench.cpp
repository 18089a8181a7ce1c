// Drawing speed: stretching a 6000 x 4000 picture onto a 1920 x 1080 surface from 8 and 24
// bits, the colour-keyed stretch, and 1:1 drawing of a big picture (clipped) against a small
// one. The reference is a plain nearest-neighbour loop from 8-bit indices through a 256-entry
// colour table into 32-bit pixels: the drawing calls should stay close to it. A second plain
// loop reads 24-bit pixels, for the share of the 24-bit stretch that is memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "image/image_impl.h"
#include "platform/gdi/cdc.h"

namespace {

constexpr int kSurfaceWidth = 1920;
constexpr int kSurfaceHeight = 1080;
constexpr int kBigWidth = 6000;
constexpr int kBigHeight = 4000;

// A picture with reproducible noise in every byte and a 256-colour palette.
class BenchImage : public CImageImpl {
public:
    BenchImage(int w, int h, int depth) {
        Create(w, h, depth, -1);
        std::uint32_t state = 12345;
        const std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height);
        for (std::size_t i = 0; i < bytes; ++i) {
            state = state * 1664525u + 1013904223u;
            bits[i] = static_cast<BYTE>(state >> 24);
        }
        if (depth == 8) {
            BYTE red[256], green[256], blue[256];
            for (int i = 0; i < 256; ++i) {
                red[i] = static_cast<BYTE>(i);
                green[i] = static_cast<BYTE>(255 - i);
                blue[i] = static_cast<BYTE>(i * 7);
            }
            SetPalette(256, red, green, blue);
        }
    }
    void SetTransparentIndex(int index) { transparentIndex = index; }
};

BenchImage& Big8() {
    static BenchImage image(kBigWidth, kBigHeight, 8);
    return image;
}

void Report(benchmark::State& state, long long pixels) {
    state.SetItemsProcessed(state.iterations() * pixels);
}

// Nearest-neighbour from the whole picture onto the whole surface, sampling at pixel centres;
// `pixel(line, x)` makes the surface pixel of source pixel x on a row.
template <typename PixelOf>
void ReferenceLoop(benchmark::State& state, BenchImage& image, PixelOf pixel) {
    std::vector<std::uint32_t> surface(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight);
    for (auto _ : state) {
        std::vector<int> sourceX(kSurfaceWidth);
        for (int x = 0; x < kSurfaceWidth; ++x)
            sourceX[x] = static_cast<int>((2LL * x + 1) * kBigWidth / (2LL * kSurfaceWidth));
        for (int y = 0; y < kSurfaceHeight; ++y) {
            const int row = kBigHeight - 1 - static_cast<int>((2LL * y + 1) * kBigHeight / (2LL * kSurfaceHeight));
            const BYTE* line = image.GetBits() + static_cast<std::size_t>(row) * image.GetRowBytes();
            std::uint32_t* out = surface.data() + static_cast<std::size_t>(y) * kSurfaceWidth;
            for (int x = 0; x < kSurfaceWidth; ++x) out[x] = pixel(line, sourceX[x]);
        }
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    Report(state, 1LL * kSurfaceWidth * kSurfaceHeight);
}

void BM_ReferenceLoop8(benchmark::State& state) {
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010101);
    ReferenceLoop(state, Big8(), [&table](const BYTE* line, int x) { return table[line[x]]; });
}
BENCHMARK(BM_ReferenceLoop8)->Unit(benchmark::kMillisecond);

// The same plain loop from 24-bit pixels: it reads three times the bytes per sampled pixel, so
// it shows how much of the 24-bit stretch's cost is the memory the picture takes.
void BM_ReferenceLoop24(benchmark::State& state) {
    static BenchImage image(kBigWidth, kBigHeight, 24);
    ReferenceLoop(state, image, [](const BYTE* line, int x) {
        const BYTE* p = line + 3 * static_cast<std::size_t>(x);
        return 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
    });
}
BENCHMARK(BM_ReferenceLoop24)->Unit(benchmark::kMillisecond);

void StretchInto(benchmark::State& state, BenchImage& image) {
    CMemoryDC dc(kSurfaceWidth, kSurfaceHeight);
    CPalette* old = dc.SelectPalette(image.GetPalette(), FALSE);
    for (auto _ : state) {
        image.StretchDraw(&dc, 0, 0, kSurfaceWidth, kSurfaceHeight, 0, 0, -1, -1);
        benchmark::ClobberMemory();
    }
    dc.SelectPalette(old, FALSE);
    Report(state, 1LL * kSurfaceWidth * kSurfaceHeight);
}

void BM_StretchDIBits8(benchmark::State& state) {
    Big8().SetTransparentIndex(-1);
    StretchInto(state, Big8());
}
BENCHMARK(BM_StretchDIBits8)->Unit(benchmark::kMillisecond);

void BM_StretchDIBits24(benchmark::State& state) {
    static BenchImage image(kBigWidth, kBigHeight, 24);
    StretchInto(state, image);
}
BENCHMARK(BM_StretchDIBits24)->Unit(benchmark::kMillisecond);

void BM_StretchDrawTransparent8(benchmark::State& state) {
    Big8().SetTransparentIndex(17);
    StretchInto(state, Big8());
    Big8().SetTransparentIndex(-1);
}
BENCHMARK(BM_StretchDrawTransparent8)->Unit(benchmark::kMillisecond);

void DrawOneToOne(benchmark::State& state, BenchImage& image) {
    CMemoryDC dc(kSurfaceWidth, kSurfaceHeight);
    CPalette* old = dc.SelectPalette(image.GetPalette(), FALSE);
    for (auto _ : state) {
        image.Draw(&dc, 0, 0, -1, -1, 0, 0);
        benchmark::ClobberMemory();
    }
    dc.SelectPalette(old, FALSE);
    Report(state, 1LL * kSurfaceWidth * kSurfaceHeight);
}

void BM_SetDIBitsToDeviceBigClipped(benchmark::State& state) { DrawOneToOne(state, Big8()); }
BENCHMARK(BM_SetDIBitsToDeviceBigClipped)->Unit(benchmark::kMillisecond);

void BM_SetDIBitsToDeviceSurfaceSized(benchmark::State& state) {
    static BenchImage image(kSurfaceWidth, kSurfaceHeight, 8);
    DrawOneToOne(state, image);
}
BENCHMARK(BM_SetDIBitsToDeviceSurfaceSized)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
