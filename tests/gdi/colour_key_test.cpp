// The colour-keyed stretch gives exactly what the mask pass (SRCAND) and the sprite pass
// (SRCPAINT) give when drawn literally from rewritten copies of the picture.
#include <gtest/gtest.h>

#include <vector>

#include "dib_fixture.h"
#include "platform/gdi/cdc.h"

namespace {

// A palette whose nearest black (entry 1) and nearest white (entry 3) are not pure.
HPALETTE MakeImpurePalette() {
    // Entry 1 lies at squared distance 608 from black and entry 3 at 650 from white, nearer than
    // the others. As neither is pure, the passes change even transparent pixels: red 0x5A AND 240
    // is 0x50, OR 12 is 0x5C. A shortcut that merely skipped those pixels would fail the
    // comparison.
    const Rgb colours[] = {{200, 30, 40}, {12, 8, 20}, {90, 160, 70}, {240, 250, 235}, {30, 60, 220}, {255, 0, 128}};
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 6);
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 6;
    // LOGPALETTE declares palPalEntry with one element, so the six entries are written through
    // their byte offset into storage sized for them.
    auto* entries = reinterpret_cast<PALETTEENTRY*>(storage.data() + offsetof(LOGPALETTE, palPalEntry));
    for (int i = 0; i < 6; ++i)
        entries[i] = {static_cast<BYTE>(colours[i].r), static_cast<BYTE>(colours[i].g), static_cast<BYTE>(colours[i].b), 0};
    return CreatePalette(logical);
}

// A 7 x 5 8-bit picture with an index table (DIB_PAL_COLORS) over the palette; pixel values
// 0..6, where 6 lies beyond the palette.
std::vector<BYTE> Pixels() {
    std::vector<BYTE> pixels;
    for (int y = 0; y < 5; ++y) {
        // 3 and 7 share no factor, so each row holds every value 0..6 once: row 0 is 0, 3, 6, 2,
        // 5, 1, 4. Transparent values 0, 2 and 6 thus occur in every row.
        for (int x = 0; x < 7; ++x) pixels.push_back(static_cast<BYTE>((x * 3 + y * 5) % 7));
        pixels.push_back(0);  // padding to 8 bytes
    }
    return pixels;
}

std::vector<BYTE> IndexTable() {
    std::vector<BYTE> table;
    // An entry is a 16-bit palette index, low byte first. Entry i names palette index i, so the
    // indices found for black and white can be stored directly as pixel values.
    for (int i = 0; i < 7; ++i) table.insert(table.end(), {static_cast<BYTE>(i), 0});
    return table;
}

struct Geometry {
    int xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight;
};

TEST(ColourKey, EqualsTheLiteralMaskAndSpritePasses) {
    HPALETTE palette = MakeImpurePalette();
    const UINT black = GetNearestPaletteIndex(palette, RGB(0, 0, 0));
    const UINT white = GetNearestPaletteIndex(palette, RGB(255, 255, 255));
    ASSERT_EQ(black, 1u);
    ASSERT_EQ(white, 3u);

    // The surfaces are 14 x 10, so a 16 x 11 destination runs over the right and bottom edges, and
    // negative origins clip at the left and top. The last source rectangle asks for columns 1..9
    // of a picture 7 wide.
    const Geometry geometries[] = {
        {0, 0, 7, 5, 0, 0, 7, 5},     {2, 1, 7, 5, 0, 0, 7, 5},    {0, 0, 16, 11, 0, 0, 7, 5},
        {-3, -2, 16, 11, 0, 0, 7, 5}, {1, 1, 4, 3, 0, 0, 7, 5},    {0, 0, 12, 9, 2, 1, 4, 3},
        {-5, 3, 20, 4, 1, 2, 9, 3},
    };
    const std::vector<BYTE> original = Pixels();
    // 300 does not fit in a byte, so no pixel matches and the whole picture is opaque; 6 makes the
    // pixels without a palette entry transparent.
    for (UINT transparent : {0u, 2u, 6u, 300u}) {
        // The passes' pictures, rewritten as the literal algorithm does.
        std::vector<BYTE> mask = original;
        std::vector<BYTE> sprite = original;
        for (std::size_t i = 0; i < original.size(); ++i) {
            if (i % 8 == 7) continue;  // padding
            mask[i] = static_cast<BYTE>(original[i] == transparent ? white : black);
            if (original[i] == transparent) sprite[i] = static_cast<BYTE>(black);
        }
        BlockDib picture(7, 5, 8, BI_RGB, IndexTable(), original, 7);
        BlockDib maskDib(7, 5, 8, BI_RGB, IndexTable(), mask, 7);
        BlockDib spriteDib(7, 5, 8, BI_RGB, IndexTable(), sprite, 7);

        for (const Geometry& g : geometries) {
            // A background with every bit pattern the AND and OR can meet.
            CMemoryDC literal(14, 10, RGB(0x5A, 0xC3, 0x96));
            CMemoryDC keyed(14, 10, RGB(0x5A, 0xC3, 0x96));
            for (CMemoryDC* dc : {&literal, &keyed}) {
                // DIB_PAL_COLORS looks indices up in the palette selected into the context, so
                // both contexts need the same one.
                SelectPalette(dc->GetSafeHdc(), palette, FALSE);
                CBrush brush(RGB(0x0F, 0xF0, 0x33));
                dc->SelectObject(&brush);
                dc->Rectangle(3, 2, 11, 8);
                // The brush is destroyed at the end of this loop pass, so it must be deselected
                // first.
                dc->SelectObject(nullptr);
            }
            // The mask has to go first: AND with the near-black clears most bits under opaque
            // pixels, then OR adds the sprite. In the other order the AND would wipe out the
            // sprite's colours.
            StretchDIBits(literal.GetSafeHdc(), g.xDest, g.yDest, g.destWidth, g.destHeight, g.xSrc, g.ySrc,
                          g.srcWidth, g.srcHeight, maskDib.Bits(), maskDib.Info(), DIB_PAL_COLORS, SRCAND);
            StretchDIBits(literal.GetSafeHdc(), g.xDest, g.yDest, g.destWidth, g.destHeight, g.xSrc, g.ySrc,
                          g.srcWidth, g.srcHeight, spriteDib.Bits(), spriteDib.Info(), DIB_PAL_COLORS, SRCPAINT);
            // The expected result is the full source height even when the drawing is clipped: 3
            // for the last geometry.
            EXPECT_EQ(StretchDIBitsColourKey(keyed.GetSafeHdc(), g.xDest, g.yDest, g.destWidth, g.destHeight, g.xSrc,
                                            g.ySrc, g.srcWidth, g.srcHeight, picture.Bits(), picture.Info(),
                                            DIB_PAL_COLORS, transparent, white, black),
                      g.srcHeight);
            EXPECT_EQ(keyed.Pixels(), literal.Pixels())
                << "transparent " << transparent << " dest " << g.xDest << "," << g.yDest << " " << g.destWidth << "x"
                << g.destHeight;
            SelectPalette(literal.GetSafeHdc(), nullptr, FALSE);
            SelectPalette(keyed.GetSafeHdc(), nullptr, FALSE);
        }
        // The picture itself is only read.
        EXPECT_EQ(std::vector<BYTE>(picture.Bits(), picture.Bits() + original.size()), original);
    }
    DeleteObject(palette);
}

TEST(ColourKey, TransparentPixelsKeepTheSurface) {
    // Entry 0 pure white, entry 1 pure black, entry 2 red: transparent 2 over a grey surface.
    BlockDib dib(3, 1, 8, BI_RGB, RgbTable({{255, 255, 255}, {0, 0, 0}, {255, 0, 0}}), {2, 0, 2, 0}, 3);
    CMemoryDC dc(3, 1, RGB(100, 110, 120));
    // With pure colours the passes are neutral for transparent pixels: 100 AND 255 is 100, OR 0 is
    // 100. The middle pixel is opaque: 100 AND 0 is 0, OR 255 is 255.
    StretchDIBitsColourKey(dc.GetSafeHdc(), 0, 0, 3, 1, 0, 0, 3, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, 2, 0, 1);
    EXPECT_EQ(dc.Pixel(0, 0), Px(100, 110, 120));
    EXPECT_EQ(dc.Pixel(1, 0), Px(255, 255, 255));
    EXPECT_EQ(dc.Pixel(2, 0), Px(100, 110, 120));
}

// 24-bit pixels hold colours, so there is no index to compare with the transparent one; the call
// must return 0 and leave the surface as it was.
TEST(ColourKey, RefusesPicturesWithoutIndices) {
    BlockDib dib(1, 1, 24, BI_RGB, {}, {1, 2, 3, 0});
    CMemoryDC dc(1, 1, RGB(9, 9, 9));
    EXPECT_EQ(StretchDIBitsColourKey(dc.GetSafeHdc(), 0, 0, 1, 1, 0, 0, 1, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                                    0, 0, 1),
              0);
    EXPECT_EQ(dc.Pixel(0, 0), Px(9, 9, 9));
}

}  // namespace
