// Stored rows written through COrientedRows land where each of the eight turns shows them,
// at every depth it writes, across several bands and with the rows' padding left alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_impl.h"
#include "image/oriented_rows.h"

namespace {

// Where the stored pixel (x, y) of a w by h picture is seen, for tag values 1 to 8, written
// out from what each value means: which stored side becomes the shown top and left.
struct Seen {
    int x, y;
};
Seen SeenAt(int tag, int w, int h, int x, int y) {
    switch (tag) {
    case 2: return {w - 1 - x, y};          // stored top on top, stored left on the right
    case 3: return {w - 1 - x, h - 1 - y};  // upside down
    case 4: return {x, h - 1 - y};          // stored top at the bottom
    case 5: return {y, x};                  // stored top on the left, stored left on top
    case 6: return {h - 1 - y, x};          // stored top on the right, stored left on top
    case 7: return {h - 1 - y, w - 1 - x};  // stored top on the right, stored left at the bottom
    case 8: return {y, w - 1 - x};          // stored top on the left, stored left at the bottom
    default: return {x, y};
    }
}

// A byte that tells stored pixel (x, y) and its byte b apart from its neighbours.
std::uint8_t Sample(int x, int y, int b) { return static_cast<std::uint8_t>(x * 7 + y * 13 + b * 101 + 1); }

struct Case {
    int bitsPerPixel;
    int tag;
};

class OrientedRowsTest : public ::testing::TestWithParam<Case> {};

TEST_P(OrientedRowsTest, EveryStoredPixelLandsWhereTheTurnShowsIt) {
    const auto [bitsPerPixel, tag] = GetParam();
    const int bytes = bitsPerPixel / 8;
    // More rows than two bands hold at every depth, a width whose rows are padded at each.
    const int storedWidth = 13, storedHeight = 600;
    const Orientation orientation = OrientationFromTag(tag);
    const bool swapped = tag >= 5;
    const int shownWidth = swapped ? storedHeight : storedWidth;
    const int shownHeight = swapped ? storedWidth : storedHeight;

    CImageImpl image;
    image.Create(shownWidth, shownHeight, bitsPerPixel, -1);
    ASSERT_NE(image.GetBits(), nullptr);
    const std::size_t blockBytes = static_cast<std::size_t>(image.GetRowBytes()) * shownHeight;
    for (std::size_t i = 0; i < blockBytes; ++i) image.GetBits()[i] = 0xEE;  // what no row writes

    COrientedRows rows;
    ASSERT_TRUE(rows.Begin(image, orientation));
    EXPECT_EQ(rows.GetStoredWidth(), storedWidth);
    EXPECT_EQ(rows.GetStoredHeight(), storedHeight);
    // Rows handed over unevenly, some ahead of the count, as a decoder does.
    int written = 0;
    for (int step = 1; written < storedHeight; step = step % COrientedRows::kMaxRowsAhead + 1) {
        const int end = std::min(storedHeight, written + step);
        for (int y = written; y < end; ++y)
            for (int x = 0; x < storedWidth; ++x)
                for (int b = 0; b < bytes; ++b) rows.Row(y)[x * bytes + b] = Sample(x, y, b);
        rows.RowsDone(end);
        written = end;
    }

    for (int y = 0; y < storedHeight; ++y) {
        for (int x = 0; x < storedWidth; ++x) {
            const Seen seen = SeenAt(tag, storedWidth, storedHeight, x, y);
            const int memoryRow = shownHeight - 1 - seen.y;
            const BYTE* pixel = image.GetBits() + static_cast<std::size_t>(memoryRow) * image.GetRowBytes() +
                                static_cast<std::size_t>(seen.x) * bytes;
            for (int b = 0; b < bytes; ++b)
                ASSERT_EQ(pixel[b], Sample(x, y, b)) << "stored (" << x << ", " << y << ") byte " << b;
        }
    }
    // The padding behind each row is untouched.
    for (int row = 0; row < shownHeight; ++row)
        for (int i = shownWidth * bytes; i < image.GetRowBytes(); ++i)
            ASSERT_EQ(image.GetBits()[static_cast<std::size_t>(row) * image.GetRowBytes() + i], 0xEE);
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const int bits : {8, 24, 32})
        for (int tag = 1; tag <= 8; ++tag) cases.push_back({bits, tag});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DepthsAndTurns, OrientedRowsTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                             return "bpp" + std::to_string(info.param.bitsPerPixel) + "_tag" +
                                    std::to_string(info.param.tag);
                         });

TEST(OrientedRows, RefusesAPictureWithoutPixelsOrOfAnotherDepth) {
    CImageImpl empty;
    COrientedRows none;
    EXPECT_FALSE(none.Begin(empty, Orientation::QuarterTurn));
    CImageImpl fourBit;
    fourBit.Create(8, 8, 4, -1);
    COrientedRows packed;
    EXPECT_FALSE(packed.Begin(fourBit, Orientation::AsStored));
}

}  // namespace
