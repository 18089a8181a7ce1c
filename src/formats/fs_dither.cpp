#include "formats/fs_dither.h"

#include <algorithm>
#include <array>
#include <climits>

namespace quantiser {

namespace {

constexpr int kRedWeight = 2;
constexpr int kGreenWeight = 3;
constexpr int kBlueWeight = 1;

// The inverse map is filled a block of cells at a time: 4 red, 8 green and 4 blue cells, a cube
// of 32 sample levels. Only palette entries that can be nearest to some cell of the block are
// tried for its cells.
constexpr int kBlockRed = 4;
constexpr int kBlockGreen = 8;
constexpr int kBlockBlue = 4;

constexpr int Centre(int cell, int shift) { return (cell << shift) + ((1 << shift) >> 1); }

// Nearest and farthest weighted distance, along one axis, from a level to the span lo..hi.
constexpr void Reach(int level, int lo, int hi, int weight, int& nearest, int& farthest) {
    const int near = level < lo ? lo - level : level > hi ? level - hi : 0;
    const int far = std::max(level - lo, hi - level);
    nearest += (near * weight) * (near * weight);
    farthest += (far * weight) * (far * weight);
}

// An error of t sixteenths, rounded down to whole levels, is passed on in full up to 15 levels,
// at half the excess up to 47, and as 32 beyond: large errors would smear edges.
constexpr int LimitedError(int t) {
    const int size = t < 0 ? -t : t;
    const int limited = size < 16 ? size : std::min((size + 16) >> 1, 32);
    return t < 0 ? -limited : limited;
}

// A level plus a rounded error after limiting, kept to 0..255, for every error t (-255..255,
// a row of the table each) and level (the column): one look-up on the dithering's critical
// path instead of two. Rows are indexed by error so that the rows in use (errors are mostly
// small) stay together in the cache.
constexpr int kMaxError = 255;
constexpr int kErrors = 2 * kMaxError + 1;
struct alignas(256) DitheredLevels {
    std::uint8_t level[kErrors * 256];
};
constexpr DitheredLevels MakeDitheredLevels() {
    DitheredLevels table{};
    for (int t = -kMaxError; t <= kMaxError; ++t)
        for (int level = 0; level < 256; ++level)
            table.level[(kMaxError + t) * 256 + level] = static_cast<std::uint8_t>(std::clamp(level + LimitedError(t), 0, 255));
    return table;
}
// Filled when the program starts rather than by the compiler: its 130,816 entries are beyond
// clang's default budget for constant evaluation.
const DitheredLevels kDitheredLevels = MakeDitheredLevels();

// What the row above passes down to a column is at most 9/16 of 255 levels either way; kept
// with this bias it is positive, and so is the carry plus it, 4080 + 8 being the rounding.
constexpr int kErrorBias = 16 * kMaxError + 8;
// The inverse of 7 modulo 2^16: divides an exact multiple of 7 in 16-bit arithmetic.
constexpr std::uint16_t kInverseOfSeven = 28087;
static_assert(static_cast<std::uint16_t>(7u * kInverseOfSeven) == 1);

}  // namespace

CInverseColourMap::CInverseColourMap(const Palette& palette) : entries(kCells) {
    for (int r = 0; r < kRedCells / kBlockRed; ++r)
        for (int g = 0; g < kGreenCells / kBlockGreen; ++g)
            for (int b = 0; b < kBlueCells / kBlockBlue; ++b) FillBlock(palette, r, g, b);
}

void CInverseColourMap::FillBlock(const Palette& palette, int redBlock, int greenBlock, int blueBlock) {
    const int firstRed = redBlock * kBlockRed;
    const int firstGreen = greenBlock * kBlockGreen;
    const int firstBlue = blueBlock * kBlockBlue;
    const int redLo = Centre(firstRed, kRedShift), redHi = Centre(firstRed + kBlockRed - 1, kRedShift);
    const int greenLo = Centre(firstGreen, kGreenShift), greenHi = Centre(firstGreen + kBlockGreen - 1, kGreenShift);
    const int blueLo = Centre(firstBlue, kBlueShift), blueHi = Centre(firstBlue + kBlockBlue - 1, kBlueShift);

    // Every cell of the block is within `bound` of some entry, so an entry farther than that
    // from the whole block is never the nearest.
    int nearest[256];
    int bound = INT_MAX;
    for (int i = 0; i < palette.count; ++i) {
        int near = 0, far = 0;
        Reach(palette.red[i], redLo, redHi, kRedWeight, near, far);
        Reach(palette.green[i], greenLo, greenHi, kGreenWeight, near, far);
        Reach(palette.blue[i], blueLo, blueHi, kBlueWeight, near, far);
        nearest[i] = near;
        bound = std::min(bound, far);
    }
    std::uint8_t candidates[256];
    int candidateCount = 0;
    for (int i = 0; i < palette.count; ++i)
        if (nearest[i] <= bound) candidates[candidateCount++] = static_cast<std::uint8_t>(i);

    for (int r = firstRed; r < firstRed + kBlockRed; ++r)
        for (int g = firstGreen; g < firstGreen + kBlockGreen; ++g)
            for (int b = firstBlue; b < firstBlue + kBlockBlue; ++b) {
                const int red = Centre(r, kRedShift), green = Centre(g, kGreenShift), blue = Centre(b, kBlueShift);
                int best = INT_MAX;
                std::uint8_t chosen = 0;
                for (int k = 0; k < candidateCount; ++k) {
                    const int i = candidates[k];
                    const int dr = (red - palette.red[i]) * kRedWeight;
                    const int dg = (green - palette.green[i]) * kGreenWeight;
                    const int db = (blue - palette.blue[i]) * kBlueWeight;
                    const int distance = dr * dr + dg * dg + db * db;
                    if (distance < best) {
                        best = distance;
                        chosen = static_cast<std::uint8_t>(i);
                    }
                }
                entries[(r * kGreenCells + g) * kBlueCells + b] = chosen;
            }
}

CFloydSteinberg::CFloydSteinberg(const Palette& palette, int rowWidth)
    : width(rowWidth),
      cells(kCells),
      errors(static_cast<std::size_t>(rowWidth + 2) * 3, 0),
      passedDown(static_cast<std::size_t>(rowWidth + 2) * 3, kErrorBias) {
    const CInverseColourMap inverse(palette);
    for (int cell = 0; cell < kCells; ++cell) {
        const int i = inverse[cell];
        cells[cell] = Cell{static_cast<std::int16_t>(112 * palette.red[i]), static_cast<std::int16_t>(112 * palette.green[i]),
                           static_cast<std::int16_t>(112 * palette.blue[i]), static_cast<std::uint8_t>(i), 0};
    }
}

void CFloydSteinberg::Row(const std::uint8_t* rgb, std::uint8_t* indices) {
    if (!firstRow) SpreadErrors();
    firstRow = false;
    if (rightToLeft)
        Walk<-1>(rgb, indices);
    else
        Walk<1>(rgb, indices);
    rightToLeft = !rightToLeft;
}

// A pixel passes 3/16 of its error to the column behind it in the next row, 5/16 to its own
// column and 1/16 to the column ahead (behind and ahead by the direction of its row). The sums
// for the next row are made here, a whole row at a time, away from the walk's critical path.
// The walk leaves 112 e for each pixel; every sum is then 7 times a whole number of sixteenths,
// small enough for 16 bits, so the division by 7 is a multiplication in 16-bit arithmetic.
void CFloydSteinberg::SpreadErrors() {
    // rightToLeft names the row to come: the last row went the other way.
    if (rightToLeft)
        SpreadErrors<1, 3>();
    else
        SpreadErrors<3, 1>();
}

template <int kLeftWeight, int kRightWeight>
void CFloydSteinberg::SpreadErrors() {
    const int samples = 3 * width;
    const std::int16_t* __restrict made = errors.data() + 3;
    std::int16_t* __restrict sums = passedDown.data() + 3;
    for (int i = 0; i < samples; ++i) {
        const int sevenTimes = kLeftWeight * (made[i - 3] >> 4) + 5 * (made[i] >> 4) + kRightWeight * (made[i + 3] >> 4);
        const auto sum = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint16_t>(sevenTimes) * kInverseOfSeven));
        sums[i] = static_cast<std::int16_t>(sum + kErrorBias);
    }
}

// Each pixel takes 7/16 of the last pixel's error and what the row above passed down. The loop
// is one long chain of dependent steps (each pixel needs the last one's error), so the chain is
// kept short: the error sum, in sixteenths and biased, times 16 and cut to whole levels, is
// directly the offset of its row of the level table; the level table gives the dithered level;
// its histogram cell gives the palette entry with its colour as 112 times each sample, which,
// taken from 112 times the dithered level plus 16 times what is passed down to the next column,
// is the next pixel's error sum in the same form. Only 112 e is stored per pixel.
template <int kStep>
void CFloydSteinberg::Walk(const std::uint8_t* __restrict rgb, std::uint8_t* __restrict indices) {
    const std::ptrdiff_t count = width;
    const std::ptrdiff_t first = kStep > 0 ? 0 : count - 1;
    const std::int16_t* __restrict down = passedDown.data() + 3 * (first + 1);
    std::int16_t* __restrict made = errors.data() + 3 * (first + 1);
    const Cell* __restrict cellTable = cells.data();
    const std::uint8_t* __restrict levels = kDitheredLevels.level;
    rgb += 3 * first;
    indices += first;
    constexpr std::ptrdiff_t kWholeLevels = ~std::ptrdiff_t{0xFF};
    std::ptrdiff_t rowR = (std::ptrdiff_t{down[0]} << 4) & kWholeLevels;
    std::ptrdiff_t rowG = (std::ptrdiff_t{down[1]} << 4) & kWholeLevels;
    std::ptrdiff_t rowB = (std::ptrdiff_t{down[2]} << 4) & kWholeLevels;
    for (std::ptrdiff_t n = 0; n < count; ++n) {
        const std::ptrdiff_t red = levels[rowR + rgb[0]];
        const std::ptrdiff_t green = levels[rowG + rgb[1]];
        const std::ptrdiff_t blue = levels[rowB + rgb[2]];
        const Cell* cell = cellTable + (((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
        *indices = cell->index;
        const std::ptrdiff_t cellR = cell->red, cellG = cell->green, cellB = cell->blue;
        const std::ptrdiff_t scaledR = 112 * red, scaledG = 112 * green, scaledB = 112 * blue;
        made[0] = static_cast<std::int16_t>(scaledR - cellR);
        made[1] = static_cast<std::int16_t>(scaledG - cellG);
        made[2] = static_cast<std::int16_t>(scaledB - cellB);
        const std::ptrdiff_t nextR = scaledR + (std::ptrdiff_t{down[3 * kStep + 0]} << 4);
        const std::ptrdiff_t nextG = scaledG + (std::ptrdiff_t{down[3 * kStep + 1]} << 4);
        const std::ptrdiff_t nextB = scaledB + (std::ptrdiff_t{down[3 * kStep + 2]} << 4);
        rowR = (nextR - cellR) & kWholeLevels;
        rowG = (nextG - cellG) & kWholeLevels;
        rowB = (nextB - cellB) & kWholeLevels;
        down += 3 * kStep;
        made += 3 * kStep;
        rgb += 3 * kStep;
        indices += kStep;
    }
}

}  // namespace quantiser
