// StretchDIBits in the HALFTONE mode: a picture drawn smaller shows the average of the source
// pixels each destination pixel covers, against a reference average written out plainly, for
// an 8-bit and a 24-bit picture, whole reductions and uneven ones, clipped at every edge.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "platform/gdi/cdc.h"

namespace {

constexpr std::uint32_t kBackground = Px(1, 2, 3);

// A picture of random colours, as 24-bit and as 8-bit (every pixel its own palette entry;
// at most 256 pixels), with its colours kept by (x, memory row).
struct RandomPicture {
    RandomPicture(int width, int height, unsigned seed) : width(width), height(height) {
        std::mt19937 random(seed);
        colours.resize(static_cast<std::size_t>(width) * height);
        for (std::uint32_t& c : colours) c = 0xFF000000u | (random() & 0xFFFFFFu);
        const int rowBytes24 = (3 * width + 3) / 4 * 4;
        std::vector<BYTE> pixels24(static_cast<std::size_t>(rowBytes24) * height);
        const int rowBytes8 = (width + 3) / 4 * 4;
        std::vector<BYTE> pixels8(static_cast<std::size_t>(rowBytes8) * height);
        std::vector<BYTE> table(colours.size() * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                BYTE* p = &pixels24[static_cast<std::size_t>(y) * rowBytes24 + 3 * static_cast<std::size_t>(x)];
                p[0] = static_cast<BYTE>(colours[i]);
                p[1] = static_cast<BYTE>(colours[i] >> 8);
                p[2] = static_cast<BYTE>(colours[i] >> 16);
                pixels8[static_cast<std::size_t>(y) * rowBytes8 + x] = static_cast<BYTE>(i);
                table[4 * i] = p[0];
                table[4 * i + 1] = p[1];
                table[4 * i + 2] = p[2];
            }
        }
        rgb = std::make_unique<BlockDib>(width, height, 24, BI_RGB, std::vector<BYTE>{}, pixels24);
        indexed = std::make_unique<BlockDib>(width, height, 8, BI_RGB, table, pixels8,
                                             static_cast<DWORD>(colours.size()));
    }
    std::uint32_t Colour(int x, int memoryRow) const {
        return colours[static_cast<std::size_t>(memoryRow) * width + x];
    }
    int width;
    int height;
    std::vector<std::uint32_t> colours;
    std::unique_ptr<BlockDib> rgb;
    std::unique_ptr<BlockDib> indexed;
};

struct Draw {
    const char* name;
    int surfaceWidth, surfaceHeight;
    int xDest, yDest, destWidth, destHeight;
    int xSrc, ySrc, srcWidth, srcHeight;
};

// The surface expected, one destination pixel at a time: on a reduced axis offset d covers
// source offsets floor(d * src / dest) .. floor((d + 1) * src / dest) - 1 (one at least), on
// another the nearest sample floor((d + 0.5) * src / dest); offsets from the top of the source
// rectangle count down from memory row ySrc + srcHeight - 1; the mean is rounded per channel.
std::vector<std::uint32_t> Reference(const RandomPicture& picture, const Draw& d) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(d.surfaceWidth) * d.surfaceHeight, kBackground);
    const auto span = [](int offset, int src, int dest, int& begin, int& end) {
        if (src <= dest) {
            begin = static_cast<int>((2LL * offset + 1) * src / (2LL * dest));
            end = begin + 1;
        } else {
            begin = static_cast<int>(static_cast<long long>(offset) * src / dest);
            end = std::max(begin + 1, static_cast<int>((offset + 1LL) * src / dest));
        }
    };
    for (int y = 0; y < d.surfaceHeight; ++y) {
        for (int x = 0; x < d.surfaceWidth; ++x) {
            const int dx = x - d.xDest;
            const int dy = y - d.yDest;
            if (dx < 0 || dx >= d.destWidth || dy < 0 || dy >= d.destHeight) continue;
            int x0, x1, y0, y1;
            span(dx, d.srcWidth, d.destWidth, x0, x1);
            span(dy, d.srcHeight, d.destHeight, y0, y1);
            long long r = 0, g = 0, b = 0, n = 0;
            for (int oy = y0; oy < y1; ++oy) {
                const int row = d.ySrc + d.srcHeight - 1 - oy;
                for (int ox = x0; ox < x1; ++ox) {
                    const int column = d.xSrc + ox;
                    if (row < 0 || row >= picture.height || column < 0 || column >= picture.width) continue;
                    const std::uint32_t c = picture.Colour(column, row);
                    r += (c >> 16) & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += c & 0xFF;
                    ++n;
                }
            }
            if (n == 0) continue;
            out[static_cast<std::size_t>(y) * d.surfaceWidth + x] =
                Px(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n), static_cast<int>((b + n / 2) / n));
        }
    }
    return out;
}

const Draw kDraws[] = {
    {"HalfBothWays", 8, 6, 0, 0, 8, 6, 0, 0, 16, 12},
    {"UnevenThird", 5, 4, 0, 0, 5, 4, 0, 0, 16, 12},
    {"ReducedAcrossEnlargedDown", 6, 24, 0, 0, 6, 24, 0, 0, 16, 12},
    {"ClippedByTheSurface", 5, 4, -3, -2, 8, 6, 0, 0, 16, 12},
    {"PastThePictureEdges", 10, 8, 1, 1, 8, 6, -4, -3, 20, 15},
    {"PartOfThePicture", 6, 6, 0, 0, 3, 3, 5, 2, 9, 7},
};

class DibAveraging : public ::testing::TestWithParam<Draw> {};

TEST_P(DibAveraging, EachPixelIsTheMeanOfTheSourcePixelsItCovers) {
    const Draw& d = GetParam();
    const RandomPicture picture(16, 12, 7);
    const std::vector<std::uint32_t> expected = Reference(picture, d);
    for (const BlockDib* dib : {picture.rgb.get(), picture.indexed.get()}) {
        CMemoryDC dc(d.surfaceWidth, d.surfaceHeight, RGB(1, 2, 3));
        ASSERT_EQ(SetStretchBltMode(dc.GetSafeHdc(), HALFTONE), BLACKONWHITE);
        StretchDIBits(dc.GetSafeHdc(), d.xDest, d.yDest, d.destWidth, d.destHeight, d.xSrc, d.ySrc, d.srcWidth,
                      d.srcHeight, dib->Bits(), dib->Info(), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(dc.Pixels(), expected) << (dib == picture.rgb.get() ? "24-bit" : "8-bit");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DibAveraging, ::testing::ValuesIn(kDraws),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DibAveragingMode, OtherModesAndEnlargingKeepTheNearestSample) {
    const RandomPicture picture(16, 12, 3);
    // Drawn smaller in the default mode: one source pixel per destination pixel, no mean.
    CMemoryDC nearest(8, 6, RGB(1, 2, 3));
    StretchDIBits(nearest.GetSafeHdc(), 0, 0, 8, 6, 0, 0, 16, 12, picture.rgb->Bits(), picture.rgb->Info(),
                  DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(nearest.Pixel(0, 0), picture.Colour(1, 10));  // (0.5 * 2, top row 11 - 1)
    // Enlarged in HALFTONE: whole source pixels.
    CMemoryDC enlarged(32, 24, RGB(1, 2, 3));
    SetStretchBltMode(enlarged.GetSafeHdc(), HALFTONE);
    StretchDIBits(enlarged.GetSafeHdc(), 0, 0, 32, 24, 0, 0, 16, 12, picture.rgb->Bits(), picture.rgb->Info(),
                  DIB_RGB_COLORS, SRCCOPY);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(enlarged.Pixel(x, y), picture.Colour(x / 2, 11 - y / 2)) << x << "," << y;
}

}  // namespace
