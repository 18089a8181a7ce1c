// Drawing run-length encoded pictures against drawing the same pixels uncompressed, 1:1 onto a
// surface of the picture's size (every pixel drawn), in the same run: RLE8 against 8 bits and
// RLE4 against 4 bits. The pictures are 6000 x 4000 and 1920 x 1080 of short runs and literal
// stretches, as a paletted photograph encodes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/cdc.h"
#include "platform/kernel/memory.h"

namespace {

struct Size {
    int width;
    int height;
};

// Pixel values (one per byte, below 1 << depth), bottom row first: runs of 1 to 8 pixels.
std::vector<BYTE> Values(int depth, Size size) {
    std::vector<BYTE> values(static_cast<std::size_t>(size.width) * size.height);
    std::uint32_t state = 2463534242u;
    std::size_t i = 0;
    while (i < values.size()) {
        // A xorshift step. The state must start non-zero, because zero would stay zero for ever.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top three bits give 0 to 7, hence runs of 1 to 8. Runs carry on across row ends, and
        // two neighbours that draw the same value merge into a longer one.
        const std::size_t run = 1 + (state >> 29);
        const auto value = static_cast<BYTE>((state >> 8) & ((1u << depth) - 1));
        for (std::size_t k = 0; k < run && i < values.size(); ++k) values[i++] = value;
    }
    return values;
}

// Runs of three or more become encoded runs, the rest literal stretches (at most 255 pixels).
std::vector<BYTE> Encode(const std::vector<BYTE>& values, int depth, Size size) {
    const int width = size.width;
    const int height = size.height;
    std::vector<BYTE> out;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = values.data() + static_cast<std::size_t>(y) * width;
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            if (run >= 3) {
                out.push_back(static_cast<BYTE>(run));
                // In RLE4 the byte holds two pixel values that alternate along the run, so a
                // single colour goes into both halves: 5 becomes 0x55.
                out.push_back(depth == 8 ? row[x] : static_cast<BYTE>(row[x] << 4 | row[x]));
                x += run;
                continue;
            }
            int literal = 0;
            // Stops where three equal pixels begin, as these are cheaper as a run. Since the run
            // test above has failed at x, at least one pixel is taken here and the outer loop
            // always advances.
            while (x + literal < width && literal < 255 &&
                   !(x + literal + 2 < width && row[x + literal] == row[x + literal + 1] &&
                     row[x + literal] == row[x + literal + 2]))
                ++literal;
            // After a zero byte the values 0, 1 and 2 mean end of row, end of picture and a
            // position jump, so a literal can't be shorter than 3.
            if (literal < 3) {  // too short for a literal: runs of one
                for (int k = 0; k < literal; ++k) {
                    out.push_back(1);
                    out.push_back(depth == 8 ? row[x + k] : static_cast<BYTE>(row[x + k] << 4));
                }
                x += literal;
                continue;
            }
            out.push_back(0);
            out.push_back(static_cast<BYTE>(literal));
            std::size_t bytes = 0;
            if (depth == 8) {
                out.insert(out.end(), row + x, row + x + literal);
                bytes = static_cast<std::size_t>(literal);
            } else {
                // Two pixels share a byte, the left one in the high half. An odd count leaves the
                // last low half 0: 5 pixels take 3 bytes.
                for (int k = 0; k < literal; k += 2)
                    out.push_back(static_cast<BYTE>(row[x + k] << 4 | (k + 1 < literal ? row[x + k + 1] : 0)));
                bytes = static_cast<std::size_t>(literal + 1) / 2;
            }
            // The format requires literal data to fill whole 16-bit words; without the padding
            // byte a decoder would read the following codes one byte out of step.
            if (bytes & 1) out.push_back(0);
            x += literal;
        }
        out.push_back(0);
        // The last row ends with the end-of-picture code 0 1 in place of the end-of-row code 0 0.
        out.push_back(y == height - 1 ? 1 : 0);
    }
    return out;
}

// Rows keep their order, as both the values and the DIB start with the bottom row. The buffer
// starts at zero, which the 4-bit case needs because it ORs each half into place.
std::vector<BYTE> Pack(const std::vector<BYTE>& values, int depth, Size size) {
    const int width = size.width;
    const int height = size.height;
    const std::size_t rowBytes = *DibRowBytes(width, depth);
    std::vector<BYTE> packed(rowBytes * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE v = values[static_cast<std::size_t>(y) * width + x];
            // At 4 bits, pixels 6 and 7 both land in byte 3 (24 / 8 and 28 / 8); the even one
            // takes the high half.
            BYTE& at = packed[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * depth / 8];
            at = depth == 8 ? v : static_cast<BYTE>(at | (x & 1 ? v : v << 4));
        }
    return packed;
}

// A packed DIB in one memory block, with a grey colour table.
class Dib {
public:
    // Header, colour table and pixels lie one after the other, so the pixels start at byte 40 +
    // 1024 for 8 bits and 40 + 64 for 4 bits. The object owns the block, and info_ and bits_ point
    // into it, so they are valid only while the object lives.
    Dib(int depth, DWORD compression, const std::vector<BYTE>& pixels, Size size) : size_(size) {
        const std::size_t entries = std::size_t{1} << depth;
        const std::size_t head = sizeof(BITMAPINFOHEADER) + 4 * entries;
        block_ = GlobalAlloc(GMEM_ZEROINIT, head + pixels.size());
        auto* data = static_cast<BYTE*>(GlobalLock(block_));
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = size.width;
        // A positive height marks the rows as bottom first, matching Values.
        header.biHeight = size.height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(depth);
        header.biCompression = compression;
        // Compressed data has no length that follows from width and height, so the header has to
        // state it.
        header.biSizeImage = static_cast<DWORD>(pixels.size());
        header.biClrUsed = static_cast<DWORD>(entries);
        std::memcpy(data, &header, sizeof header);
        for (std::size_t i = 0; i < entries; ++i) {
            // Spreads the entries evenly from black to white: steps of 17 at 4 bits (0, 17 up to
            // 255), and the index itself at 8 bits.
            const auto level = static_cast<BYTE>(i * 255 / (entries - 1));
            BYTE* entry = data + sizeof header + 4 * i;
            entry[0] = entry[1] = entry[2] = level;
        }
        std::memcpy(data + head, pixels.data(), pixels.size());
        info_ = reinterpret_cast<const BITMAPINFO*>(data);
        bits_ = data + head;
    }
    ~Dib() { GlobalFree(block_); }
    const BITMAPINFO* info() const { return info_; }
    const BYTE* bits() const { return bits_; }
    Size size() const { return size_; }

private:
    Size size_;
    HGLOBAL block_ = nullptr;
    const BITMAPINFO* info_ = nullptr;
    const BYTE* bits_ = nullptr;
};

void DrawWhole(benchmark::State& state, const Dib& dib) {
    const Size size = dib.size();
    CMemoryDC dc(size.width, size.height);
    for (auto _ : state) {
        SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, static_cast<DWORD>(size.width), static_cast<DWORD>(size.height), 0, 0,
                          0, static_cast<UINT>(size.height), dib.bits(), dib.info(), DIB_RGB_COLORS);
        benchmark::DoNotOptimize(dc.Pixels().data());
        benchmark::ClobberMemory();
    }
}

// Making, encoding and packing the pixels happen before DrawWhole starts its loop, so only the
// drawing is timed.
void BM_Draw(benchmark::State& state, int depth, bool encoded, Size size) {
    const std::vector<BYTE> values = Values(depth, size);
    const DWORD compression = !encoded ? BI_RGB : depth == 8 ? BI_RLE8 : BI_RLE4;
    const Dib dib(depth, compression, encoded ? Encode(values, depth, size) : Pack(values, depth, size), size);
    DrawWhole(state, dib);
}

void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
}

constexpr Size k24mp{6000, 4000};
constexpr Size k2mp{1920, 1080};

BENCHMARK_CAPTURE(BM_Draw, bits8_24mp, 8, false, k24mp)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Draw, rle8_24mp, 8, true, k24mp)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Draw, bits4_24mp, 4, false, k24mp)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Draw, rle4_24mp, 4, true, k24mp)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Draw, bits8_2mp, 8, false, k2mp)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Draw, rle8_2mp, 8, true, k2mp)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Draw, bits4_2mp, 4, false, k2mp)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Draw, rle4_2mp, 4, true, k2mp)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
