// Packed DIB blocks: layout of new blocks, colour count and pixel offset rules, the index
// form of the colour table, and palettes made from a table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/dib.h"
#include "platform/kernel/memory.h"

namespace {

// The 16 colours a new colour table repeats (red, green, blue).
constexpr BYTE kDefault[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Offsets into a block are counted from here in bytes; subtracting header pointers would count in
// steps of 40.
const BYTE* Bytes(const BITMAPINFOHEADER* dib) { return reinterpret_cast<const BYTE*>(dib); }

// The numbers belong together: sizeImage is rowBytes times height, bitsOffset is 40 plus 4 bytes
// per colour used, and blockBytes is 40 + 1024 + sizeImage at each depth listed. For 4 bits and 9
// x 300 that is 8 * 300 = 2400, 40 + 64 = 104 and 3464.
struct LayoutCase {
    int bitsPerPixel, width, height;
    DWORD rowBytes, sizeImage, coloursUsed;
    std::size_t bitsOffset, blockBytes;
};

TEST(CreateDib, LayoutOfNewBlocks) {
    const LayoutCase cases[] = {
        {8, 3, 2, 4, 8, 256, 1064, 1072},     // 40 + 1024 in front of the pixels
        {24, 1, 1, 4, 4, 0, 40, 1068},        // pixels right after the header
        {1, 33, 10, 8, 80, 2, 48, 1144},      // 33 bits need two 32-bit words
        {4, 9, 300, 8, 2400, 16, 104, 3464},  // the last row ends inside the block
    };
    for (const LayoutCase& c : cases) {
        BITMAPINFOHEADER* dib = CreateDib(c.bitsPerPixel, c.width, c.height);
        ASSERT_NE(dib, nullptr) << c.bitsPerPixel;
        EXPECT_EQ(dib->biSize, 40u);
        EXPECT_EQ(dib->biWidth, c.width);
        EXPECT_EQ(dib->biHeight, c.height);
        EXPECT_EQ(dib->biPlanes, 1);
        EXPECT_EQ(dib->biBitCount, c.bitsPerPixel);
        EXPECT_EQ(dib->biCompression, BI_RGB);
        EXPECT_EQ(dib->biSizeImage, c.sizeImage);
        EXPECT_EQ(dib->biClrUsed, c.coloursUsed);
        EXPECT_EQ(dib->biClrImportant, 0u);
        EXPECT_EQ(GetDibBits(dib) - Bytes(dib), static_cast<std::ptrdiff_t>(c.bitsOffset));
        // The block keeps room for a full 256-entry table even when the depth needs less, so the
        // 24-bit case has 1068 bytes although header and pixels take 44.
        EXPECT_EQ(GlobalSize(GlobalHandle(dib)), c.blockBytes);
        EXPECT_LE(c.bitsOffset + c.sizeImage, c.blockBytes);
        const BYTE* bits = GetDibBits(dib);
        // New pixels are zero, which callers can rely on before they write any.
        EXPECT_EQ(std::vector<BYTE>(bits, bits + c.sizeImage), std::vector<BYTE>(c.sizeImage, 0));
        FreeDib(dib);
    }
}

// Entry i holds default colour i % 16, so the 16 colours appear 16 times over in an 8-bit table.
// The comparison goes by field name because an RGBQUAD stores blue first, while kDefault lists red
// first.
TEST(CreateDib, DefaultColourTable) {
    BITMAPINFOHEADER* dib8 = CreateDib(8, 3, 2);
    const auto* table = reinterpret_cast<const RGBQUAD*>(Bytes(dib8) + 40);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(table[i].rgbRed, kDefault[i % 16][0]) << i;
        EXPECT_EQ(table[i].rgbGreen, kDefault[i % 16][1]) << i;
        EXPECT_EQ(table[i].rgbBlue, kDefault[i % 16][2]) << i;
        EXPECT_EQ(table[i].rgbReserved, 0) << i;
    }
    FreeDib(dib8);

    BITMAPINFOHEADER* dib1 = CreateDib(1, 33, 10);  // two entries, both left zero
    // Two entries of 4 bytes fill offsets 40 to 47; the pixels start at 48.
    EXPECT_EQ(std::vector<BYTE>(Bytes(dib1) + 40, Bytes(dib1) + 48), std::vector<BYTE>(8, 0));
    FreeDib(dib1);
}

TEST(CreateDib, RefusesWhatTheSizeGuardRefuses) {
    EXPECT_EQ(CreateDib(32, 40000, 40000), nullptr);  // 6.4 GB of pixels
    // One row alone would take about 6.4 GB, so the row length has to be worked out without
    // wrapping in 32 bits.
    EXPECT_EQ(CreateDib(24, 0x7FFFFFFF, 2), nullptr);
}

// A non-zero biClrUsed is the colour count; with zero, depths up to 8 bits give 2, 16 or 256 and
// 24 bits give none. The pixel offset goes by biClrUsed itself, not by that count: 5 colours give
// 40 + 20 = 60, while zero at 8 bits gives 40. With BI_BITFIELDS the offset is 40 + 12 for the
// three masks.
TEST(DibHelpers, ColourCountAndBitsOffset) {
    struct Case {
        WORD bitCount;
        DWORD compression, coloursUsed;
        int count;
        std::size_t bitsOffset;
    } cases[] = {
        {8, BI_RGB, 0, 256, 40},            // offset follows biClrUsed, hence the invariant
        {8, BI_RGB, 5, 5, 60},
        {4, BI_RGB, 0, 16, 40},
        {1, BI_RGB, 0, 2, 40},
        {24, BI_RGB, 0, 0, 40},
        {24, BI_RGB, 7, 7, 68},
        {16, BI_BITFIELDS, 3, 0, 52},      // the three words are masks
        {32, BI_BITFIELDS, 7, 7, 52},      // masks, whatever biClrUsed says
        {32, BI_BITFIELDS, 0, 0, 52},
    };
    for (const Case& c : cases) {
        BITMAPINFOHEADER header{};
        header.biSize = 40;
        header.biBitCount = c.bitCount;
        header.biCompression = c.compression;
        header.biClrUsed = c.coloursUsed;
        EXPECT_EQ(GetDibColorCount(&header), c.count) << c.bitCount << "/" << c.coloursUsed;
        // There are no pixels behind this lone header; just the distance is compared.
        EXPECT_EQ(GetDibBits(&header) - reinterpret_cast<BYTE*>(&header), static_cast<std::ptrdiff_t>(c.bitsOffset))
            << c.bitCount << "/" << c.coloursUsed;
    }
    EXPECT_EQ(GetDibColorCount(nullptr), 0);
    EXPECT_EQ(GetDibBits(nullptr), nullptr);
}

// In index form the table is a list of 16-bit palette indices instead of 4-byte colours. 256 of
// them take 512 bytes, half of the 1024, so the default colours in the second half must come
// through untouched.
TEST(SetDibColorTable, WritesIndicesAndLeavesTheUpperHalf) {
    BITMAPINFOHEADER* dib = CreateDib(8, 3, 2);
    std::vector<BYTE> before(Bytes(dib) + 40, Bytes(dib) + 1064);
    ASSERT_TRUE(SetDibColorTable(dib));
    for (int i = 0; i < 256; ++i) {
        WORD index = 0;
        // Copying the two bytes avoids reading a WORD through a pointer to another type.
        std::memcpy(&index, Bytes(dib) + 40 + 2 * i, 2);
        EXPECT_EQ(index, i);
    }
    EXPECT_EQ(std::vector<BYTE>(Bytes(dib) + 40 + 512, Bytes(dib) + 1064),
              std::vector<BYTE>(before.begin() + 512, before.end()));
    FreeDib(dib);
}

// A null block is a failure, but a block without colours is a success with nothing to do. The
// snapshot covers the entire allocation, including the spare room after the pixels.
TEST(SetDibColorTable, NullAndTablelessBlocks) {
    EXPECT_FALSE(SetDibColorTable(nullptr));
    BITMAPINFOHEADER* dib = CreateDib(24, 2, 2);
    std::vector<BYTE> before(Bytes(dib), Bytes(dib) + GlobalSize(GlobalHandle(dib)));
    EXPECT_TRUE(SetDibColorTable(dib));
    EXPECT_EQ(std::vector<BYTE>(Bytes(dib), Bytes(dib) + before.size()), before);
    FreeDib(dib);
}

// The 1000 claimed indices would take 2000 bytes, so the count has to be limited by the size of
// the allocation.
TEST(SetDibColorTable, CountBeyondTheBlockWritesOnlyInside) {
    // A 48-byte block whose header claims 1000 colours: room for four 16-bit indices.
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 48);
    auto* dib = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    dib->biSize = 40;
    dib->biBitCount = 8;
    dib->biClrUsed = 1000;
    EXPECT_TRUE(SetDibColorTable(dib));
    const BYTE expected[8] = {0, 0, 1, 0, 2, 0, 3, 0};
    EXPECT_EQ(std::memcmp(Bytes(dib) + 40, expected, 8), 0);
    GlobalFree(block);
}

// The palette has as many entries as the table, and the second argument ends up in each entry's
// peFlags. The caller owns the palette and deletes it apart from the block.
TEST(CreateDibPalette, ColoursOfTheTable) {
    BITMAPINFOHEADER* dib = CreateDib(4, 9, 300);
    HPALETTE palette = CreateDibPalette(dib, 0);
    ASSERT_NE(palette, nullptr);
    // With a null buffer the call returns the number of entries.
    ASSERT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 16u);
    PALETTEENTRY entries[16];
    GetPaletteEntries(palette, 0, 16, entries);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entries[i].peRed, kDefault[i][0]) << i;
        EXPECT_EQ(entries[i].peGreen, kDefault[i][1]) << i;
        EXPECT_EQ(entries[i].peBlue, kDefault[i][2]) << i;
        EXPECT_EQ(entries[i].peFlags, 0) << i;
    }
    DeleteObject(palette);

    HPALETTE flagged = CreateDibPalette(dib, 4);
    PALETTEENTRY first{};
    GetPaletteEntries(flagged, 0, 1, &first);
    EXPECT_EQ(first.peFlags, 4);
    DeleteObject(flagged);
    FreeDib(dib);

    BITMAPINFOHEADER* trueColour = CreateDib(24, 1, 1);
    // A 24-bit block has no colours to build from, so there is no palette.
    EXPECT_EQ(CreateDibPalette(trueColour, 0), nullptr);
    FreeDib(trueColour);
}

}  // namespace
