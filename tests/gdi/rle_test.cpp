// Run-length encoded DIBs: the escapes, pixels the codes skip, runs that overrun a row or the
// picture, and data that stops short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "platform/gdi/cdc.h"

namespace {

// Sixteen colours: entry i is (16 * i, 255 - 16 * i, i).
std::vector<BYTE> Table16() {
    std::vector<BYTE> table;
    for (int i = 0; i < 16; ++i) table.insert(table.end(), {static_cast<BYTE>(i), static_cast<BYTE>(255 - 16 * i), static_cast<BYTE>(16 * i), 0});
    return table;
}

constexpr int kKeep = -1;

std::uint32_t Entry(int i) { return i == kKeep ? Px(1, 2, 3) : Px(16 * i, 255 - 16 * i, i); }

struct RleCase {
    std::string name;
    DWORD compression;
    int width, height;
    std::vector<BYTE> data;
    std::vector<int> expected;  // entries, memory row 0 (bottom) first; kKeep where the surface stays
};

const RleCase kCases[] = {
    {"EndOfLineDeltaEndOfBitmap", BI_RLE8, 5, 4,
     {2, 1, 0, 0,        // row 0: two of 1, end of line
      0, 2, 2, 1,        // delta: 2 right, 1 up, so row 1 is skipped and row 2 starts at x 2
      1, 3, 0, 1,        // one of 3, end of bitmap; nothing else is drawn
      5, 9},
     {1, 1, kKeep, kKeep, kKeep,
      kKeep, kKeep, kKeep, kKeep, kKeep,
      kKeep, kKeep, 3, kKeep, kKeep,
      kKeep, kKeep, kKeep, kKeep, kKeep}},
    {"RunsOverrunningARowAreCut", BI_RLE8, 3, 2,
     {5, 2,              // five of 2 in a row of three
      2, 4,              // still row 0, beyond its end: dropped, nothing wraps
      0, 0,
      0, 4, 1, 2, 3, 4,  // four literal pixels in a row of three
      0, 1},
     {2, 2, 2, 1, 2, 3}},
    {"OddLiteralIsPadded", BI_RLE8, 5, 1,
     {0, 3, 7, 8, 9, 0,  // three literal pixels and one byte of padding
      2, 5, 0, 1},
     {7, 8, 9, 5, 5}},
    {"DeltaPastThePictureStops", BI_RLE8, 2, 2,
     {1, 6, 0, 2, 0, 9, 2, 7, 0, 1},  // one of 6, then a delta 9 rows up: out of the picture
     {6, kKeep, kKeep, kKeep}},
    {"RowsPastThePictureStop", BI_RLE8, 2, 1,
     {2, 6, 0, 0, 2, 7, 0, 0, 2, 8},  // a second and third row that the picture does not have
     {6, 6}},
    {"DataEndsInsideALiteral", BI_RLE8, 4, 1,
     {0, 4, 1, 2},       // four literal pixels promised, two present
     {1, 2, kKeep, kKeep}},
    {"DataEndsInsideAnEscape", BI_RLE8, 4, 2,
     {1, 3, 0, 2, 1},    // a delta without its second byte
     {3, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
    {"NoEndOfBitmap", BI_RLE8, 2, 2,
     {2, 4, 0, 0, 1, 5},
     {4, 4, 5, kKeep}},
    {"Rle4RunsAlternateNibbles", BI_RLE4, 6, 1,
     {3, 0x89, 3, 0xA0},  // 8 9 8, then A 0 A
     {8, 9, 8, 10, 0, 10}},
    {"Rle4OddLiteralIsPaddedToAWord", BI_RLE4, 8, 1,
     {0, 5, 0x12, 0x34, 0x50, 0,  // five nibbles in three bytes, padded to four
      2, 0x67},
     {1, 2, 3, 4, 5, 6, 7, kKeep}},
    {"Rle4DeltaAndOverrun", BI_RLE4, 3, 2,
     {0, 2, 1, 1,         // delta to (1, 1)
      7, 0xCD,            // C D C D ... cut after two pixels
      0, 1},
     {kKeep, kKeep, kKeep, kKeep, 12, 13}},
    // Runs and literals longer than the decoder's short stores.
    {"LongRunAndLiteral", BI_RLE8, 40, 1,
     {20, 5,
      0, 18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2,
      0, 1},
     {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
      0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, kKeep, kKeep}},
    {"Rle4LongRunsAndLiteral", BI_RLE4, 60, 1,
     {21, 0x3C,                                                   // 3 C 3 C ... 3
      0, 19, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x12, 0x30,  // nineteen nibbles
      18, 0x77,                                                   // one value twice a byte
      0, 1},
     {3, 12, 3, 12, 3, 12, 3, 12, 3, 12, 3, 12, 3, 12, 3, 12, 3, 12, 3, 12, 3,
      0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3,
      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, kKeep, kKeep}},
    // Long 8-bit literals between runs and gaps.
    {"LongLiteralsBetweenRunsAndGaps", BI_RLE8, 80, 2,
     {3, 1,
      0, 70,
      0, 7, 14, 5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9, 0, 7,
      14, 5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9, 0, 7, 14, 5,
      12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9, 0, 7, 14, 5, 12, 3,
      10, 1, 8, 15, 6, 13, 4, 11, 2, 9, 0, 7, 14, 5, 12, 3,
      5, 2, 0, 0,
      0, 2, 4, 0,  // delta: 4 right on the same row
      0, 66,
      3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8,
      13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2,
      7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12,
      1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8,
      0, 1},
     {1, 1, 1, 0, 7, 14, 5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2,
      9, 0, 7, 14, 5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9, 0,
      7, 14, 5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9, 0, 7, 14,
      5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9, 0, 7, 14, 5, 12,
      3, 2, 2, 2, 2, 2, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, 3, 8, 13, 2, 7, 12,
      1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6,
      11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0,
      5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10,
      15, 4, 9, 14, 3, 8, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
};

std::vector<std::uint32_t> Expected(const RleCase& c) {
    // The surface shows the picture top row first.
    std::vector<std::uint32_t> out;
    for (int y = c.height - 1; y >= 0; --y)
        for (int x = 0; x < c.width; ++x) out.push_back(Entry(c.expected[static_cast<std::size_t>(y) * c.width + x]));
    return out;
}

TEST(Rle, EscapesRunsAndOverrunsOneToOne) {
    for (const RleCase& c : kCases) {
        BlockDib dib(c.width, c.height, c.compression == BI_RLE8 ? 8 : 4, c.compression, Table16(), c.data, 16);
        CMemoryDC dc(c.width, c.height, RGB(1, 2, 3));
        SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, static_cast<DWORD>(c.width), static_cast<DWORD>(c.height), 0, 0, 0,
                          static_cast<UINT>(c.height), dib.Bits(), dib.Info(), DIB_RGB_COLORS);
        EXPECT_EQ(dc.Pixels(), Expected(c)) << c.name;
    }
}

// Drawn 1:1 with the surface's edges cutting the picture on every side: the pixels still on the
// surface are the picture's, skipped ones keep the surface's colour, nothing else moves.
TEST(Rle, ClippedOneToOneKeepsSkippedPixels) {
    const struct {
        int x, y;
    } kOffsets[] = {{-2, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {2, -1}};
    for (const RleCase& c : kCases) {
        BlockDib dib(c.width, c.height, c.compression == BI_RLE8 ? 8 : 4, c.compression, Table16(), c.data, 16);
        const std::vector<std::uint32_t> whole = Expected(c);
        for (const auto& offset : kOffsets) {
            CMemoryDC dc(c.width, c.height, RGB(1, 2, 3));
            SetDIBitsToDevice(dc.GetSafeHdc(), offset.x, offset.y, static_cast<DWORD>(c.width),
                              static_cast<DWORD>(c.height), 0, 0, 0, static_cast<UINT>(c.height), dib.Bits(),
                              dib.Info(), DIB_RGB_COLORS);
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const int px = x - offset.x;
                    const int py = y - offset.y;
                    const bool inside = px >= 0 && px < c.width && py >= 0 && py < c.height;
                    const std::uint32_t expected =
                        inside ? whole[static_cast<std::size_t>(py) * c.width + px] : Entry(kKeep);
                    ASSERT_EQ(dc.Pixel(x, y), expected)
                        << c.name << " drawn at " << offset.x << "," << offset.y << ", pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(Rle, StretchedThreefoldRepeatsEveryPixel) {
    for (const RleCase& c : kCases) {
        BlockDib dib(c.width, c.height, c.compression == BI_RLE8 ? 8 : 4, c.compression, Table16(), c.data, 16);
        CMemoryDC dc(3 * c.width, 3 * c.height, RGB(1, 2, 3));
        StretchDIBits(dc.GetSafeHdc(), 0, 0, 3 * c.width, 3 * c.height, 0, 0, c.width, c.height, dib.Bits(),
                      dib.Info(), DIB_RGB_COLORS, SRCCOPY);
        const std::vector<std::uint32_t> small = Expected(c);
        for (int y = 0; y < 3 * c.height; ++y)
            for (int x = 0; x < 3 * c.width; ++x)
                ASSERT_EQ(dc.Pixel(x, y), small[static_cast<std::size_t>(y / 3) * c.width + x / 3])
                    << c.name << " at " << x << "," << y;
    }
}

TEST(Rle, PartOfTheSourceRectangle) {
    // Rows 0..2 of a 2 x 3 picture, one pixel each column; draw only memory row 1 of column 1.
    const std::vector<BYTE> data = {1, 1, 1, 2, 0, 0, 1, 3, 1, 4, 0, 0, 1, 5, 1, 6, 0, 1};
    BlockDib dib(2, 3, 8, BI_RLE8, Table16(), data, 16);
    CMemoryDC dc(2, 2, RGB(1, 2, 3));
    StretchDIBits(dc.GetSafeHdc(), 0, 0, 2, 2, 1, 1, 1, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(dc.Pixels(), std::vector<std::uint32_t>(4, Entry(4)));
}

TEST(Rle, VeryWidePictureDrawsItsFirstColumns) {
    // 268 million pixels wide, one row: two pixels of 3, a delta of 100 right, one of 9.
    BlockDib dib(0x0FFFFFFF, 1, 8, BI_RLE8, Table16(), {2, 3, 0, 2, 100, 0, 1, 9, 0, 1}, 16);
    CMemoryDC dc(4, 1, RGB(1, 2, 3));
    SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 4, 1, 0, 0, 0, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
    EXPECT_EQ(dc.Pixels(), (std::vector<std::uint32_t>{Entry(3), Entry(3), Entry(kKeep), Entry(kKeep)}));
    CMemoryDC far(2, 1, RGB(1, 2, 3));
    StretchDIBits(far.GetSafeHdc(), 0, 0, 2, 1, 101, 0, 2, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(far.Pixels(), (std::vector<std::uint32_t>{Entry(kKeep), Entry(9)}));
}

// A picture of runs and literal stretches, mostly of 1 to 20 pixels, some up to 116, in a mixed
// order, as a paletted photograph encodes, with its pixels (memory row 0 first) and its codes.
struct MixedPicture {
    int width;
    int height;
    std::vector<int> pixels;
    std::vector<BYTE> data;
};

MixedPicture Mixed(int depth, int width, int height) {
    MixedPicture picture{width, height, {}, {}};
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    const auto byteOf = [depth](int high, int low) { return static_cast<BYTE>(depth == 8 ? high : high << 4 | low); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            const int wanted = next(4) == 0 ? 17 + static_cast<int>(next(100)) : 1 + static_cast<int>(next(20));
            const int length = std::min<int>(width - x, wanted);
            // The last code of a row may promise pixels beyond it, which are dropped.
            const int coded = length == width - x ? length + static_cast<int>(next(4)) : length;
            if (length >= 3 && next(2) == 0) {  // literal
                std::vector<int> run;
                for (int i = 0; i < coded; ++i) run.push_back(static_cast<int>(next(16)));
                picture.data.insert(picture.data.end(), {0, static_cast<BYTE>(coded)});
                std::size_t bytes = 0;
                for (int i = 0; i < coded; i += depth == 8 ? 1 : 2, ++bytes)
                    picture.data.push_back(byteOf(run[i], i + 1 < coded ? run[i + 1] : 0));
                if (bytes & 1) picture.data.push_back(0);
                picture.pixels.insert(picture.pixels.end(), run.begin(), run.begin() + length);
            } else {  // run; for 4 bits of two alternating values
                const int first = static_cast<int>(next(16));
                const int second = depth == 8 ? first : static_cast<int>(next(16));
                picture.data.insert(picture.data.end(), {static_cast<BYTE>(coded), byteOf(first, second)});
                for (int i = 0; i < length; ++i) picture.pixels.push_back(i % 2 == 0 ? first : second);
            }
            x += length;
        }
        picture.data.insert(picture.data.end(), {0, static_cast<BYTE>(y == height - 1 ? 1 : 0)});
    }
    return picture;
}

TEST(Rle, MixedRunsAndLiteralsDrawEveryPixel) {
    for (const int depth : {8, 4}) {
        const MixedPicture picture = Mixed(depth, 97, 16);
        const int w = picture.width;
        const int h = picture.height;
        BlockDib dib(w, h, depth, depth == 8 ? BI_RLE8 : BI_RLE4, Table16(), picture.data, 16);
        const auto source = [&](int x, int y) {  // surface coordinates of a 1:1 draw at 0, 0
            return Entry(picture.pixels[static_cast<std::size_t>(h - 1 - y) * w + x]);
        };
        // 1:1, and cut by the surface's left or right edge inside runs and literals.
        for (const int offset : {0, -7, -30, 13}) {
            CMemoryDC dc(w, h, RGB(1, 2, 3));
            SetDIBitsToDevice(dc.GetSafeHdc(), offset, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                              static_cast<UINT>(h), dib.Bits(), dib.Info(), DIB_RGB_COLORS);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int px = x - offset;
                    const std::uint32_t expected = px >= 0 && px < w ? source(px, y) : Entry(kKeep);
                    ASSERT_EQ(dc.Pixel(x, y), expected) << depth << " bits, drawn at " << offset << ", pixel " << x << "," << y;
                }
        }
        // Stretched to twice the width: every column twice.
        CMemoryDC wide(2 * w, h, RGB(1, 2, 3));
        StretchDIBits(wide.GetSafeHdc(), 0, 0, 2 * w, h, 0, 0, w, h, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 2 * w; ++x)
                ASSERT_EQ(wide.Pixel(x, y), source(x / 2, y)) << depth << " bits, stretched, pixel " << x << "," << y;
    }
}

TEST(Rle, WidePictureShrunkSamplesAcrossTheRow) {
    // A million pixels wide, in runs of 250 of value (block % 15) + 1, except one block skipped
    // by a delta; four surface columns sample it far apart from each other.
    constexpr int kWidth = 1000000;
    constexpr int kSkipped = 625000 / 250;
    std::vector<BYTE> data;
    for (int block = 0; block < kWidth / 250; ++block) {
        if (block == kSkipped)
            data.insert(data.end(), {0, 2, 250, 0});
        else
            data.insert(data.end(), {250, static_cast<BYTE>(block % 15 + 1)});
    }
    data.insert(data.end(), {0, 1});
    BlockDib dib(kWidth, 1, 8, BI_RLE8, Table16(), data, 16);
    CMemoryDC dc(4, 2, RGB(1, 2, 3));
    StretchDIBits(dc.GetSafeHdc(), 0, 0, 4, 2, 0, 0, kWidth, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    // Columns 125000, 375000, 625000 and 875000.
    const std::vector<std::uint32_t> row = {Entry(500 % 15 + 1), Entry(1500 % 15 + 1), Entry(kKeep),
                                            Entry(3500 % 15 + 1)};
    std::vector<std::uint32_t> expected = row;
    expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(dc.Pixels(), expected);
}

}  // namespace
