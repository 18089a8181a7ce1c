// Reading stays inside the blocks: short pixel blocks, short colour tables, DIBs outside any
// block, and the DIBs and arguments that draw nothing at all.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "platform/gdi/cdc.h"

namespace {

// The background differs from black and from every colour the pictures use, so a pixel that was
// skipped can be told from one that was drawn black.
constexpr std::uint32_t kBackground = Px(1, 2, 3);
const std::vector<BYTE> kTable4 = RgbTable({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
constexpr std::uint32_t R = Px(255, 0, 0), G = Px(0, 255, 0), B = Px(0, 0, 255),
                        o = kBackground;

// A 4 x 4 8-bit picture: memory row y holds y, y, y, y (row 0 red ... row 3 white).
std::vector<BYTE> Rows4x4() {
    std::vector<BYTE> pixels(16);
    // Four 8-bit pixels fill a row of 4 bytes exactly, so there is no padding and i / 4 is the
    // memory row.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i / 4);
    return pixels;
}

TEST(DibBounds, ShortPixelBlockDrawsWhatIsThere) {
    // Header, table, two whole rows and two pixels of the third: 40 + 16 + 10 bytes.
    BlockDib dib(4, 4, 8, BI_RGB, kTable4, Rows4x4(), 4, 40 + 16 + 10);
    CMemoryDC dc(4, 4, RGB(1, 2, 3));
    // The picture is stored bottom-up, so memory row 0 lands on the lowest surface row and the
    // missing end of the block shows at the top. Ten pixel bytes are rows 0 and 1 (8 bytes) and
    // two pixels of row 2.
    SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 4, 4, 0, 0, 0, 4, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
    const std::vector<std::uint32_t> expected = {o, o, o, o,   // memory row 3: absent
                                                 B, B, o, o,   // memory row 2: two pixels
                                                 G, G, G, G,   //
                                                 R, R, R, R};
    EXPECT_EQ(dc.Pixels(), expected);

    // At twice the size each source pixel covers a 2 x 2 square, so an absent pixel must leave its
    // whole square in the background colour. The expected colour comes from the 1:1 result at (x /
    // 2, y / 2).
    CMemoryDC stretched(8, 8, RGB(1, 2, 3));
    StretchDIBits(stretched.GetSafeHdc(), 0, 0, 8, 8, 0, 0, 4, 4, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(stretched.Pixel(x, y), expected[static_cast<std::size_t>(y / 2) * 4 + x / 2]) << x << "," << y;
}

TEST(DibBounds, PixelCutInTheMiddleIsNotDrawn) {
    // 24 bits, 2 x 2: row 0 whole (8 bytes with padding), then 5 bytes: one pixel and a part.
    BlockDib dib(2, 2, 24, BI_RGB, {}, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}, 0, 40 + 8 + 5);
    CMemoryDC dc(2, 2, RGB(1, 2, 3));
    SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
    EXPECT_EQ(dc.Pixels(), (std::vector<std::uint32_t>{B, o, R, R}));
}

TEST(DibBounds, PixelsEndingExactlyAtTheBlockEndAllDraw) {
    // 24 bits, 3 x 1, the block ending right after the ninth pixel byte (no padding), drawn
    // 1:1 and stretched; the address checker sees any read past it.
    BlockDib dib(3, 1, 24, BI_RGB, {}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}, 0, 40 + 9);
    CMemoryDC dc(3, 1, RGB(1, 2, 3));
    SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 3, 1, 0, 0, 0, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
    EXPECT_EQ(dc.Pixels(), (std::vector<std::uint32_t>{R, G, B}));
    CMemoryDC stretched(6, 1, RGB(1, 2, 3));
    StretchDIBits(stretched.GetSafeHdc(), 0, 0, 6, 1, 0, 0, 3, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(stretched.Pixels(), (std::vector<std::uint32_t>{R, R, G, G, B, B}));
}

TEST(DibBounds, ShortColourTableDrawsMissingEntriesBlack) {
    // The header block holds two of the four entries it promises; the pixels live apart.
    BlockDib header(4, 1, 8, BI_RGB, kTable4, {}, 4, 40 + 8);
    BlockDib pixels(4, 1, 8, BI_RGB, {}, {0, 1, 2, 3});
    CMemoryDC dc(4, 1, RGB(1, 2, 3));
    SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 4, 1, 0, 0, 0, 1, pixels.Bits(), header.Info(), DIB_RGB_COLORS);
    EXPECT_EQ(dc.Pixels(), (std::vector<std::uint32_t>{R, G, Px(0, 0, 0), Px(0, 0, 0)}));
}

TEST(DibBounds, PaletteIndicesBeyondThePaletteAndTableDrawBlack) {
    CMemoryDC dc(4, 1, RGB(1, 2, 3));
    // LOGPALETTE already contains one entry, so this leaves room for one more than the two used.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 2;
    auto* entries = reinterpret_cast<PALETTEENTRY*>(storage.data() + offsetof(LOGPALETTE, palPalEntry));
    entries[0] = {10, 20, 30, 0};
    entries[1] = {40, 50, 60, 0};
    HPALETTE palette = CreatePalette(logical);
    SelectPalette(dc.GetSafeHdc(), palette, FALSE);
    // Three table entries: palette 1, palette 0, palette 7 (there is none); pixel 3 has no entry.
    BlockDib dib(4, 1, 8, BI_RGB, {1, 0, 0, 0, 7, 0}, {0, 1, 2, 3}, 3);
    // Two different lookups fail here: pixel 2 finds table entry 7, which the two-entry palette
    // lacks, and pixel 3 finds no table entry. Both must draw black, not leave the background.
    SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 4, 1, 0, 0, 0, 1, dib.Bits(), dib.Info(), DIB_PAL_COLORS);
    EXPECT_EQ(dc.Pixels(), (std::vector<std::uint32_t>{Px(40, 50, 60), Px(10, 20, 30), Px(0, 0, 0), Px(0, 0, 0)}));
    // The palette is deselected before it is deleted, so the context does not go on holding a
    // deleted object.
    SelectPalette(dc.GetSafeHdc(), nullptr, FALSE);
    DeleteObject(palette);
}

TEST(DibBounds, DibOutsideAnyBlockDrawsNothing) {
    BlockDib dib(4, 4, 8, BI_RGB, kTable4, Rows4x4(), 4);
    // A copy of header and pixels on the stack: no block holds them.
    const auto* start = reinterpret_cast<const BYTE*>(dib.Info());
    // The copy has the same bytes as the valid DIB, through the 16th pixel byte, so only the place
    // where it lies can cause the refusal.
    std::vector<BYTE> loose(start, static_cast<const BYTE*>(dib.Bits()) + 16);
    const auto* looseInfo = reinterpret_cast<const BITMAPINFO*>(loose.data());
    // The pixels keep the same distance from the header as in the block: 40 header bytes and 16
    // table bytes, 56 in all.
    const BYTE* looseBits = loose.data() + (dib.Bits() - reinterpret_cast<const BYTE*>(dib.Info()));
    CMemoryDC dc(4, 4, RGB(1, 2, 3));
    HDC hdc = dc.GetSafeHdc();
    // The four calls cover both pointers loose, only the pixels loose, only the header loose, and
    // null pixels. They share one surface, so the single check at the end shows that none of them
    // drew.
    EXPECT_EQ(SetDIBitsToDevice(hdc, 0, 0, 4, 4, 0, 0, 0, 4, looseBits, looseInfo, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(hdc, 0, 0, 4, 4, 0, 0, 0, 4, looseBits, dib.Info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(StretchDIBits(hdc, 0, 0, 4, 4, 0, 0, 4, 4, dib.Bits(), looseInfo, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(hdc, 0, 0, 4, 4, 0, 0, 4, 4, nullptr, dib.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(dc.Pixels(), std::vector<std::uint32_t>(16, kBackground));
}

TEST(DibBounds, HeaderBlockShorterThanAHeaderDrawsNothing) {
    BlockDib pixels(4, 4, 8, BI_RGB, kTable4, Rows4x4(), 4);
    // One byte less than the 40 of a BITMAPINFOHEADER. The pixels come from a complete block, so
    // the short header alone must stop the draw.
    HGLOBAL shortBlock = GlobalAlloc(GMEM_ZEROINIT, 39);
    auto* data = static_cast<BYTE*>(GlobalLock(shortBlock));
    std::memcpy(data, pixels.Info(), 39);
    CMemoryDC dc(4, 4, RGB(1, 2, 3));
    EXPECT_EQ(SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 4, 4, 0, 0, 0, 4, pixels.Bits(),
                                reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS),
              0);
    EXPECT_EQ(dc.Pixels(), std::vector<std::uint32_t>(16, kBackground));
    GlobalFree(shortBlock);
}

// DIBs and arguments that are refused: nothing drawn, 0 returned.
TEST(DibBounds, RefusedDrawsLeaveTheSurfaceAlone) {
    // The fields are what the loop feeds to the DIB and to the draw; both heights of the draw are
    // fixed at 2. In MaskWithHoles the red mask is 0xF100, whose bits 12..15 and bit 8 are not
    // contiguous.
    struct Case {
        std::string name;
        int width, height, bitsPerPixel;
        DWORD compression;
        std::vector<BYTE> table;
        int destWidth, srcWidth;
        UINT usage;
        DWORD rop;
        // Written over biSize once the DIB is built, so the block keeps its normal layout and only
        // the size it claims changes. 4000 is far more than the block holds.
        DWORD headerSize;
    } cases[] = {
        {"TopDown", 2, -2, 8, BI_RGB, kTable4, 2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"ZeroWidth", 0, 2, 8, BI_RGB, kTable4, 2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"ZeroHeight", 2, 0, 8, BI_RGB, kTable4, 2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"CoreHeaderSize", 2, 2, 8, BI_RGB, kTable4, 2, 2, DIB_RGB_COLORS, SRCCOPY, 12},
        {"HeaderSizeBeyondBlock", 2, 2, 8, BI_RGB, kTable4, 2, 2, DIB_RGB_COLORS, SRCCOPY, 4000},
        {"TwoBits", 2, 2, 2, BI_RGB, kTable4, 2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"Bitfields24", 2, 2, 24, BI_BITFIELDS, Masks(0xFF0000, 0xFF00, 0xFF), 2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"MaskWithHoles", 2, 2, 16, BI_BITFIELDS, Masks(0xF000 | 0x0100, 0x07E0, 0x001F), 2, 2, DIB_RGB_COLORS,
         SRCCOPY, 40},
        {"Rle8At4Bits", 2, 2, 4, BI_RLE8, kTable4, 2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"Rle4At8Bits", 2, 2, 8, BI_RLE4, kTable4, 2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"Jpeg", 2, 2, 0, BI_JPEG, {}, 2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"ZeroDestWidth", 2, 2, 8, BI_RGB, kTable4, 0, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"NegativeDestWidth", 2, 2, 8, BI_RGB, kTable4, -2, 2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"NegativeSrcWidth", 2, 2, 8, BI_RGB, kTable4, 2, -2, DIB_RGB_COLORS, SRCCOPY, 40},
        {"UnknownUsage", 2, 2, 8, BI_RGB, kTable4, 2, 2, 2, SRCCOPY, 40},
        {"UnknownRop", 2, 2, 8, BI_RGB, kTable4, 2, 2, DIB_RGB_COLORS, 0x00330008, 40},
    };
    for (const Case& c : cases) {
        // 64 pixel bytes are more than any 2 x 2 picture here needs (16 at 24 bits), so a lack of
        // pixels cannot be what refuses the draw. Index 1 is green in kTable4, so a picture drawn
        // by mistake would show.
        BlockDib dib(c.width, c.height, c.bitsPerPixel, c.compression, c.table, std::vector<BYTE>(64, 1));
        dib.Header()->biSize = c.headerSize;
        CMemoryDC dc(4, 4, RGB(1, 2, 3));
        EXPECT_EQ(StretchDIBits(dc.GetSafeHdc(), 0, 0, c.destWidth, 2, 0, 0, c.srcWidth, 2, dib.Bits(), dib.Info(),
                                c.usage, c.rop),
                  0)
            << c.name;
        // SetDIBitsToDevice takes neither a separate destination width nor a raster operation.
        // Cases that are refused for one of those are left out, as the same DIB could be drawn
        // validly by this call.
        if (c.destWidth == c.srcWidth && c.rop == SRCCOPY) {
            EXPECT_EQ(SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.Bits(), dib.Info(), c.usage), 0)
                << c.name;
        }
        // Checked after both calls, so a draw that returned 0 but still touched pixels is caught
        // too.
        EXPECT_EQ(dc.Pixels(), std::vector<std::uint32_t>(16, kBackground)) << c.name;
    }
}

TEST(DibBounds, DrawingWithoutAContextIsRefused) {
    // The DIB is complete, with one 3-byte pixel and its padding byte, so the null context is the
    // only reason to refuse.
    BlockDib dib(1, 1, 24, BI_RGB, {}, {1, 2, 3, 0});
    EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 1, 1, 0, 0, 0, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS), 0);
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 1, 1));
}

}  // namespace
