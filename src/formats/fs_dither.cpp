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

// A level plus a rounded error (-255..255) after limiting, kept to 0..255, for every level and
// error: one look-up on the dithering's critical path instead of two.
constexpr int kMaxError = 255;
constexpr int kErrors = 2 * kMaxError + 1;
struct DitheredLevels {
    std::uint8_t level[256][kErrors];
};
constexpr DitheredLevels MakeDitheredLevels() {
    DitheredLevels table{};
    for (int level = 0; level < 256; ++level)
        for (int t = -kMaxError; t <= kMaxError; ++t)
            table.level[level][kMaxError + t] = static_cast<std::uint8_t>(std::clamp(level + LimitedError(t), 0, 255));
    return table;
}
constexpr DitheredLevels kDitheredLevels = MakeDitheredLevels();

}  // namespace

InverseColourMap::InverseColourMap(const Palette& palette) : entries(kCells) {
    for (int r = 0; r < kRedCells / kBlockRed; ++r)
        for (int g = 0; g < kGreenCells / kBlockGreen; ++g)
            for (int b = 0; b < kBlueCells / kBlockBlue; ++b) FillBlock(palette, r, g, b);
}

void InverseColourMap::FillBlock(const Palette& palette, int redBlock, int greenBlock, int blueBlock) {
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

FloydSteinberg::FloydSteinberg(const Palette& palette, int rowWidth)
    : width(rowWidth), cellColours(kCells), errorsBelow(static_cast<std::size_t>(rowWidth + 2) * 3, 0) {
    const InverseColourMap inverse(palette);
    for (int cell = 0; cell < kCells; ++cell) {
        const int i = inverse[cell];
        cellColours[cell] = static_cast<std::uint32_t>(i) | static_cast<std::uint32_t>(palette.red[i]) << 8 |
                            static_cast<std::uint32_t>(palette.green[i]) << 16 |
                            static_cast<std::uint32_t>(palette.blue[i]) << 24;
    }
}

void FloydSteinberg::Row(const std::uint8_t* rgb, std::uint8_t* indices) {
    if (rightToLeft)
        Walk<-1>(rgb, indices);
    else
        Walk<1>(rgb, indices);
    rightToLeft = !rightToLeft;
}

// Each pixel takes 7/16 of the last pixel's error and what the row above passed down, and
// passes 3/16, 5/16 and 1/16 of its own error to the columns behind, under and ahead of it in
// the next row. The column behind is complete once this pixel is done, so its sum is written
// then; the other two are carried along. The loop is one long chain of dependent steps (each
// pixel needs the last one's error), so it is kept to few of them: one look-up for the level
// after dithering, one for the cell's palette entry with its colour.
template <int kStep>
void FloydSteinberg::Walk(const std::uint8_t* __restrict rgb, std::uint8_t* __restrict indices) {
    const std::ptrdiff_t count = width;
    const std::ptrdiff_t first = kStep > 0 ? 0 : count - 1;
    std::int16_t* __restrict below = errorsBelow.data() + 3 * (first + 1);
    const std::uint32_t* __restrict cells = cellColours.data();
    rgb += 3 * first;
    indices += first;
    std::ptrdiff_t carryR = 0, carryG = 0, carryB = 0;  // 7/16 of the last error
    int behindR = 0, behindG = 0, behindB = 0;          // the column behind: 1/16 + 5/16 so far
    int underR = 0, underG = 0, underB = 0;             // this column: 1/16 from the last pixel
    for (std::ptrdiff_t n = 0; n < count; ++n) {
        const std::uint8_t* levelsR = kDitheredLevels.level[rgb[0]] + kMaxError;
        const std::uint8_t* levelsG = kDitheredLevels.level[rgb[1]] + kMaxError;
        const std::uint8_t* levelsB = kDitheredLevels.level[rgb[2]] + kMaxError;
        const int red = levelsR[(carryR + below[0] + 8) >> 4];
        const int green = levelsG[(carryG + below[1] + 8) >> 4];
        const int blue = levelsB[(carryB + below[2] + 8) >> 4];
        const std::uint32_t entry = cells[((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3)];
        *indices = static_cast<std::uint8_t>(entry);
        const int errorR = red - static_cast<int>((entry >> 8) & 0xFF);
        const int errorG = green - static_cast<int>((entry >> 16) & 0xFF);
        const int errorB = blue - static_cast<int>(entry >> 24);
        below[-3 * kStep + 0] = static_cast<std::int16_t>(behindR + 3 * errorR);
        below[-3 * kStep + 1] = static_cast<std::int16_t>(behindG + 3 * errorG);
        below[-3 * kStep + 2] = static_cast<std::int16_t>(behindB + 3 * errorB);
        behindR = underR + 5 * errorR;
        behindG = underG + 5 * errorG;
        behindB = underB + 5 * errorB;
        underR = errorR;
        underG = errorG;
        underB = errorB;
        carryR = 7 * errorR;
        carryG = 7 * errorG;
        carryB = 7 * errorB;
        below += 3 * kStep;
        rgb += 3 * kStep;
        indices += kStep;
    }
    below[-3 * kStep + 0] = static_cast<std::int16_t>(behindR);
    below[-3 * kStep + 1] = static_cast<std::int16_t>(behindG);
    below[-3 * kStep + 2] = static_cast<std::int16_t>(behindB);
}

}  // namespace quantiser
