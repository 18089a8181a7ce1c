// The in-memory image: creation, pixel access, palettes, 1:1 and stretched drawing, and the
// failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "image/dib.h"
#include "image/image_impl.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/message_box.h"

namespace {

// An image is a packed DIB block plus a palette, and the tests check that the two stay in step.
// Create makes the block and drops any palette; setting a palette stores its colours in a palette
// object and turns the block's colour table into indices. Drawing therefore needs the image's
// palette selected into the target DC first. Pixel access counts rows from the start of memory,
// which is the bottom of the picture. This subclass exists to set the transparent index, and the
// helpers after it read palette and table back for comparison.
class TestImage : public CImageImpl {
public:
    // Writes the inherited field directly; pixels and palette are not touched.
    void SetTransparentIndex(int index) { transparentIndex = index; }
};

// The image must already have a palette, since the pointer is used unchecked.
PALETTEENTRY Entry(const CImageImpl& image, UINT index) {
    PALETTEENTRY entry{};
    GetPaletteEntries(image.GetPalette()->GetHandle(), index, 1, &entry);
    return entry;
}

// Reads word i of the colour table in index form. The image needs a block, and an 8-bit table
// holds 512 such words, of which the first 256 are the indices.
WORD TableWord(const CImageImpl& image, int i) {
    WORD value = 0;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(image.GetDib()) + 40 + 2 * i, 2);
    return value;
}

// Ten pixels of one byte are padded to 12 so that a row ends on a 32-bit boundary; five rows make
// the 60 zero bytes. The pixels follow the 40-byte header and the 1024-byte table.
TEST(ImageCreate, EightBitsByDepth) {
    TestImage image;
    image.Create(10, 5, 8, -1);
    ASSERT_NE(image.GetDib(), nullptr);
    EXPECT_EQ(image.GetColorType(), 0);
    EXPECT_EQ(image.GetRowBytes(), 12);
    EXPECT_EQ(image.GetBits(), reinterpret_cast<BYTE*>(image.GetDib()) + 1064);
    EXPECT_EQ(std::vector<BYTE>(image.GetBits(), image.GetBits() + 60), std::vector<BYTE>(60, 0));
    EXPECT_EQ(image.GetTransparentIndex(), -1);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_EQ(image.GetHeight(), 5);
    EXPECT_EQ(image.GetBitsPerPixel(), 8);
}

// With -1 the colour type follows the depth: 0 for 1 and 8 bits, 2 for 24. Rows round up to 4
// bytes, so 17 one-bit pixels take 4 and five 32-bit pixels take exactly 20.
TEST(ImageCreate, ColourTypeAndRowLength) {
    struct Case {
        int width, height, bitsPerPixel, colorType;
        int expectedType, expectedRowBytes;
    } cases[] = {
        {3, 3, 24, -1, 2, 12},  // 9 bytes of pixels, 3 of fill
        {3, 3, 8, 4, 4, 4},     // a colour type given is recorded
        {17, 1, 1, -1, 0, 4},
        {5, 2, 32, 6, 6, 20},
    };
    for (const Case& c : cases) {
        TestImage image;
        image.Create(c.width, c.height, c.bitsPerPixel, c.colorType);
        EXPECT_EQ(image.GetColorType(), c.expectedType);
        EXPECT_EQ(image.GetRowBytes(), c.expectedRowBytes);
    }
}

// The grey palette had raised the colour type to 3; a new Create works it out afresh as 0. The
// transparent index is not reset, so code that reuses an image has to set it again itself.
TEST(ImageCreate, RecreatingDropsThePaletteAndKeepsTheTransparentIndex) {
    TestImage image;
    image.Create(4, 4, 8, -1);
    image.SetGreyPalette(16);
    image.SetTransparentIndex(3);
    ASSERT_NE(image.GetPalette(), nullptr);
    image.Create(2, 2, 8, -1);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetTransparentIndex(), 3);
    EXPECT_EQ(image.GetColorType(), 0);
}

TEST(ImageCreate, FailureKeepsTheNumbersButNoBlock) {
    TestImage image;
    image.Create(4, 4, 8, -1);
    image.SetGreyPalette(2);
    // The pixels would take 70000 * 70000 * 4 bytes, about 19.6 GB.
    image.Create(70000, 70000, 32, -1);  // beyond the size guard
    EXPECT_EQ(image.GetDib(), nullptr);
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetWidth(), 70000);
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    EXPECT_EQ(image.GetColorType(), 2);
    // The row length belongs to the earlier 4 x 4 picture, so it must not be used together with
    // the new width when there is no block.
    EXPECT_EQ(image.GetRowBytes(), 4);  // from the last Create that worked
    EXPECT_EQ(image.GetPixelIndex(0, 0), -1);

    // A palette given afterwards is made, reported as a failure and released with the image
    // (the leak checker watches the destructor).
    const BYTE grey[2] = {0, 255};
    EXPECT_FALSE(image.SetPalette(2, grey, nullptr, nullptr));
    EXPECT_NE(image.GetPalette(), nullptr);
    CDC dc;
    // Without a block both drawing calls return FALSE.
    EXPECT_FALSE(image.Draw(&dc, 0, 0, -1, -1, 0, 0));
    EXPECT_FALSE(image.StretchDraw(&dc, 0, 0, -1, -1, 0, 0, -1, -1));
}

// Outside the picture a write returns FALSE and a read returns -1, a value no 8-bit index can
// have. The cases stand one step beyond each edge and on the two opposite corners.
TEST(ImagePixels, ContainsAndByteAccess) {
    TestImage image;
    image.Create(3, 2, 8, -1);
    struct Case {
        int x, y;
        BOOL inside;
    } cases[] = {{-1, 0, FALSE}, {3, 0, FALSE}, {0, -1, FALSE}, {0, 2, FALSE}, {2, 1, TRUE}, {0, 0, TRUE}};
    for (const Case& c : cases) {
        EXPECT_EQ(image.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(image.SetPixelIndex(c.x, c.y, 200), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(image.GetPixelIndex(c.x, c.y), c.inside ? 200 : -1) << c.x << "," << c.y;
    }
    // (2, 1) is byte 4 + 2 of the block's pixels.
    image.SetPixelIndex(2, 1, 77);
    EXPECT_EQ(image.GetBits()[6], 77);
}

// The positions lie inside the picture, so it is the depth that makes these calls fail. Two pixels
// of 3 bytes pad to 8, hence 16 bytes for two rows, all still zero after the refused write.
TEST(ImagePixels, DeeperThanEightBitsHaveNoIndices) {
    TestImage image;
    image.Create(2, 2, 24, -1);
    EXPECT_EQ(image.GetPixelIndex(0, 0), -1);
    EXPECT_FALSE(image.SetPixelIndex(1, 1, 5));
    EXPECT_EQ(std::vector<BYTE>(image.GetBits(), image.GetBits() + 16), std::vector<BYTE>(16, 0));
}

// Entry i has the level i * (256 / count). With 16 entries the step is 16 and the last level 15 *
// 16 = 240; with 2 it is 128. Full white is reached at 256 entries but not at 16 or 2.
TEST(ImagePalette, GreyLevels) {
    struct Case {
        int count;
        std::vector<int> levels;  // a few entries: index, level
    } cases[] = {
        {256, {0, 0, 1, 1, 128, 128, 255, 255}},
        {16, {0, 0, 1, 16, 15, 240}},
        {2, {0, 0, 1, 128}},
    };
    for (const Case& c : cases) {
        TestImage image;
        image.Create(4, 4, 8, -1);
        image.SetGreyPalette(c.count);
        ASSERT_NE(image.GetPalette(), nullptr);
        EXPECT_EQ(image.GetColorType(), 3);
        EXPECT_EQ(GetPaletteEntries(image.GetPalette()->GetHandle(), 0, 0, nullptr), static_cast<UINT>(c.count));
        // The list alternates index and level, so it is read two at a time.
        for (std::size_t i = 0; i < c.levels.size(); i += 2) {
            const PALETTEENTRY e = Entry(image, static_cast<UINT>(c.levels[i]));
            EXPECT_EQ(e.peRed, c.levels[i + 1]) << c.count;
            EXPECT_EQ(e.peGreen, c.levels[i + 1]) << c.count;
            EXPECT_EQ(e.peBlue, c.levels[i + 1]) << c.count;
        }
        // The colour table is in index form: entry i holds i.
        for (int i = 0; i < 256; ++i) ASSERT_EQ(TableWord(image, i), i);
    }
}

// Null green and blue arrays mean that the red values serve for all three channels.
TEST(ImagePalette, OneArrayGivesGrey) {
    TestImage image;
    image.Create(2, 2, 8, -1);
    const BYTE red[4] = {5, 60, 130, 250};
    EXPECT_TRUE(image.SetPalette(4, red, nullptr, nullptr));
    for (UINT i = 0; i < 4; ++i) {
        const PALETTEENTRY e = Entry(image, i);
        EXPECT_EQ(e.peRed, red[i]);
        EXPECT_EQ(e.peGreen, red[i]);
        EXPECT_EQ(e.peBlue, red[i]);
    }
}

// The handler is a plain function and can carry no state, so the texts go into this shared list.
// It outlives a test, which is why the user clears it first.
std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
}

// Answers at once as if OK had been pressed, so a message would be recorded without holding up the
// run.
int Capture(const char* text, const char*, UINT) {
    Messages().push_back(text);
    return IDOK;
}

// A second palette replaces the first without a word: readers run on a worker thread, where
// the model must never ask anything of the user. The first palette goes back (the leak check
// of the test run sees it).
TEST(ImagePalette, TriplesAndASilentReplacement) {
    Messages().clear();
    MessageBoxHandler previous = SetMessageBoxHandler(Capture);
    TestImage image;
    image.Create(2, 2, 8, -1);
    // Three bytes per entry in the order red, green, blue: red first, then blue.
    const BYTE triples[6] = {255, 0, 0, 0, 0, 255};
    EXPECT_TRUE(image.SetPaletteTriples(2, triples));
    EXPECT_TRUE(Messages().empty());
    PALETTEENTRY e0 = Entry(image, 0);
    PALETTEENTRY e1 = Entry(image, 1);
    EXPECT_EQ(RGB(e0.peRed, e0.peGreen, e0.peBlue), RGB(255, 0, 0));
    EXPECT_EQ(RGB(e1.peRed, e1.peGreen, e1.peBlue), RGB(0, 0, 255));
    EXPECT_EQ(image.GetColorType(), 3);

    const BYTE others[3] = {1, 2, 3};
    EXPECT_TRUE(image.SetPaletteTriples(1, others));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(GetPaletteEntries(image.GetPalette()->GetHandle(), 0, 0, nullptr), 1u);
    e0 = Entry(image, 0);
    EXPECT_EQ(RGB(e0.peRed, e0.peGreen, e0.peBlue), RGB(1, 2, 3));
    EXPECT_EQ(image.GetColorType(), 3);
    // The handler is global to the process, so it is put back for the tests that follow. The
    // checks before it are EXPECT, which do not leave the test early.
    SetMessageBoxHandler(previous);
}

// A palette object is filled once; the second Create is refused even with the same colours. The
// nearest entry has the least difference over the channels: (120, 130, 140) is off by 8, 2 and 12
// from entry 2, far closer than to the others.
TEST(ImagePalette, CreateOnlyOnceAndNearestIndex) {
    CImagePalette palette;
    const BYTE red[3] = {250, 10, 128};
    const BYTE green[3] = {250, 10, 128};
    const BYTE blue[3] = {240, 30, 128};
    EXPECT_TRUE(palette.Create(3, red, green, blue));
    EXPECT_FALSE(palette.Create(3, red, green, blue));
    EXPECT_EQ(palette.GetNearestIndex(0, 0, 0), 1u);
    EXPECT_EQ(palette.GetNearestIndex(255, 255, 255), 0u);
    EXPECT_EQ(palette.GetNearestIndex(120, 130, 140), 2u);
}

// A 20 x 10 picture whose pixel (x, memory row y) is (x + 2 * y) % 7, over a 7-entry palette.
void Fill(TestImage& image, int width, int height) {
    // Create comes first because it drops the palette. Indices stay within 0 to 6, one step right
    // adds 1 and one row adds 2 modulo 7, so a picture shifted by one column or row shows up as
    // wrong colours.
    image.Create(width, height, 8, -1);
    const BYTE red[7] = {255, 0, 0, 250, 10, 128, 60};
    const BYTE green[7] = {0, 255, 0, 240, 20, 128, 70};
    const BYTE blue[7] = {0, 0, 255, 245, 15, 128, 80};
    image.SetPalette(7, red, green, blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetPixelIndex(x, y, static_cast<BYTE>((x + 2 * y) % 7));
}

// Builds the value expected from CMemoryDC::Pixel, opaque alpha on top and then red, green and
// blue. The row counts in memory order, so callers flip it. The cast is needed because
// GetPixelIndex is not const.
std::uint32_t Colour(const CImageImpl& image, int x, int memoryRow) {
    const int value = const_cast<CImageImpl&>(image).GetPixelIndex(x, memoryRow);
    const PALETTEENTRY e = Entry(image, static_cast<UINT>(value));
    return 0xFF000000u | (static_cast<std::uint32_t>(e.peRed) << 16) | (static_cast<std::uint32_t>(e.peGreen) << 8) |
           e.peBlue;
}

TEST(ImageDraw, WholePictureAtItsOwnSize) {
    TestImage image;
    Fill(image, 20, 10);
    CMemoryDC dc(30, 20, RGB(1, 2, 3));
    // The colour table holds indices into the selected palette, so the colours come from the DC.
    dc.SelectPalette(image.GetPalette(), FALSE);
    // Sizes of -1 take the whole picture: columns 5 to 24 and rows 7 to 16 are covered, and the
    // rest keeps the background.
    ASSERT_TRUE(image.Draw(&dc, 5, 7, -1, -1, 0, 0));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 7 && y < 17;
            // Top row on the surface is the picture's top, memory row 9.
            const std::uint32_t expected = inside ? Colour(image, x - 5, 9 - (y - 7)) : 0xFF010203u;
            ASSERT_EQ(dc.Pixel(x, y), expected) << x << "," << y;
        }
    }
    // Takes the image's palette out of the DC before either object goes away.
    dc.SelectPalette(nullptr, FALSE);
}

TEST(ImageDraw, StretchWithDefaultSourceSize) {
    // StretchDraw(dc, 0, 0, 400, 300, 10, 0, -1, -1) on 100 x 50 uses source columns 10..99, all rows.
    TestImage image;
    Fill(image, 100, 50);
    CMemoryDC dc(400, 300, RGB(1, 2, 3));
    dc.SelectPalette(image.GetPalette(), FALSE);
    ASSERT_TRUE(image.StretchDraw(&dc, 0, 0, 400, 300, 10, 0, -1, -1));
    // Sampling each 7th row and 3rd column keeps the test short and still reaches both side
    // columns.
    for (int y = 0; y < 300; y += 7) {
        for (int x = 0; x < 400; x += 3) {
            // Each target pixel takes the source pixel under its centre. Column 0 gives 10 +
            // floor(0.1125) = 10 and column 399 gives 10 + floor(89.89) = 99.
            const int sx = 10 + static_cast<int>(std::floor((x + 0.5) * 90 / 400));
            const int sy = 49 - static_cast<int>(std::floor((y + 0.5) * 50 / 300));
            ASSERT_EQ(dc.Pixel(x, y), Colour(image, sx, sy)) << x << "," << y;
        }
    }
    // This mode drops or repeats pixels without blending, which is what makes exact comparison
    // possible. It stays set on the DC after the call.
    EXPECT_EQ(GetStretchBltMode(dc.GetSafeHdc()), COLORONCOLOR);
    dc.SelectPalette(nullptr, FALSE);
}

// The result reports on the picture, not the target: a DC without a handle still gives TRUE, while
// an image that was never created gives FALSE even on a working DC.
TEST(ImageDraw, NoHandleDrawsNothingButSucceeds) {
    TestImage image;
    Fill(image, 4, 4);
    CDC noHandle;
    EXPECT_TRUE(image.Draw(&noHandle, 0, 0, -1, -1, 0, 0));
    EXPECT_TRUE(image.StretchDraw(&noHandle, 0, 0, 8, 8, 0, 0, -1, -1));
    TestImage empty;
    CMemoryDC dc(2, 2);
    EXPECT_FALSE(empty.Draw(&dc, 0, 0, -1, -1, 0, 0));
    EXPECT_FALSE(empty.StretchDraw(&dc, 0, 0, -1, -1, 0, 0, -1, -1));
}

}  // namespace
