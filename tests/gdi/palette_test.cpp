// Logical palettes, palette selection, and the fall-back when a selected object is deleted.
#include <gtest/gtest.h>

#include <vector>

#include "dib_fixture.h"
#include "platform/gdi/cdc.h"

namespace {

// A palette made through a LOGPALETTE, as the image model makes them.
HPALETTE MakePalette(std::initializer_list<Rgb> colours) {
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colours.size());
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(colours.size());
    auto* entry = reinterpret_cast<PALETTEENTRY*>(storage.data() + offsetof(LOGPALETTE, palPalEntry));
    for (const Rgb& c : colours) *entry++ = {static_cast<BYTE>(c.r), static_cast<BYTE>(c.g), static_cast<BYTE>(c.b), 0};
    return CreatePalette(logical);
}

TEST(Palette, NearestIndexIsLeastSquaredDistanceFirstOfEquals) {
    HPALETTE palette = MakePalette({{10, 10, 10}, {250, 240, 245}, {0, 0, 20}, {20, 0, 0}, {200, 200, 200}});
    ASSERT_NE(palette, nullptr);
    struct Case {
        COLORREF colour;
        UINT expected;
    } cases[] = {
        {RGB(0, 0, 0), 0},        // 300 to entry 0, 400 to entries 2 and 3
        {RGB(255, 255, 255), 1},  // 25 + 225 + 100 = 350 to entry 1, 3 * 55 * 55 to entry 4
        {RGB(10, 0, 10), 0},      // 100 to entry 0, 200 to entries 2 and 3
        {RGB(10, 0, 0), 3},       // 100 to entry 3, 200 to entry 0, 500 to entry 2
        {RGB(200, 200, 201), 4},  // 1 to entry 4
    };
    for (const Case& c : cases) EXPECT_EQ(GetNearestPaletteIndex(palette, c.colour), c.expected) << c.colour;
    EXPECT_TRUE(DeleteObject(palette));

    // Equal distances (200 each): the first entry wins, in either order.
    HPALETTE tie = MakePalette({{0, 0, 20}, {20, 0, 0}});
    HPALETTE tieReversed = MakePalette({{20, 0, 0}, {0, 0, 20}});
    EXPECT_EQ(GetNearestPaletteIndex(tie, RGB(10, 0, 10)), 0u);
    EXPECT_EQ(GetNearestPaletteIndex(tieReversed, RGB(10, 0, 10)), 0u);
    EXPECT_TRUE(DeleteObject(tie));
    EXPECT_TRUE(DeleteObject(tieReversed));

    EXPECT_EQ(GetNearestPaletteIndex(nullptr, RGB(1, 2, 3)), CLR_INVALID);
}

TEST(Palette, CreateRefusesNullAndEmpty) {
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    LOGPALETTE empty{0x300, 0, {{0, 0, 0, 0}}};
    EXPECT_EQ(CreatePalette(&empty), nullptr);
}

TEST(Palette, EntriesAreCopiedAndReadBack) {
    HPALETTE palette = MakePalette({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
    PALETTEENTRY out[4] = {};
    EXPECT_EQ(GetPaletteEntries(palette, 1, 4, out), 2u);
    EXPECT_EQ(out[0].peRed, 4);
    EXPECT_EQ(out[1].peBlue, 9);
    EXPECT_EQ(GetPaletteEntries(palette, 3, 1, out), 0u);
    DeleteObject(palette);
}

TEST(Palette, DefaultPaletteHoldsTheTwentyStaticColours) {
    HPALETTE stock = GetStockDefaultPalette();
    ASSERT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
    PALETTEENTRY first{};
    PALETTEENTRY last{};
    GetPaletteEntries(stock, 0, 1, &first);
    GetPaletteEntries(stock, 19, 1, &last);
    EXPECT_EQ(RGB(first.peRed, first.peGreen, first.peBlue), RGB(0, 0, 0));
    EXPECT_EQ(RGB(last.peRed, last.peGreen, last.peBlue), RGB(255, 255, 255));
    EXPECT_FALSE(DeleteObject(stock));  // stock objects stay
    EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
}

TEST(Palette, DeleteTwiceOrUnknownIsRefused) {
    HPALETTE palette = MakePalette({{1, 2, 3}});
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_FALSE(DeleteObject(palette));
    PaletteObject notMade;
    EXPECT_FALSE(DeleteObject(&notMade));
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(Palette, SelectReturnsPreviousAndRealizeCountsEntries) {
    CMemoryDC dc(2, 2);
    HDC hdc = dc.GetSafeHdc();
    HPALETTE palette = MakePalette({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    EXPECT_EQ(RealizePalette(hdc), 20u);
    EXPECT_EQ(SelectPalette(hdc, palette, FALSE), GetStockDefaultPalette());
    EXPECT_EQ(RealizePalette(hdc), 3u);
    EXPECT_EQ(SelectPalette(hdc, nullptr, FALSE), palette);
    EXPECT_EQ(RealizePalette(hdc), 20u);
    DeleteObject(palette);
}

// An 8-bit DIB whose colour table holds palette indices draws through the selected palette;
// deleting that palette while selected puts the default palette back in its place.
TEST(Palette, DeletingTheSelectedPaletteFallsBackToTheDefault) {
    CMemoryDC dc(3, 1, RGB(9, 9, 9));
    HDC hdc = dc.GetSafeHdc();
    HPALETTE palette = MakePalette({{200, 0, 0}, {0, 200, 0}, {0, 0, 200}});
    SelectPalette(hdc, palette, FALSE);
    // Index table: pixel 0 -> palette 2, pixel 1 -> palette 0, pixel 2 -> palette 1.
    const std::vector<BYTE> indices = {2, 0, 0, 0, 1, 0};
    BlockDib dib(3, 1, 8, BI_RGB, indices, {0, 1, 2, 0}, 3);
    ASSERT_EQ(SetDIBitsToDevice(hdc, 0, 0, 3, 1, 0, 0, 0, 1, dib.Bits(), dib.Info(), DIB_PAL_COLORS), 1);
    EXPECT_EQ(dc.Pixel(0, 0), Px(0, 0, 200));
    EXPECT_EQ(dc.Pixel(1, 0), Px(200, 0, 0));
    EXPECT_EQ(dc.Pixel(2, 0), Px(0, 200, 0));

    ASSERT_TRUE(DeleteObject(palette));
    ASSERT_EQ(RealizePalette(hdc), 20u);
    SetDIBitsToDevice(hdc, 0, 0, 3, 1, 0, 0, 0, 1, dib.Bits(), dib.Info(), DIB_PAL_COLORS);
    // Default entries 2, 0 and 1: dark green, black, dark red.
    EXPECT_EQ(dc.Pixel(0, 0), Px(0, 128, 0));
    EXPECT_EQ(dc.Pixel(1, 0), Px(0, 0, 0));
    EXPECT_EQ(dc.Pixel(2, 0), Px(128, 0, 0));
}

TEST(Palette, StretchModeIsKept) {
    CMemoryDC dc(1, 1);
    HDC hdc = dc.GetSafeHdc();
    EXPECT_EQ(GetStretchBltMode(hdc), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(hdc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(hdc), COLORONCOLOR);
    EXPECT_EQ(SetStretchBltMode(hdc, 0), 0);
    EXPECT_EQ(SetStretchBltMode(hdc, 99), 0);
    EXPECT_EQ(GetStretchBltMode(hdc), COLORONCOLOR);
}

}  // namespace
