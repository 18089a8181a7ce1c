// Stretched drawing with a transparent index: the surface must equal the literal mask pass
// (SRCAND, transparent pixels as the palette's nearest white, others as its nearest black)
// followed by the sprite pass (SRCPAINT, transparent pixels as nearest black), and the
// picture's pixels must be unchanged afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "image/image_impl.h"

namespace {

// Checks StretchDraw by drawing the same picture on two equal memory surfaces, once through
// StretchDraw and once through plain StretchDIBits calls, and comparing all their pixels.
// TestImage only opens the transparent index to the tests. For 8-bit pictures the expected surface
// comes from LiteralPasses, which rewrites the picture itself and restores it before StretchDraw
// runs; for 4-bit ones it comes from separate mask and sprite pictures. The last two tests expect
// one opaque copy, because true-colour pixels or a missing palette leave nothing to key on. Where
// a palette is used, it is selected into both surfaces before drawing.
class TestImage : public CImageImpl {
public:
    void SetTransparentIndex(int index) { transparentIndex = index; }
};

// A size of -1 asks for the default. For the source that is what remains after the offset, for the
// destination the whole picture size, even when the source starts further in.
struct Geometry {
    int xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight;
};

// The two passes exactly as written, on the picture's own pixels through its accessors.
void LiteralPasses(TestImage& image, CMemoryDC& dc, const Geometry& g) {
    const int transparent = image.GetTransparentIndex();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // The last entry of kGeometries, with ySrc 2 and height -1 on a 6-row picture, gives 6 - 2 = 4
    // source rows. The destination default below ignores the offsets.
    const int srcWidth = g.srcWidth == -1 ? width - g.xSrc : g.srcWidth;
    const int srcHeight = g.srcHeight == -1 ? height - g.ySrc : g.srcHeight;
    const int destWidth = g.destWidth == -1 ? width : g.destWidth;
    const int destHeight = g.destHeight == -1 ? height : g.destHeight;
    const UINT black = image.GetPalette()->GetNearestIndex(0, 0, 0);
    const UINT white = image.GetPalette()->GetNearestIndex(255, 255, 255);
    // The indices are kept outside the picture because the mask pass overwrites each pixel, and
    // both the sprite and the final restore need the original values.
    std::vector<int> saved(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            saved[static_cast<std::size_t>(y) * width + x] = image.GetPixelIndex(x, y);
            // The comparison reads the old index before the write replaces it. White under SRCAND
            // keeps most bits of the surface, black clears most of them to make room for the
            // sprite.
            image.SetPixelIndex(x, y, static_cast<BYTE>(image.GetPixelIndex(x, y) == transparent ? white : black));
        }
    }
    const auto* info = reinterpret_cast<const BITMAPINFO*>(image.GetDib());
    // DIB_PAL_COLORS takes the colour table as indices into the palette selected in the surface,
    // so the caller must have selected the picture's palette first.
    StretchDIBits(dc.GetSafeHdc(), g.xDest, g.yDest, destWidth, destHeight, g.xSrc, g.ySrc, srcWidth, srcHeight,
                  image.GetBits(), info, DIB_PAL_COLORS, SRCAND);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixelIndex(x, y, static_cast<BYTE>(saved[static_cast<std::size_t>(y) * width + x]));
            // The original index has just been put back, so this test sees the picture's own value
            // and not the mask's. Opaque pixels keep that value for the sprite.
            if (image.GetPixelIndex(x, y) == transparent) image.SetPixelIndex(x, y, static_cast<BYTE>(black));
        }
    }
    // Neither key colour is pure, so the background shifts slightly under transparent pixels. A
    // surface pixel (C3, 5A, F0) AND white (EB, FA, F0) stays (C3, 5A, F0), and OR black (14, 0A,
    // 0F) makes it (D7, 5A, FF). An implementation that simply skipped transparent pixels would
    // fail the comparison.
    StretchDIBits(dc.GetSafeHdc(), g.xDest, g.yDest, destWidth, destHeight, g.xSrc, g.ySrc, srcWidth, srcHeight,
                  image.GetBits(), info, DIB_PAL_COLORS, SRCPAINT);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelIndex(x, y, static_cast<BYTE>(saved[static_cast<std::size_t>(y) * width + x]));
}

// A 9 x 6 8-bit picture over a palette whose nearest black and white are not pure and
// whose entries 1 and 4 are equally near to black (the first one wins). Pixel values run
// to 9, beyond the 8-entry palette.
void MakePicture(TestImage& image, int bitsPerPixel) {
    image.Create(9, 6, bitsPerPixel, -1);
    const BYTE red[8] = {200, 20, 90, 235, 20, 255, 30, 140};
    const BYTE green[8] = {30, 10, 160, 250, 10, 0, 60, 140};
    const BYTE blue[8] = {40, 15, 70, 240, 15, 128, 220, 10};
    image.SetPalette(8, red, green, blue);
    // At 8 bits the values run from 0 to 9, so 8 and 9 have no palette entry. At 4 bits the
    // modulus is 16, which keeps each value within a nibble.
    const int values = bitsPerPixel == 8 ? 10 : (1 << bitsPerPixel);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) image.SetPixelIndex(x, y, static_cast<BYTE>((x * 4 + y * 3) % values));
}

// Takes whole rows with their padding: at 8 bits a 9-pixel row occupies 12 bytes, so a stray write
// into the last 3 is noticed as well.
std::vector<BYTE> PixelBytes(const CImageImpl& image) {
    return std::vector<BYTE>(image.GetBits(), image.GetBits() + image.GetRowBytes() * image.GetHeight());
}

// Gives the surface a second colour inside a border, so the raster operations meet two different
// backgrounds. The brush is a local object and is deselected before it goes out of scope.
void PaintBackground(CMemoryDC& dc) {
    CBrush brush(RGB(0x3C, 0xA5, 0x0F));
    dc.SelectObject(&brush);
    dc.Rectangle(2, 1, 15, 10);
    dc.SelectObject(nullptr);
}

// Covers drawing at size, enlarging, shrinking, parts of the source, and clipping. The fourth
// entry spans -4 to 21 across and -3 to 14 down, so it runs over all four edges of the 16 x 12
// surface.
const Geometry kGeometries[] = {
    {0, 0, -1, -1, 0, 0, -1, -1},   {3, 2, -1, -1, 0, 0, -1, -1},   {0, 0, 20, 14, 0, 0, -1, -1},
    {-4, -3, 25, 17, 0, 0, -1, -1}, {1, 1, 5, 4, 0, 0, -1, -1},     {0, 0, 18, 12, 2, 1, 5, 4},
    {5, 6, 30, 9, 3, 0, -1, -1},    {0, 0, 7, 7, 0, 2, -1, -1},
};

TEST(TransparentStretchDraw, EqualsTheLiteralPassesAndLeavesThePixels) {
    // 1 and 3 are the indices used as black and white themselves, 9 occurs in the picture but lies
    // beyond the palette, and 200 occurs nowhere, so every pixel is then opaque.
    for (int transparent : {0, 1, 3, 9, 200}) {
        TestImage image;
        MakePicture(image, 8);
        ASSERT_EQ(image.GetPalette()->GetNearestIndex(0, 0, 0), 1u);  // not pure black
        ASSERT_EQ(image.GetPalette()->GetNearestIndex(255, 255, 255), 3u);  // not pure white
        image.SetTransparentIndex(transparent);
        const std::vector<BYTE> before = PixelBytes(image);
        for (const Geometry& g : kGeometries) {
            CMemoryDC literal(16, 12, RGB(0xC3, 0x5A, 0xF0));
            CMemoryDC drawn(16, 12, RGB(0xC3, 0x5A, 0xF0));
            PaintBackground(literal);
            PaintBackground(drawn);
            literal.SelectPalette(image.GetPalette(), FALSE);
            drawn.SelectPalette(image.GetPalette(), FALSE);
            LiteralPasses(image, literal, g);
            // StretchDraw reads the same picture next, so a failed restore must stop the test here
            // instead of showing up as a drawing difference.
            ASSERT_EQ(PixelBytes(image), before);
            ASSERT_TRUE(image.StretchDraw(&drawn, g.xDest, g.yDest, g.destWidth, g.destHeight, g.xSrc, g.ySrc,
                                          g.srcWidth, g.srcHeight));
            EXPECT_EQ(drawn.Pixels(), literal.Pixels())
                << "transparent " << transparent << " dest " << g.xDest << "," << g.yDest << " " << g.destWidth
                << "x" << g.destHeight << " src " << g.xSrc << "," << g.ySrc;
            EXPECT_EQ(PixelBytes(image), before);
            literal.SelectPalette(nullptr, FALSE);
            drawn.SelectPalette(nullptr, FALSE);
        }
    }
}

// Pixel x of memory row y of a 4-bit picture (the high nibble comes first).
int Nibble(const CImageImpl& image, int x, int y) {
    const BYTE byte = image.GetBits()[y * image.GetRowBytes() + x / 2];
    return (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
}

// The other half of the byte is kept: with 0xA7, setting x = 2 to 5 gives 0x57 and setting x = 3
// to 5 gives 0xA5. The value must be 0 to 15, since a larger one would spill into the neighbour
// when x is odd.
void SetNibble(CImageImpl& image, int x, int y, int value) {
    BYTE& byte = image.GetBits()[y * image.GetRowBytes() + x / 2];
    byte = static_cast<BYTE>((x % 2 == 0) ? ((byte & 0x0F) | (value << 4)) : ((byte & 0xF0) | value));
}

// Four-bit pictures are keyed pixel by pixel: the same as mask and sprite pictures rewritten
// one pixel (not one byte) at a time.
TEST(TransparentStretchDraw, FourBitPicturesAreKeyedPerPixelAndRestored) {
    TestImage image;
    MakePicture(image, 4);
    const int transparent = 5;
    image.SetTransparentIndex(transparent);
    const int black = static_cast<int>(image.GetPalette()->GetNearestIndex(0, 0, 0));
    const int white = static_cast<int>(image.GetPalette()->GetNearestIndex(255, 255, 255));
    TestImage mask;
    TestImage sprite;
    // Both start as copies of the picture. The mask is then rewritten at every pixel, while the
    // sprite changes only where the picture is transparent.
    MakePicture(mask, 4);
    MakePicture(sprite, 4);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 9; ++x) {
            // The picture is read and both copies are written by memory row, so the three agree
            // whichever way up the rows are stored.
            const bool isTransparent = Nibble(image, x, y) == transparent;
            SetNibble(mask, x, y, isTransparent ? white : black);
            if (isTransparent) SetNibble(sprite, x, y, black);
        }
    }
    const std::vector<BYTE> before = PixelBytes(image);
    for (const Geometry& g : kGeometries) {
        CMemoryDC literal(16, 12, RGB(0xC3, 0x5A, 0xF0));
        CMemoryDC drawn(16, 12, RGB(0xC3, 0x5A, 0xF0));
        literal.SelectPalette(image.GetPalette(), FALSE);
        drawn.SelectPalette(image.GetPalette(), FALSE);
        const int destWidth = g.destWidth == -1 ? 9 : g.destWidth;
        const int destHeight = g.destHeight == -1 ? 6 : g.destHeight;
        const int srcWidth = g.srcWidth == -1 ? 9 - g.xSrc : g.srcWidth;
        const int srcHeight = g.srcHeight == -1 ? 6 - g.ySrc : g.srcHeight;
        StretchDIBits(literal.GetSafeHdc(), g.xDest, g.yDest, destWidth, destHeight, g.xSrc, g.ySrc, srcWidth,
                      srcHeight, mask.GetBits(), reinterpret_cast<const BITMAPINFO*>(mask.GetDib()), DIB_PAL_COLORS,
                      SRCAND);
        StretchDIBits(literal.GetSafeHdc(), g.xDest, g.yDest, destWidth, destHeight, g.xSrc, g.ySrc, srcWidth,
                      srcHeight, sprite.GetBits(), reinterpret_cast<const BITMAPINFO*>(sprite.GetDib()),
                      DIB_PAL_COLORS, SRCPAINT);
        ASSERT_TRUE(image.StretchDraw(&drawn, g.xDest, g.yDest, g.destWidth, g.destHeight, g.xSrc, g.ySrc,
                                      g.srcWidth, g.srcHeight));
        EXPECT_EQ(drawn.Pixels(), literal.Pixels()) << "dest " << g.xDest << "," << g.yDest;
        EXPECT_EQ(PixelBytes(image), before);
        literal.SelectPalette(nullptr, FALSE);
        drawn.SelectPalette(nullptr, FALSE);
    }
}

// Without indices the two passes draw the picture unchanged twice: (d AND p) OR p = p.
TEST(TransparentStretchDraw, TrueColourPicturesDrawOpaque) {
    TestImage image;
    image.Create(3, 2, 24, -1);
    // A row holds 9 colour bytes padded to 12, so the index skips 3 bytes after the first nine: i
    // = 9 lands on byte 12 with 367 mod 256 = 111.
    for (int i = 0; i < 18; ++i) image.GetBits()[i + (i / 9) * 3] = static_cast<BYTE>(40 * i + 7);
    image.SetGreyPalette(4);
    // The first byte of the picture is also 7, so keying by byte value would change it. With a
    // palette and an index both set, only the depth is left to make the drawing opaque.
    image.SetTransparentIndex(7);
    CMemoryDC drawn(6, 4, RGB(0x3C, 0xA5, 0x0F));
    CMemoryDC opaque(6, 4, RGB(0x3C, 0xA5, 0x0F));
    ASSERT_TRUE(image.StretchDraw(&drawn, 0, 0, 6, 4, 0, 0, -1, -1));
    StretchDIBits(opaque.GetSafeHdc(), 0, 0, 6, 4, 0, 0, 3, 2, image.GetBits(),
                  reinterpret_cast<const BITMAPINFO*>(image.GetDib()), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(drawn.Pixels(), opaque.Pixels());
    // Top left is memory row 1, pixel 0: bytes 111, 151, 191 (blue, green, red).
    EXPECT_EQ(drawn.Pixel(0, 0), 0xFFBF976Fu);
}

TEST(TransparentStretchDraw, WithoutAPaletteThePictureIsOpaque) {
    TestImage image;
    image.Create(4, 3, 8, -1);  // default colour table in RGB form, no palette object
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) image.SetPixelIndex(x, y, static_cast<BYTE>(x + 4 * y));
    image.SetTransparentIndex(5);
    CMemoryDC drawn(8, 6, RGB(1, 2, 3));
    CMemoryDC opaque(8, 6, RGB(1, 2, 3));
    ASSERT_TRUE(image.StretchDraw(&drawn, 0, 0, 8, 6, 0, 0, -1, -1));
    StretchDIBits(opaque.GetSafeHdc(), 0, 0, 8, 6, 0, 0, 4, 3, image.GetBits(),
                  reinterpret_cast<const BITMAPINFO*>(image.GetDib()), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(drawn.Pixels(), opaque.Pixels());
    // At double size, (2, 2) shows column 1 of the middle row, which holds 1 + 4 = 5, the
    // transparent index. The middle of three rows is the same counted from either end.
    EXPECT_NE(drawn.Pixel(2, 2), 0xFF010203u);  // pixel value 5 drew
}

}  // namespace
