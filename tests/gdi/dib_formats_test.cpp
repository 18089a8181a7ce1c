// One small hand-made DIB per depth and compression, drawn 1:1 and stretched twofold, compared
// pixel by pixel with colours worked out by hand from the bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dib_fixture.h"
#include "platform/gdi/cdc.h"

namespace {

constexpr COLORREF kBackground = RGB(1, 2, 3);
constexpr std::uint32_t kKeep = 0;  // expected: the surface keeps its background

// Eight colours for the indexed cases.
const std::vector<BYTE> kTable8 = RgbTable({{0, 0, 0},
                                            {255, 0, 0},
                                            {0, 255, 0},
                                            {0, 0, 255},
                                            {255, 255, 0},
                                            {0, 255, 255},
                                            {255, 0, 255},
                                            {128, 64, 32}});
constexpr std::uint32_t K0 = Px(0, 0, 0), K1 = Px(255, 0, 0), K2 = Px(0, 255, 0), K3 = Px(0, 0, 255),
                        K5 = Px(0, 255, 255), K7 = Px(128, 64, 32);

struct FormatCase {
    std::string name;
    int bitsPerPixel;
    DWORD compression;
    std::vector<BYTE> table;   // colour table or masks
    DWORD colorsUsed;
    std::vector<BYTE> pixels;  // memory rows, bottom row first
    std::vector<std::uint32_t> expected;  // 4 x 2, top row first
};

const FormatCase kCases[] = {
    {"Indexed1", 1, BI_RGB, RgbTable({{10, 20, 30}, {200, 100, 50}}), 2,
     {0xA0, 0, 0, 0,    // bottom row: 1 0 1 0
      0x60, 0, 0, 0},   // top row:    0 1 1 0
     {Px(10, 20, 30), Px(200, 100, 50), Px(200, 100, 50), Px(10, 20, 30),
      Px(200, 100, 50), Px(10, 20, 30), Px(200, 100, 50), Px(10, 20, 30)}},
    {"Indexed4", 4, BI_RGB, RgbTable({{1, 2, 3}, {40, 50, 60}, {250, 0, 125}}), 3,
     {0x01, 0x20, 0, 0,   // bottom: 0 1 2 0
      0x22, 0x10, 0, 0},  // top:    2 2 1 0
     {Px(250, 0, 125), Px(250, 0, 125), Px(40, 50, 60), Px(1, 2, 3),
      Px(1, 2, 3), Px(40, 50, 60), Px(250, 0, 125), Px(1, 2, 3)}},
    {"Indexed8", 8, BI_RGB, kTable8, 8,
     {0, 1, 2, 3,      // bottom
      7, 200, 5, 0},   // top; 200 lies beyond the 8-entry table and draws black
     {K7, K0, K5, K0, K0, K1, K2, K3}},
    {"Rgb16Is555", 16, BI_RGB, {}, 0,
     {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42,   // bottom: 0x7C00 0x03E0 0x001F 0x4210
      0x00, 0x00, 0xFF, 0x7F, 0x21, 0x04, 0x00, 0x80},  // top: 0x0000 0x7FFF 0x0421 0x8000
     // 16 of 31 is round(16 * 255 / 31) = 132, 1 of 31 is round(8.23) = 8; the top bit is unused.
     {Px(0, 0, 0), Px(255, 255, 255), Px(8, 8, 8), Px(0, 0, 0),
      Px(255, 0, 0), Px(0, 255, 0), Px(0, 0, 255), Px(132, 132, 132)}},
    {"Bitfields16As565", 16, BI_BITFIELDS, Masks(0xF800, 0x07E0, 0x001F), 0,
     {0x00, 0xF8, 0xE0, 0x07, 0x21, 0x08, 0xFF, 0xFF,   // bottom: 0xF800 0x07E0 0x0821 0xFFFF
      0x10, 0x84, 0x1F, 0x00, 0x00, 0x00, 0xFF, 0x07},  // top: 0x8410 0x001F 0x0000 0x07FF
     // 0x0821: 1/31 -> 8, 1/63 -> round(4.05) = 4; 0x8410: 16/31 -> 132, 32/63 -> round(129.52) = 130.
     {Px(132, 130, 132), Px(0, 0, 255), Px(0, 0, 0), Px(0, 255, 255),
      Px(255, 0, 0), Px(0, 255, 0), Px(8, 4, 8), Px(255, 255, 255)}},
    {"Rgb24", 24, BI_RGB, {}, 0,
     {1, 2, 3, 0, 0, 255, 255, 0, 0, 9, 8, 7,         // bottom, blue-green-red
      50, 60, 70, 0, 0, 0, 255, 255, 255, 0, 128, 0},  // top
     {Px(70, 60, 50), Px(0, 0, 0), Px(255, 255, 255), Px(0, 128, 0),
      Px(3, 2, 1), Px(255, 0, 0), Px(0, 0, 255), Px(7, 8, 9)}},
    {"Rgb32", 32, BI_RGB, {}, 0,
     {1, 2, 3, 0xAB, 0, 0, 255, 0xAB, 255, 0, 0, 0xAB, 9, 8, 7, 0xAB,  // the fourth byte is unused
      50, 60, 70, 0, 0, 0, 0, 0, 255, 255, 255, 0xFF, 0, 128, 0, 1},
     {Px(70, 60, 50), Px(0, 0, 0), Px(255, 255, 255), Px(0, 128, 0),
      Px(3, 2, 1), Px(255, 0, 0), Px(0, 0, 255), Px(7, 8, 9)}},
    {"Bitfields32Standard", 32, BI_BITFIELDS, Masks(0x00FF0000, 0x0000FF00, 0x000000FF), 0,
     {1, 2, 3, 0xAB, 0, 0, 255, 0xAB, 255, 0, 0, 0xAB, 9, 8, 7, 0xAB,
      50, 60, 70, 0, 0, 0, 0, 0, 255, 255, 255, 0xFF, 0, 128, 0, 1},
     {Px(70, 60, 50), Px(0, 0, 0), Px(255, 255, 255), Px(0, 128, 0),
      Px(3, 2, 1), Px(255, 0, 0), Px(0, 0, 255), Px(7, 8, 9)}},
    {"Bitfields32Swapped", 32, BI_BITFIELDS, Masks(0x000000FF, 0x0000FF00, 0x00FF0000), 0,
     {1, 2, 3, 0xAB, 0, 0, 255, 0xAB, 255, 0, 0, 0xAB, 9, 8, 7, 0xAB,
      50, 60, 70, 0, 0, 0, 0, 0, 255, 255, 255, 0xFF, 0, 128, 0, 1},
     {Px(50, 60, 70), Px(0, 0, 0), Px(255, 255, 255), Px(0, 128, 0),
      Px(1, 2, 3), Px(0, 0, 255), Px(255, 0, 0), Px(9, 8, 7)}},
    {"Bitfields32TenBits", 32, BI_BITFIELDS, Masks(0x3FF00000, 0x000FFC00, 0x000003FF), 0,
     // bottom: r1023 g512 b0 = 0x3FF80000; r3 g1023 b1022 = 0x003FFFFE; b3 = 0x3; b1 = 0x1
     {0x00, 0x00, 0xF8, 0x3F, 0xFE, 0xFF, 0x3F, 0x00, 0x03, 0, 0, 0, 0x01, 0, 0, 0,
      // top: all ones = 0x3FFFFFFF; nothing; r512 = 0x20000000; g1 = 0x400
      0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x20, 0x00, 0x04, 0x00, 0x00},
     // 512/1023 -> round(127.62) = 128; 3 -> round(0.75) = 1; 1022 -> round(254.75) = 255; 1 -> 0.
     {Px(255, 255, 255), Px(0, 0, 0), Px(128, 0, 0), Px(0, 0, 0),
      Px(255, 128, 0), Px(1, 255, 255), Px(0, 0, 1), Px(0, 0, 0)}},
    {"Rle8", 8, BI_RLE8, kTable8, 8,
     {3, 1, 1, 2, 0, 0,        // bottom: three of 1, one of 2, end of line
      0, 4, 3, 2, 1, 0,        // top: four literal pixels 3 2 1 0
      0, 1},                   // end of bitmap
     {K3, K2, K1, K0, K1, K1, K1, K2}},
    {"Rle4", 4, BI_RLE4, kTable8, 8,
     {4, 0x12, 0, 0,           // bottom: 1 2 1 2, end of line
      0, 3, 0x30, 0x50,        // top: three literal nibbles 3 0 5 (two bytes, already even)
      1, 0x70,                 // one pixel of 7
      0, 1},
     {K3, K0, K5, K7, K1, K2, K1, K2}},
    {"Rle8Untouched", 8, BI_RLE8, kTable8, 8,
     {2, 7, 0, 2, 1, 1,        // bottom: two of 7, then a delta right 1 and up 1
      1, 5, 0, 1},             // top at x 3: one of 5, end of bitmap
     {kKeep, kKeep, kKeep, K5, K7, K7, kKeep, kKeep}},
};

class DibFormat : public ::testing::TestWithParam<FormatCase> {};

std::uint32_t Expect(const FormatCase& c, int x, int y) {
    const std::uint32_t value = c.expected[static_cast<std::size_t>(y) * 4 + x];
    return value == kKeep ? Px(1, 2, 3) : value;
}

TEST_P(DibFormat, OneToOneMatchesTheBytes) {
    const FormatCase& c = GetParam();
    BlockDib dib(4, 2, c.bitsPerPixel, c.compression, c.table, c.pixels, c.colorsUsed);
    CMemoryDC dc(6, 4, kBackground);
    ASSERT_EQ(SetDIBitsToDevice(dc.GetSafeHdc(), 1, 1, 4, 2, 0, 0, 0, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS), 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(dc.Pixel(x, y), inside ? Expect(c, x - 1, y - 1) : Px(1, 2, 3)) << x << "," << y;
        }
    }
    // StretchDIBits at equal sizes is the same draw.
    CMemoryDC same(6, 4, kBackground);
    ASSERT_EQ(StretchDIBits(same.GetSafeHdc(), 1, 1, 4, 2, 0, 0, 4, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    EXPECT_EQ(same.Pixels(), dc.Pixels());
}

TEST_P(DibFormat, StretchedTwofoldRepeatsEveryPixel) {
    const FormatCase& c = GetParam();
    BlockDib dib(4, 2, c.bitsPerPixel, c.compression, c.table, c.pixels, c.colorsUsed);
    CMemoryDC dc(8, 4, kBackground);
    ASSERT_EQ(StretchDIBits(dc.GetSafeHdc(), 0, 0, 8, 4, 0, 0, 4, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dc.Pixel(x, y), Expect(c, x / 2, y / 2)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, DibFormat, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
