// Solid brushes and Rectangle: brush interior, one-pixel black outline, right and bottom
// exclusive, clipped to the surface.
#include <gtest/gtest.h>

#include <string>

#include "dib_fixture.h"
#include "platform/gdi/cdc.h"

namespace {

constexpr std::uint32_t kWhite = Px(255, 255, 255);
constexpr std::uint32_t kBlack = Px(0, 0, 0);

// The surface as rows of characters: '.' background, '#' black, 'o' the given fill.
std::string Picture(const CMemoryDC& dc, std::uint32_t fill) {
    std::string text;
    for (int y = 0; y < dc.Height(); ++y) {
        for (int x = 0; x < dc.Width(); ++x) {
            const std::uint32_t p = dc.Pixel(x, y);
            text += p == kBlack ? '#' : p == fill ? 'o' : p == kWhite ? '.' : '?';
        }
        text += '\n';
    }
    return text;
}

TEST(Rectangle, OutlineAndInteriorWithRightAndBottomExclusive) {
    CMemoryDC dc(6, 5);
    CBrush brush(RGB(10, 200, 30));
    dc.SelectObject(&brush);
    ASSERT_TRUE(dc.Rectangle(1, 1, 5, 4));
    EXPECT_EQ(Picture(dc, Px(10, 200, 30)),
              "......\n"
              ".####.\n"
              ".#oo#.\n"
              ".####.\n"
              "......\n");
}

TEST(Rectangle, ClippedAtEveryEdge) {
    CMemoryDC dc(4, 3);
    CBrush brush(RGB(1, 2, 3));
    dc.SelectObject(&brush);
    dc.Rectangle(-1, -1, 5, 4);  // every outline side lies just outside the surface
    EXPECT_EQ(Picture(dc, Px(1, 2, 3)),
              "oooo\n"
              "oooo\n"
              "oooo\n");
    dc.Rectangle(-5, -5, 2, 2);  // only the right and bottom sides show
    EXPECT_EQ(Picture(dc, Px(1, 2, 3)),
              "o#oo\n"
              "##oo\n"
              "oooo\n");
}

TEST(Rectangle, SwappedCornersAreNormalisedAndEmptyDrawsNothing) {
    CMemoryDC dc(4, 4);
    CBrush brush(RGB(1, 2, 3));
    dc.SelectObject(&brush);
    dc.Rectangle(3, 3, 0, 0);
    dc.Rectangle(2, 0, 2, 4);  // zero width
    EXPECT_EQ(Picture(dc, Px(1, 2, 3)),
              "###.\n"
              "#o#.\n"
              "###.\n"
              "....\n");
}

TEST(Rectangle, DefaultBrushIsWhiteAndDeletedBrushFallsBack) {
    CMemoryDC dc(3, 3, RGB(7, 7, 7));
    HDC hdc = dc.GetSafeHdc();
    Rectangle(hdc, 0, 0, 3, 3);
    EXPECT_EQ(dc.Pixel(1, 1), kWhite);

    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_NE(SelectObject(hdc, red), nullptr);  // the initial white brush
    EXPECT_EQ(SelectObject(hdc, red), red);
    Rectangle(hdc, 0, 0, 3, 3);
    EXPECT_EQ(dc.Pixel(1, 1), Px(255, 0, 0));
    ASSERT_TRUE(DeleteObject(red));
    Rectangle(hdc, 0, 0, 3, 3);
    EXPECT_EQ(dc.Pixel(1, 1), kWhite);
}

}  // namespace
