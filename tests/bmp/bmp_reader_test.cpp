// The BMP reader on small files written at test time: what the block holds, where the pixels
// start, what palette comes out, and which files are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "bmp_fixture.h"
#include "formats/bmp.h"
#include "image/dib.h"
#include "platform/kernel/memory.h"

namespace {

const BYTE* BlockBytes(const BITMAPINFOHEADER* dib) { return reinterpret_cast<const BYTE*>(dib); }

std::size_t BitsOffset(const CImageImpl& image) {
    return static_cast<std::size_t>(image.GetBits() - BlockBytes(image.GetDib()));
}

std::vector<PALETTEENTRY> PaletteOf(const CImageImpl& image) {
    if (!image.GetPalette() || !image.GetPalette()->GetHandle()) return {};
    return image.GetPalette()->GetHandle()->entries;
}

WORD TableWord(const BITMAPINFOHEADER* dib, int i) {
    WORD value = 0;
    std::memcpy(&value, BlockBytes(dib) + dib->biSize + 2 * i, 2);
    return value;
}

DWORD BlockDword(const BITMAPINFOHEADER* dib, std::size_t offset) {
    DWORD value = 0;
    std::memcpy(&value, BlockBytes(dib) + offset, 4);
    return value;
}

constexpr std::uint32_t Xrgb(BYTE r, BYTE g, BYTE b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

class BmpReaderTest : public ::testing::Test {
protected:
    TempFolder dir;
};

TEST_F(BmpReaderTest, BareDibHasItsPixelsRightAfterTheColourTable) {
    ByteWriter file;
    file.InfoHeader(2, 2, 1, BI_RGB, 8, 2)  // 2x2, 1 bit, 8 pixel bytes, 2 colours; no "BM" header
        .U8(0).U8(0).U8(255).U8(0)          // colour 0: red (blue, green, red, reserved)
        .U8(255).U8(0).U8(0).U8(0)          // colour 1: blue
        .U8(0x40).Fill(3, 0)                // bottom row: 0 1
        .U8(0x80).Fill(3, 0);               // top row:    1 0
    CBmpImpl image(dir.Write("bare.dib", file.Data()));

    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetBitsPerPixel(), 1);
    EXPECT_EQ(image.GetRowBytes(), 4);
    EXPECT_EQ(image.GetColorType(), 3);
    EXPECT_EQ(BitsOffset(image), 48u);
    EXPECT_EQ(image.GetBits()[0], 0x40);
    EXPECT_EQ(image.GetBits()[4], 0x80);
    // The table is in index form; the colours live in the palette.
    EXPECT_EQ(TableWord(image.GetDib(), 0), 0);
    EXPECT_EQ(TableWord(image.GetDib(), 1), 1);
    const auto palette = PaletteOf(image);
    ASSERT_EQ(palette.size(), 2u);
    EXPECT_EQ(palette[0].peRed, 255);
    EXPECT_EQ(palette[0].peBlue, 0);
    EXPECT_EQ(palette[1].peBlue, 255);
    EXPECT_EQ(palette[1].peRed, 0);

    const auto drawn = DrawnAsThePane(image, RGB(9, 9, 9));
    EXPECT_EQ(drawn[0], Xrgb(0, 0, 255));  // top left: colour 1
    EXPECT_EQ(drawn[1], Xrgb(255, 0, 0));
    EXPECT_EQ(drawn[2], Xrgb(255, 0, 0));  // bottom left: colour 0
    EXPECT_EQ(drawn[3], Xrgb(0, 0, 255));
}

TEST_F(BmpReaderTest, OldStyleHeaderWith256TriplesBecomesAnInfoHeaderWithQuads) {
    ByteWriter file;
    const std::uint32_t offBits = 14 + 12 + 768 + 6;  // six unused bytes before the pixels
    file.FileHeader(offBits + 8, offBits)
        .U32(12).U16(4).U16(2).U16(1).U16(8);  // bcSize, bcWidth 4, bcHeight 2, bcPlanes, bcBitCount 8
    for (int i = 0; i < 256; ++i) file.U8(static_cast<BYTE>(i)).U8(static_cast<BYTE>(255 - i)).U8(static_cast<BYTE>(i / 2));
    file.Fill(6, 0xEE)                    // gap the pixel offset skips
        .U8(1).U8(2).U8(3).U8(4)          // bottom row
        .U8(250).U8(251).U8(252).U8(253); // top row
    const std::string path = dir.Write("core.bmp", file.Data());

    BITMAPINFOHEADER* dib = ReadDibFile(path.c_str());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biSize, 40u);
    EXPECT_EQ(dib->biWidth, 4);
    EXPECT_EQ(dib->biHeight, 2);
    EXPECT_EQ(dib->biPlanes, 1);
    EXPECT_EQ(dib->biBitCount, 8);
    EXPECT_EQ(dib->biCompression, BI_RGB);
    EXPECT_EQ(dib->biSizeImage, 8u);
    EXPECT_EQ(dib->biClrUsed, 256u);
    const BYTE* table = BlockBytes(dib) + 40;
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[4 * i], i);           // blue
        EXPECT_EQ(table[4 * i + 1], 255 - i); // green
        EXPECT_EQ(table[4 * i + 2], i / 2);   // red
        EXPECT_EQ(table[4 * i + 3], 0);       // reserved
    }
    EXPECT_EQ(GetDibBits(dib), BlockBytes(dib) + 1064);
    EXPECT_EQ(GetDibBits(dib)[0], 1);
    EXPECT_EQ(GetDibBits(dib)[7], 253);
    FreeDib(dib);

    CBmpImpl image(path);
    ASSERT_TRUE(image.Read(""));
    const auto palette = PaletteOf(image);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[7].peRed, 3);
    EXPECT_EQ(palette[7].peGreen, 248);
    EXPECT_EQ(palette[7].peBlue, 7);
}

TEST_F(BmpReaderTest, TinyOldStyleFileNeedsOnlyItsOwnHeader) {
    ByteWriter file;
    file.FileHeader(36, 32)
        .U32(12).U16(1).U16(1).U16(1).U16(1)  // bcSize, 1x1, one plane, 1 bit
        .U8(0).U8(0).U8(0)                    // colour 0: black
        .U8(0).U8(255).U8(0)                  // colour 1: green
        .U8(0x80).Fill(3, 0);                 // the one pixel: colour 1
    ASSERT_EQ(file.Size(), 36u);  // shorter than the 14 + 40 bytes of an info-header file
    CBmpImpl image(dir.Write("tiny.bmp", file.Data()));
    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(DrawnAsThePane(image, RGB(9, 9, 9))[0], Xrgb(0, 255, 0));
}

// 8-bit files differing only in biClrUsed: how many entries are read and where pixels start.
struct ColourCountCase {
    DWORD clrUsedInFile;
    DWORD storedClrUsed;
    std::size_t bitsOffset;
};

class BmpColourCountTest : public BmpReaderTest, public ::testing::WithParamInterface<ColourCountCase> {};

TEST_P(BmpColourCountTest, TableLengthDecidesThePixelStart) {
    const ColourCountCase c = GetParam();
    const std::uint32_t entries = c.clrUsedInFile ? c.clrUsedInFile : 256;
    const std::uint32_t offBits = 14 + 40 + 4 * entries;
    ByteWriter file;
    file.FileHeader(offBits + 4, offBits).InfoHeader(2, 1, 8, BI_RGB, 0, c.clrUsedInFile);
    for (std::uint32_t i = 0; i < entries; ++i) file.U8(static_cast<BYTE>(i)).U8(0).U8(0).U8(0);  // blue i
    file.U8(static_cast<BYTE>(entries - 1)).U8(1).Fill(2, 0);  // pixels: last entry, entry 1
    CBmpImpl image(dir.Write("count.bmp", file.Data()));

    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetDib()->biClrUsed, c.storedClrUsed);
    EXPECT_EQ(image.GetDib()->biSizeImage, 4u);
    EXPECT_EQ(BitsOffset(image), c.bitsOffset);
    EXPECT_EQ(PaletteOf(image).size(), c.storedClrUsed);
    const auto drawn = DrawnAsThePane(image, RGB(9, 9, 9));
    EXPECT_EQ(drawn[0], Xrgb(0, 0, static_cast<BYTE>(entries - 1)));
    EXPECT_EQ(drawn[1], Xrgb(0, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(Counts, BmpColourCountTest,
                         ::testing::Values(ColourCountCase{0, 256, 40 + 1024}, ColourCountCase{16, 16, 104}));

TEST_F(BmpReaderTest, TrueColourWithoutTableHasNoPaletteAndComputesItsSize) {
    ByteWriter file;
    file.FileHeader(54 + 24, 54).InfoHeader(3, 2, 24)  // biSizeImage 0, no colours
        .U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U8(0).U8(0).U8(255).Fill(3, 0)  // bottom: blue green red
        .Fill(9, 255).Fill(3, 0);                                                // top: white
    CBmpImpl image(dir.Write("rgb24.bmp", file.Data()));

    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetDib()->biSizeImage, 24u);
    EXPECT_EQ(image.GetDib()->biClrUsed, 0u);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetColorType(), 0);
    EXPECT_EQ(image.GetRowBytes(), 12);
    EXPECT_EQ(BitsOffset(image), 40u);
    const auto drawn = DrawnAsThePane(image, RGB(9, 9, 9));
    EXPECT_EQ(drawn[0], Xrgb(255, 255, 255));
    EXPECT_EQ(drawn[3], Xrgb(0, 0, 255));
    EXPECT_EQ(drawn[4], Xrgb(0, 255, 0));
    EXPECT_EQ(drawn[5], Xrgb(255, 0, 0));
}

TEST_F(BmpReaderTest, SixteenBitBitfieldsKeepTheirMasksAndPixelsStart52BytesIn) {
    ByteWriter file;
    file.FileHeader(66 + 8, 66).InfoHeader(2, 2, 16, BI_BITFIELDS, 8)
        .U32(0xF800).U32(0x07E0).U32(0x001F)  // red, green, blue masks (5-6-5)
        .U16(0xF800).U16(0x07E0)              // bottom row: red, green
        .U16(0x001F).U16(0x8410);             // top row: blue, (16, 32, 16) of (31, 63, 31)
    CBmpImpl image(dir.Write("rgb565.bmp", file.Data()));

    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(BitsOffset(image), 52u);
    EXPECT_EQ(BlockDword(image.GetDib(), 40), 0xF800u);
    EXPECT_EQ(BlockDword(image.GetDib(), 44), 0x07E0u);
    EXPECT_EQ(BlockDword(image.GetDib(), 48), 0x001Fu);
    EXPECT_EQ(image.GetPalette(), nullptr);
    const auto drawn = DrawnAsThePane(image, RGB(9, 9, 9));
    EXPECT_EQ(drawn[0], Xrgb(0, 0, 255));
    EXPECT_EQ(drawn[1], Xrgb(132, 130, 132));  // round(16*255/31), round(32*255/63)
    EXPECT_EQ(drawn[2], Xrgb(255, 0, 0));
    EXPECT_EQ(drawn[3], Xrgb(0, 255, 0));
}

TEST_F(BmpReaderTest, BitfieldsWithColourTableKeepMasksAndSkipTheTable) {
    ByteWriter file;
    file.InfoHeader(1, 1, 32, BI_BITFIELDS, 4, 2)  // bare DIB: the pixels follow masks and table
        .U32(0x000000FF).U32(0x0000FF00).U32(0x00FF0000)  // red in the lowest byte
        .U32(0x11111111).U32(0x22222222)                  // two table entries
        .U8(10).U8(20).U8(30).U8(0);                      // red 10, green 20, blue 30
    CBmpImpl image(dir.Write("bf-table.dib", file.Data()));

    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetDib()->biClrUsed, 0u);
    EXPECT_EQ(BitsOffset(image), 52u);
    EXPECT_EQ(BlockDword(image.GetDib(), 40), 0xFFu);
    EXPECT_EQ(BlockDword(image.GetDib(), 52), 0x001E140Au);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(DrawnAsThePane(image, RGB(9, 9, 9))[0], Xrgb(10, 20, 30));
}

TEST_F(BmpReaderTest, LongerHeadersAreReadWholeWithTheTableAfterThem) {
    // A bare DIB with a 108-byte header: the table and the pixels follow the whole header.
    ByteWriter v4;
    v4.InfoHeader(2, 1, 8, BI_RGB, 4, 2, 108).Fill(108 - 40, 0xAB)  // rest of the header
        .U8(0).U8(0).U8(200).U8(0)                                   // colour 0: red 200
        .U8(0).U8(100).U8(0).U8(0)                                   // colour 1: green 100
        .U8(1).U8(0).Fill(2, 0);
    CBmpImpl paletted(dir.Write("v4.dib", v4.Data()));
    ASSERT_TRUE(paletted.Read(""));
    EXPECT_EQ(paletted.GetDib()->biSize, 40u);
    EXPECT_EQ(BitsOffset(paletted), 48u);
    auto drawn = DrawnAsThePane(paletted, RGB(9, 9, 9));
    EXPECT_EQ(drawn[0], Xrgb(0, 100, 0));
    EXPECT_EQ(drawn[1], Xrgb(200, 0, 0));

    // A 124-byte header holding its own masks, in an unusual order.
    ByteWriter v5;
    v5.FileHeader(14 + 124 + 4, 14 + 124).InfoHeader(1, 1, 32, BI_BITFIELDS, 4, 0, 124)
        .U32(0x0000FF00).U32(0x00FF0000).U32(0xFF000000).U32(0)  // red, green, blue, alpha masks
        .U32(0x73524742)                                          // sRGB colour space
        .Fill(124 - 60, 0)
        .U8(0).U8(50).U8(60).U8(70);                              // red 50, green 60, blue 70
    CBmpImpl masked(dir.Write("v5.bmp", v5.Data()));
    ASSERT_TRUE(masked.Read(""));
    EXPECT_EQ(BitsOffset(masked), 52u);
    EXPECT_EQ(BlockDword(masked.GetDib(), 40), 0x0000FF00u);
    EXPECT_EQ(BlockDword(masked.GetDib(), 48), 0xFF000000u);
    EXPECT_EQ(DrawnAsThePane(masked, RGB(9, 9, 9))[0], Xrgb(50, 60, 70));

    // A 16-byte OS/2 2.x header: the fields it does not reach are zero (256 colours).
    ByteWriter os2;
    os2.U32(16).U32(1).U32(1).U16(1).U16(8);  // size, width, height, planes, bit count
    for (int i = 0; i < 256; ++i) os2.U8(static_cast<BYTE>(i)).U8(0).U8(0).U8(0);
    os2.U8(77).Fill(3, 0);
    CBmpImpl shortHeader(dir.Write("os2v2.dib", os2.Data()));
    ASSERT_TRUE(shortHeader.Read(""));
    EXPECT_EQ(shortHeader.GetDib()->biClrUsed, 256u);
    EXPECT_EQ(DrawnAsThePane(shortHeader, RGB(9, 9, 9))[0], Xrgb(0, 0, 77));
}

TEST_F(BmpReaderTest, TopDownRowsAreTurnedOverWithPositiveHeight) {
    ByteWriter file;
    file.FileHeader(54 + 8 + 12, 54 + 8).InfoHeader(1, -3, 8, BI_RGB, 12, 2)  // height -3: top row first
        .U32(0x000000).U32(0xFFFFFF)                                          // black, white
        .U8(1).Fill(3, 0)                                                     // top row: white
        .U8(0).Fill(3, 0)
        .U8(0).Fill(3, 0);
    CBmpImpl image(dir.Write("topdown.bmp", file.Data()));

    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(image.GetDib()->biHeight, 3);
    EXPECT_EQ(image.GetBits()[0], 0);
    EXPECT_EQ(image.GetBits()[8], 1);  // memory row 2 is the top row
    const auto drawn = DrawnAsThePane(image, RGB(9, 9, 9));
    EXPECT_EQ(drawn[0], Xrgb(255, 255, 255));
    EXPECT_EQ(drawn[2], Xrgb(0, 0, 0));
}

TEST_F(BmpReaderTest, RunLengthPixelsAreKeptEncodedAndBoundedByTheFile) {
    const std::vector<std::uint8_t> runs = {3, 1, 0, 0, 3, 2, 0, 1};  // row of 1s, row of 2s, end
    ByteWriter file;
    file.FileHeader(0, 54 + 12).InfoHeader(3, 2, 8, BI_RLE8, 4000, 3)  // claims 4000 encoded bytes
        .U32(0x000000).U32(0xFF0000).U32(0x00FF00)                     // black, red, green
        .Bytes(runs);
    CBmpImpl image(dir.Write("rle8.bmp", file.Data()));

    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetDib()->biCompression, BI_RLE8);
    EXPECT_EQ(image.GetDib()->biSizeImage, runs.size());
    EXPECT_EQ(std::vector<std::uint8_t>(image.GetBits(), image.GetBits() + runs.size()), runs);
    const auto drawn = DrawnAsThePane(image, RGB(9, 9, 9));
    EXPECT_EQ(drawn[0], Xrgb(0, 255, 0));  // top row: colour 2
    EXPECT_EQ(drawn[3], Xrgb(255, 0, 0));  // bottom row: colour 1

    ByteWriter topDown;
    topDown.FileHeader(0, 54 + 12).InfoHeader(3, -2, 8, BI_RLE8, 8, 3).U32(0).U32(0xFF0000).U32(0x00FF00).Bytes(runs);
    CBmpImpl refused(dir.Write("rle8-topdown.bmp", topDown.Data()));
    EXPECT_FALSE(refused.Read(""));
    EXPECT_EQ(refused.GetDib(), nullptr);
}

TEST_F(BmpReaderTest, ShortOrUnderstatedPixelArraysStillFillEveryRow) {
    // The file ends after 5 of 16 pixel bytes: the rest is zero.
    ByteWriter cut;
    cut.FileHeader(0, 54 + 8).InfoHeader(4, 4, 8, BI_RGB, 16, 2).U32(0x0000FF).U32(0xFFFFFF).Fill(5, 1);
    CBmpImpl shortImage(dir.Write("short.bmp", cut.Data()));
    ASSERT_TRUE(shortImage.Read(""));
    ASSERT_EQ(shortImage.GetDib()->biSizeImage, 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(shortImage.GetBits()[i], i < 5 ? 1 : 0) << i;

    // The header says 4 pixel bytes, the rows need 16: all 16 are read from the file.
    ByteWriter understated;
    understated.FileHeader(0, 54 + 8).InfoHeader(4, 4, 8, BI_RGB, 4, 2).U32(0).U32(0xFFFFFF).Fill(16, 1);
    CBmpImpl liar(dir.Write("liar.bmp", understated.Data()));
    ASSERT_TRUE(liar.Read(""));
    EXPECT_EQ(liar.GetDib()->biSizeImage, 16u);
    ASSERT_GE(BlockBytesFrom(liar.GetBits()).value_or(0), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(liar.GetBits()[i], 1) << i;
}

// A version 5 header that names a colour profile, embedded after the pixels or linked by a file
// name, is read like any other: the profile is not applied and the pixels show as stored.
TEST_F(BmpReaderTest, ColourProfilesNamedByTheHeaderAreIgnored) {
    struct ProfileCase {
        const char* name;
        std::uint32_t colourSpace;
        std::vector<std::uint8_t> profile;
    };
    const std::string linkedName = "C:\\profiles\\missing.icc";
    const std::vector<ProfileCase> cases = {
        {"embedded", 0x4D424544, std::vector<std::uint8_t>(132, 0xEE)},  // 'MBED': a bogus profile
        {"linked", 0x4C494E4B, std::vector<std::uint8_t>(linkedName.begin(), linkedName.end() + 1)},  // 'LINK'
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t pixelsAt = 14 + 124;
        ByteWriter file;
        file.FileHeader(0, pixelsAt).InfoHeader(2, 1, 24, BI_RGB, 8, 0, 124)
            .Fill(16, 0)         // no masks
            .U32(c.colourSpace)   // bV5CSType
            .Fill(36 + 12, 0)    // endpoints and gamma
            .U32(4)              // bV5Intent: perceptual
            .U32(124 + 8)        // bV5ProfileData: after the pixels, from the header's start
            .U32(static_cast<std::uint32_t>(c.profile.size()))
            .U32(0);             // reserved
        ASSERT_EQ(file.Size(), pixelsAt);
        file.U8(0x10).U8(0x20).U8(0x30).U8(0x40).U8(0x50).U8(0x60).Fill(2, 0).Bytes(c.profile);

        CBmpImpl image(dir.Write(std::string(c.name) + ".bmp", file.Data()));
        ASSERT_TRUE(image.Read(""));
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(image.GetHeight(), 1);
        const auto drawn = DrawnAsThePane(image, RGB(0, 0, 0));
        EXPECT_EQ(drawn, (std::vector<std::uint32_t>{0xFF302010u, 0xFF605040u}));
    }
}

// Files that are refused: Read is FALSE, the image stays empty and the file is closed.
struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Header8(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                  std::uint32_t compression, std::uint16_t planes = 1) {
    ByteWriter w;
    w.FileHeader(0, 54).InfoHeader(width, height, bitCount, compression, 0, 2, 40, planes).Fill(64, 0);
    return w.Data();
}

std::vector<RefusedCase> RefusedCases() {
    ByteWriter twenty;
    twenty.FileHeader(20, 54).U32(40).U16(1);  // 20 bytes: the info header is cut short
    ByteWriter oddHeader;
    oddHeader.FileHeader(0, 0).InfoHeader(1, 1, 8, BI_RGB, 0, 0, 66).Fill(64, 0);
    ByteWriter holes;
    holes.FileHeader(0, 66).InfoHeader(1, 1, 16, BI_BITFIELDS).U32(0xF00F).U32(0x00F0).U32(0x0F00).Fill(4, 0);
    return {
        {"twenty_bytes", twenty.Data()},
        {"unknown_header_size", oddHeader.Data()},
        {"depth_2", Header8(4, 4, 2, BI_RGB)},
        {"depth_64", Header8(4, 4, 64, BI_RGB)},
        {"two_planes", Header8(4, 4, 8, BI_RGB, 2)},
        {"width_0", Header8(0, 4, 8, BI_RGB)},
        {"negative_width", Header8(-4, 4, 8, BI_RGB)},
        {"height_0", Header8(4, 0, 8, BI_RGB)},
        {"embedded_jpeg", Header8(4, 4, 24, BI_JPEG)},
        {"embedded_png", Header8(4, 4, 24, BI_PNG)},
        {"alpha_bitfields", Header8(4, 4, 32, 6)},
        {"rle8_at_4_bits", Header8(4, 4, 4, BI_RLE8)},
        {"rle4_at_8_bits", Header8(4, 4, 8, BI_RLE4)},
        {"bitfields_at_8_bits", Header8(4, 4, 8, BI_BITFIELDS)},
        {"beyond_the_size_guard", Header8(3000000, 2000000, 24, BI_RGB)},
        {"rle_beyond_the_size_guard", Header8(0x7FFFFFFF, 0x7FFFFFFF, 8, BI_RLE8)},
        {"mask_with_holes", holes.Data()},
    };
}

TEST_F(BmpReaderTest, UnshowableFilesAreRefusedAndLeaveTheImageEmpty) {
    const int descriptorsBefore = OpenDescriptorCount();
    for (const RefusedCase& c : RefusedCases()) {
        SCOPED_TRACE(c.name);
        CBmpImpl image(dir.Write(c.name, c.bytes));
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetDib(), nullptr);
        EXPECT_EQ(image.GetBits(), nullptr);
        EXPECT_EQ(image.GetPalette(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_EQ(ReadDibFile((dir / c.name).c_str()), nullptr);
    }
    CBmpImpl missing(dir / "no-such-file.bmp");
    EXPECT_FALSE(missing.Read(""));
    EXPECT_EQ(missing.GetDib(), nullptr);
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

TEST_F(BmpReaderTest, ReadingAgainReplacesThePictureOrEmptiesIt) {
    ByteWriter small;
    small.FileHeader(0, 62).InfoHeader(1, 1, 1, BI_RGB, 4, 2).U32(0).U32(0xFFFFFF).Fill(4, 0);
    ByteWriter wide;
    wide.FileHeader(0, 54).InfoHeader(5, 1, 24).Fill(16, 0);
    const std::string first = dir.Write("first.bmp", small.Data());
    const std::string second = dir.Write("second.bmp", wide.Data());
    const int descriptorsBefore = OpenDescriptorCount();

    CBmpImpl image(first);
    ASSERT_TRUE(image.Read(""));
    ASSERT_NE(image.GetPalette(), nullptr);
    ASSERT_TRUE(image.Read(second));
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetColorType(), 0);
    EXPECT_FALSE(image.Read(dir / "gone.bmp"));
    EXPECT_EQ(image.GetDib(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

}  // namespace
