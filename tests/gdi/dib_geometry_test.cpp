// Where pixels land: the sampling rule, the lower-left source origin, clipping against the
// surface and the picture at every edge, and the raster operations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "platform/gdi/cdc.h"

namespace {

constexpr std::uint32_t kBackground = Px(1, 2, 3);

// An 8-bit picture whose every pixel has its own colour: pixel (x, memory row y) is index
// y * width + x, coloured (20 + 10 * index, 250 - 10 * index, 7 * index).
struct DistinctDib {
    DistinctDib(int width, int height) : width(width), height(height) {
        // Both byte strings are sized first and filled in place: growing them entry by entry
        // through insert() makes GCC 12 at -O3 see a write past a fresh buffer that is not there.
        const int count = width * height;
        std::vector<BYTE> table(static_cast<std::size_t>(count) * 4);
        for (int i = 0; i < count; ++i) {
            BYTE* entry = &table[static_cast<std::size_t>(i) * 4];
            entry[0] = static_cast<BYTE>(7 * i);
            entry[1] = static_cast<BYTE>(250 - 10 * i);
            entry[2] = static_cast<BYTE>(20 + 10 * i);
        }
        const int rowBytes = (width + 3) / 4 * 4;
        std::vector<BYTE> pixels(static_cast<std::size_t>(rowBytes) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * rowBytes + x] = static_cast<BYTE>(y * width + x);
        dib = std::make_unique<BlockDib>(width, height, 8, BI_RGB, table, pixels, static_cast<DWORD>(count));
        // The same picture run-length encoded: one run per pixel, an end of line per row.
        std::vector<BYTE> runs(static_cast<std::size_t>(height) * (2 * width + 2) + 2);
        std::size_t at = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                runs[at++] = 1;
                runs[at++] = static_cast<BYTE>(y * width + x);
            }
            runs[at++] = 0;  // end of line
            runs[at++] = 0;
        }
        runs[at++] = 0;  // end of bitmap
        runs[at++] = 1;
        rle = std::make_unique<BlockDib>(width, height, 8, BI_RLE8, table, runs, static_cast<DWORD>(count));
    }
    std::uint32_t Colour(int x, int memoryRow) const {
        const int i = memoryRow * width + x;
        return Px(20 + 10 * i, 250 - 10 * i, 7 * i);
    }
    int width;
    int height;
    std::unique_ptr<BlockDib> dib;
    std::unique_ptr<BlockDib> rle;
};

struct Geometry {
    int xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight;
};

// The surface expected after one SRCCOPY draw, one pixel at a time, straight from the rule:
// column dx takes xSrc + floor((dx + 0.5) * srcWidth / destWidth), row dy likewise from the
// top of the source rectangle, whose top memory row is ySrc + srcHeight - 1.
std::vector<std::uint32_t> Reference(const DistinctDib& dib, int surfaceWidth, int surfaceHeight, const Geometry& g) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(surfaceWidth) * surfaceHeight, kBackground);
    for (int y = 0; y < surfaceHeight; ++y) {
        for (int x = 0; x < surfaceWidth; ++x) {
            const int dx = x - g.xDest;
            const int dy = y - g.yDest;
            if (dx < 0 || dx >= g.destWidth || dy < 0 || dy >= g.destHeight) continue;
            const int sx = g.xSrc + static_cast<int>(std::floor((dx + 0.5) * g.srcWidth / g.destWidth));
            const int sy = g.ySrc + g.srcHeight - 1 - static_cast<int>(std::floor((dy + 0.5) * g.srcHeight / g.destHeight));
            if (sx < 0 || sx >= dib.width || sy < 0 || sy >= dib.height) continue;
            out[static_cast<std::size_t>(y) * surfaceWidth + x] = dib.Colour(sx, sy);
        }
    }
    return out;
}

std::string Describe(const Geometry& g) {
    return "dest " + std::to_string(g.xDest) + "," + std::to_string(g.yDest) + " " + std::to_string(g.destWidth) +
           "x" + std::to_string(g.destHeight) + " src " + std::to_string(g.xSrc) + "," + std::to_string(g.ySrc) + " " +
           std::to_string(g.srcWidth) + "x" + std::to_string(g.srcHeight);
}

TEST(DibGeometry, SamplesAtPixelCentres) {
    DistinctDib dib(5, 1);
    CMemoryDC up(5, 1, RGB(1, 2, 3));
    // Three columns over five: (dx + 0.5) * 3 / 5 = 0.3, 0.9, 1.5, 2.1, 2.7.
    StretchDIBits(up.GetSafeHdc(), 0, 0, 5, 1, 0, 0, 3, 1, dib.dib->Bits(), dib.dib->Info(), DIB_RGB_COLORS, SRCCOPY);
    const int upColumns[] = {0, 0, 1, 2, 2};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(up.Pixel(x, 0), dib.Colour(upColumns[x], 0)) << x;
    // Five columns onto two: 1.25 and 3.75.
    CMemoryDC down(2, 1, RGB(1, 2, 3));
    StretchDIBits(down.GetSafeHdc(), 0, 0, 2, 1, 0, 0, 5, 1, dib.dib->Bits(), dib.dib->Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(down.Pixel(0, 0), dib.Colour(1, 0));
    EXPECT_EQ(down.Pixel(1, 0), dib.Colour(3, 0));
}

TEST(DibGeometry, SourceOriginIsTheLowerLeftCorner) {
    DistinctDib dib(3, 4);
    CMemoryDC dc(2, 2, RGB(1, 2, 3));
    // Source columns 1..2 and memory rows 1..2: the top destination row shows memory row 2.
    ASSERT_EQ(SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 2, 2, 1, 1, 0, 4, dib.dib->Bits(), dib.dib->Info(),
                                DIB_RGB_COLORS),
              2);
    EXPECT_EQ(dc.Pixel(0, 0), dib.Colour(1, 2));
    EXPECT_EQ(dc.Pixel(1, 0), dib.Colour(2, 2));
    EXPECT_EQ(dc.Pixel(0, 1), dib.Colour(1, 1));
    EXPECT_EQ(dc.Pixel(1, 1), dib.Colour(2, 1));
}

TEST(DibGeometry, OnlyTheScanLinesHandedOverAreDrawn) {
    // The pixels handed over are memory rows 1 and 2 of a 2 x 4 picture (rows of 4 bytes).
    DistinctDib dib(2, 4);
    CMemoryDC dc(2, 4, RGB(1, 2, 3));
    ASSERT_EQ(SetDIBitsToDevice(dc.GetSafeHdc(), 0, 0, 2, 4, 0, 0, 1, 2, dib.dib->Bits() + 4, dib.dib->Info(),
                                DIB_RGB_COLORS),
              2);
    const std::uint32_t o = kBackground;
    EXPECT_EQ(dc.Pixels(), (std::vector<std::uint32_t>{o, o, dib.Colour(0, 2), dib.Colour(1, 2), dib.Colour(0, 1),
                                                       dib.Colour(1, 1), o, o}));
}

// Every edge of the surface and of the picture, 1:1 and stretched.
const Geometry kGeometries[] = {
    {0, 0, 4, 3, 0, 0, 4, 3},       // fits
    {-2, 0, 4, 3, 0, 0, 4, 3},      // past the left edge
    {0, -2, 4, 3, 0, 0, 4, 3},      // past the top edge
    {5, 0, 4, 3, 0, 0, 4, 3},       // past the right edge
    {0, 4, 4, 3, 0, 0, 4, 3},       // past the bottom edge
    {-3, -2, 4, 3, 0, 0, 4, 3},     // top-left corner
    {5, 4, 4, 3, 0, 0, 4, 3},       // bottom-right corner
    {-1, -1, 9, 7, 0, 0, 4, 3},     // larger than the surface on every side
    {7, 0, 4, 3, 0, 0, 4, 3},       // wholly right of the surface
    {0, -3, 4, 3, 0, 0, 4, 3},      // wholly above
    {1, 1, 4, 3, -2, 0, 4, 3},      // source past the picture's left edge
    {1, 1, 4, 3, 2, 0, 4, 3},       // ... right edge
    {1, 1, 4, 3, 0, -2, 4, 3},      // ... bottom edge
    {1, 1, 4, 3, 0, 2, 4, 3},       // ... top edge
    {1, 1, 4, 3, 9, 9, 4, 3},       // wholly outside the picture
    {-3, -1, 12, 9, 0, 0, 4, 3},    // stretched, clipped on the left and top
    {2, 2, 12, 9, 0, 0, 4, 3},      // stretched, clipped on the right and bottom
    {0, 0, 7, 5, -1, -1, 6, 5},     // stretched from a source wider than the picture
    {0, 0, 3, 2, 1, 0, 3, 3},       // shrunk
    {-100, -50, 300, 200, 0, 0, 4, 3},  // far larger than the surface
};

TEST(DibGeometry, ClipsAtEveryEdgeLikeTheReferenceRawAndRle) {
    DistinctDib dib(4, 3);
    for (const Geometry& g : kGeometries) {
        CMemoryDC dc(8, 6, RGB(1, 2, 3));
        StretchDIBits(dc.GetSafeHdc(), g.xDest, g.yDest, g.destWidth, g.destHeight, g.xSrc, g.ySrc, g.srcWidth,
                      g.srcHeight, dib.dib->Bits(), dib.dib->Info(), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(dc.Pixels(), Reference(dib, 8, 6, g)) << "StretchDIBits " << Describe(g);
        CMemoryDC rle(8, 6, RGB(1, 2, 3));
        StretchDIBits(rle.GetSafeHdc(), g.xDest, g.yDest, g.destWidth, g.destHeight, g.xSrc, g.ySrc, g.srcWidth,
                      g.srcHeight, dib.rle->Bits(), dib.rle->Info(), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(rle.Pixels(), Reference(dib, 8, 6, g)) << "StretchDIBits RLE " << Describe(g);
        if (g.destWidth == g.srcWidth && g.destHeight == g.srcHeight) {
            CMemoryDC oneToOne(8, 6, RGB(1, 2, 3));
            SetDIBitsToDevice(oneToOne.GetSafeHdc(), g.xDest, g.yDest, static_cast<DWORD>(g.destWidth),
                              static_cast<DWORD>(g.destHeight), g.xSrc, g.ySrc, 0, 3, dib.dib->Bits(),
                              dib.dib->Info(), DIB_RGB_COLORS);
            EXPECT_EQ(oneToOne.Pixels(), Reference(dib, 8, 6, g)) << "SetDIBitsToDevice " << Describe(g);
        }
    }
}

TEST(DibGeometry, SurfaceStrideIsHonoured) {
    // A 3 x 2 surface inside rows of 5 pixels: the two extra pixels of each row stay as they were.
    std::vector<std::uint32_t> memory(10, 0xFF777777u);
    Surface surface{memory.data(), 3, 2, 5};
    HDC hdc = CreateSurfaceDC(surface);
    DistinctDib dib(3, 2);
    ASSERT_EQ(StretchDIBits(hdc, 0, 0, 3, 2, 0, 0, 3, 2, dib.dib->Bits(), dib.dib->Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    Rectangle(hdc, 2, 0, 8, 8);  // reaches past the surface's right edge
    const std::uint32_t k = 0xFF777777u;
    const std::uint32_t black = Px(0, 0, 0);
    EXPECT_EQ(memory, (std::vector<std::uint32_t>{dib.Colour(0, 1), dib.Colour(1, 1), black, k, k,
                                                  dib.Colour(0, 0), dib.Colour(1, 0), black, k, k}));
    EXPECT_TRUE(DeleteDC(hdc));
    EXPECT_FALSE(DeleteDC(hdc));
}

TEST(DibGeometry, RasterOperationsCombineWithTheSurface) {
    // Two 24-bit pixels: (0xF0, 0x0F, 0x3C) and (0x00, 0xFF, 0x81), over a (0x55, 0xAA, 0xFF) surface.
    BlockDib dib(2, 1, 24, BI_RGB, {}, {0x3C, 0x0F, 0xF0, 0x81, 0xFF, 0x00, 0, 0});
    struct Case {
        DWORD rop;
        std::uint32_t first, second;
    } cases[] = {
        {SRCCOPY, Px(0xF0, 0x0F, 0x3C), Px(0x00, 0xFF, 0x81)},
        {SRCAND, Px(0x50, 0x0A, 0x3C), Px(0x00, 0xAA, 0x81)},
        {SRCPAINT, Px(0xF5, 0xAF, 0xFF), Px(0x55, 0xFF, 0xFF)},
    };
    for (const Case& c : cases) {
        CMemoryDC dc(2, 1, RGB(0x55, 0xAA, 0xFF));
        ASSERT_EQ(StretchDIBits(dc.GetSafeHdc(), 0, 0, 2, 1, 0, 0, 2, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, c.rop), 1);
        EXPECT_EQ(dc.Pixel(0, 0), c.first) << std::hex << c.rop;
        EXPECT_EQ(dc.Pixel(1, 0), c.second) << std::hex << c.rop;
    }
    // Raster operations of an indexed picture go through its colours.
    BlockDib indexed(2, 1, 8, BI_RGB, RgbTable({{0xF0, 0x0F, 0x3C}, {0x00, 0xFF, 0x81}}), {1, 0, 0, 0}, 2);
    CMemoryDC dc(2, 1, RGB(0x55, 0xAA, 0xFF));
    StretchDIBits(dc.GetSafeHdc(), 0, 0, 2, 1, 0, 0, 2, 1, indexed.Bits(), indexed.Info(), DIB_RGB_COLORS, SRCAND);
    EXPECT_EQ(dc.Pixel(0, 0), Px(0x00, 0xAA, 0x81));
    EXPECT_EQ(dc.Pixel(1, 0), Px(0x50, 0x0A, 0x3C));
}

}  // namespace
