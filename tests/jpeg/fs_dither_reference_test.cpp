// The quantiser's Floyd-Steinberg dithering against a plain textbook one, written here for
// reading rather than speed: rows alternately left to right and right to left; 7/16 of a
// pixel's error to the next pixel of its row, 3/16, 5/16 and 1/16 to the pixels behind,
// below and ahead of it in the next row; errors off the edges dropped. As in libjpeg's
// two-pass quantiser, errors are kept in sixteenths of a level, rounded down to whole levels
// (+8, then floor) before use and limited first (whole up to 15 levels, half the excess above,
// at most 32), and a colour takes the palette entry nearest to the centre of its histogram
// cell (distances weighted red 2, green 3, blue 1; the lowest index wins a tie).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/colour_histogram.h"
#include "formats/fs_dither.h"
#include "formats/median_cut.h"

namespace {

using quantiser::Palette;

int Limited(int error) {
    const int size = std::abs(error);
    const int limited = size < 16 ? size : size < 48 ? 16 + (size - 16) / 2 : 32;
    return error < 0 ? -limited : limited;
}

int NearestToCellCentre(const Palette& palette, const int level[3]) {
    const int shift[3] = {quantiser::kRedShift, quantiser::kGreenShift, quantiser::kBlueShift};
    const int weight[3] = {2, 3, 1};
    const std::uint8_t* entry[3] = {palette.red, palette.green, palette.blue};
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i < palette.count; ++i) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            const int centre = (level[c] >> shift[c] << shift[c]) + (1 << shift[c]) / 2;
            distance += (centre - entry[c][i]) * weight[c] * (centre - entry[c][i]) * weight[c];
        }
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

// `rgb` holds `height` rows of `width` pixels; the palette indices of the dithered picture.
std::vector<std::uint8_t> TextbookDither(const std::vector<std::uint8_t>& rgb, int width, int height,
                                         const Palette& palette) {
    const std::uint8_t* entry[3] = {palette.red, palette.green, palette.blue};
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
    // Sixteenths passed down to each column (one spare column at each end), per sample.
    std::vector<int> fromAbove(static_cast<std::size_t>(width + 2) * 3, 0);
    for (int y = 0; y < height; ++y) {
        const int step = y % 2 == 0 ? 1 : -1;
        std::vector<int> toBelow(fromAbove.size(), 0);
        int fromLeft[3] = {0, 0, 0};  // from the last pixel of this row, in sixteenths
        for (int n = 0; n < width; ++n) {
            const int x = step > 0 ? n : width - 1 - n;
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            int level[3];
            for (int c = 0; c < 3; ++c) {
                const int error = (fromLeft[c] + fromAbove[(x + 1) * 3 + c] + 8) >> 4;
                level[c] = std::clamp(rgb[at * 3 + c] + Limited(error), 0, 255);
            }
            indices[at] = static_cast<std::uint8_t>(NearestToCellCentre(palette, level));
            for (int c = 0; c < 3; ++c) {
                const int error = level[c] - entry[c][indices[at]];
                fromLeft[c] = 7 * error;
                toBelow[(x + 1 - step) * 3 + c] += 3 * error;
                toBelow[(x + 1) * 3 + c] += 5 * error;
                toBelow[(x + 1 + step) * 3 + c] += error;
            }
        }
        fromAbove = toBelow;
    }
    return indices;
}

// Random palettes, and the palette median cut picks for the picture, as the reader does.
Palette RandomPalette(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> level(0, 255);
    Palette palette;
    palette.count = count;
    for (int i = 0; i < count; ++i) {
        palette.red[i] = static_cast<std::uint8_t>(level(random));
        palette.green[i] = static_cast<std::uint8_t>(level(random));
        palette.blue[i] = static_cast<std::uint8_t>(level(random));
    }
    return palette;
}

Palette MedianCutPalette(const std::vector<std::uint8_t>& rgb) {
    quantiser::RowCounts counts;
    counts.AddPixels(rgb.data(), rgb.size() / 3);
    quantiser::Histogram histogram;
    histogram.Add(counts);
    return quantiser::MedianCut(histogram, 128);
}

// Noise over all levels (large errors: the limit and the clamping at 0 and 255 at work), or
// small noise over a gradient (small errors, passed on whole).
std::vector<std::uint8_t> RandomRows(std::mt19937& random, int width, int height, bool smooth) {
    std::uniform_int_distribution<int> level(0, 255);
    std::uniform_int_distribution<int> grain(-6, 6);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int gradient = (x * (c + 1) * 255 / std::max(width, 1) + y * 7 * c) % 256;
                rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(smooth ? std::clamp(gradient + grain(random), 0, 255) : level(random));
            }
    return rgb;
}

struct Rows {
    int width;
    int height;
    bool smooth;
};

}  // namespace

TEST(FloydSteinbergDither, EqualsTheTextbookDitherOnRandomRows) {
    const Rows cases[] = {{1, 9, false}, {2, 9, false}, {3, 8, true},    {17, 11, false},
                          {17, 11, true}, {640, 12, false}, {640, 12, true}, {1283, 5, false}};
    int compared = 0;
    for (const Rows& rows : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::to_string(rows.width) + "x" + std::to_string(rows.height) +
                         (rows.smooth ? " smooth" : " noise") + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            const std::vector<std::uint8_t> rgb = RandomRows(random, rows.width, rows.height, rows.smooth);
            for (const Palette& palette : {RandomPalette(random, 128), RandomPalette(random, 7), MedianCutPalette(rgb)}) {
                const std::vector<std::uint8_t> expected = TextbookDither(rgb, rows.width, rows.height, palette);
                quantiser::CFloydSteinberg dither(palette, rows.width);
                std::vector<std::uint8_t> row(static_cast<std::size_t>(rows.width));
                for (int y = 0; y < rows.height; ++y) {
                    dither.Row(rgb.data() + static_cast<std::size_t>(y) * rows.width * 3, row.data());
                    ASSERT_TRUE(std::equal(row.begin(), row.end(), expected.begin() + static_cast<std::ptrdiff_t>(y) * rows.width))
                        << "row " << y << " of a palette of " << palette.count;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 3 * 3 * (9 + 9 + 8 + 11 + 11 + 12 + 12 + 5));
}
