// CGifImpl::Read on tiny GIF files spelled out byte by byte.
//
// Most fixtures use minimum code size 7: codes are then 8 bits wide until the table holds 126
// strings, so every data byte is one code (0x80 clear, 0x81 end, below 0x80 a pixel).
#include <gtest/gtest.h>

#include "support/gif_test_support.h"

using namespace gif_test;

namespace {

// Header and logical screen without a global colour table.
Bytes ScreenWithoutTable(BYTE width, BYTE height) {
    return {'G', 'I', 'F', '8', '9', 'a',  // signature and version
            width, 0, height, 0,            // screen size
            0x00,                           // no global colour table
            0, 0};                          // background index, aspect
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One column `height` lines high whose lines arrive with pixels 10, 11, 12, ...
Bytes InterlacedColumn(BYTE height) {
    Bytes data = {0x2C, 0, 0, 0, 0,  // image descriptor at (0, 0)
                  1, 0, height, 0,   // 1 x height
                  0x40,              // interlaced, no local table
                  7,                 // minimum code size
                  static_cast<BYTE>(height + 2), 0x80};  // sub-block: clear code first
    for (BYTE i = 0; i < height; ++i) data.push_back(static_cast<BYTE>(10 + i));
    data.push_back(0x81);  // end code
    data.push_back(0);     // end of the data
    data.push_back(0x3B);  // trailer
    return ScreenWithoutTable(1, height) + data;
}

}  // namespace

TEST(GifReader, InterlacedLinesArriveInPassOrder) {
    struct Case {
        BYTE height;
        std::vector<int> arrivalOrder;  // picture lines in the order the data holds them
    };
    const Case cases[] = {
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
        {4, {0, 2, 1, 3}},
        {3, {0, 2, 1}},
        {2, {0, 1}},
        {1, {0}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << int{c.height});
        BOOL ok = FALSE;
        auto image = ReadGif(folder.Write("column.gif", InterlacedColumn(c.height)), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(image->GetHeight(), c.height);
        for (std::size_t arrival = 0; arrival < c.arrivalOrder.size(); ++arrival)
            EXPECT_EQ(Line(*image, c.arrivalOrder[arrival])[0], 10 + arrival) << "line " << c.arrivalOrder[arrival];
    }
}

TEST(GifReader, InterlacedLinesAfterTheLastPassAreDropped) {
    // Height 2 takes two lines; the third and fourth of the data have no place.
    TempFolder folder;
    const Bytes gif = ScreenWithoutTable(1, 2) +
                      Bytes{0x2C, 0, 0, 0, 0, 1, 0, 2, 0, 0x40,  // 1 x 2, interlaced
                            7,                                   // minimum code size
                            6, 0x80, 10, 11, 12, 13, 0x81,       // clear, four lines, end
                            0, 0x3B};
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("extra.gif", gif), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), Bytes{10});
    EXPECT_EQ(Line(*image, 1), Bytes{11});
}

TEST(GifReader, ZeroHeightPictureStoresNothing) {
    TempFolder folder;
    for (BYTE flags : {BYTE{0x00}, BYTE{0x40}}) {
        const Bytes gif = ScreenWithoutTable(3, 1) +
                          Bytes{0x2C, 0, 0, 0, 0, 3, 0, 0, 0, flags,  // 3 x 0
                                7, 5, 0x80, 1, 2, 3, 0x81, 0, 0x3B};
        BOOL ok = FALSE;
        auto image = ReadGif(folder.Write("flat.gif", gif), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(image->GetHeight(), 0);
        EXPECT_NE(image->GetDib(), nullptr);
    }
}

TEST(GifReader, NonInterlacedRowsBeyondTheHeightAreDropped) {
    TempFolder folder;
    const Bytes gif = ScreenWithoutTable(2, 1) +
                      Bytes{0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x00,  // 2 x 1
                            7, 6, 0x80, 1, 2, 3, 4, 0x81, 0, 0x3B};
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("tall.gif", gif), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), (Bytes{1, 2}));
}

TEST(GifReader, ShortLastRowKeepsItsPixels) {
    // 5 wide, 2 high; the data holds 5 + 3 pixels and then the end code.
    TempFolder folder;
    const Bytes gif = ScreenWithoutTable(5, 2) +
                      Bytes{0x2C, 0, 0, 0, 0, 5, 0, 2, 0, 0x00,  // 5 x 2
                            7,                                   // minimum code size
                            10, 0x80, 1, 2, 3, 4, 5, 6, 7, 8, 0x81, 0, 0x3B};
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("short.gif", gif), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(Line(*image, 1), (Bytes{6, 7, 8, 0, 0}));
}

TEST(GifReader, CutOffFileKeepsTheRowsBeforeTheCut) {
    // 4 x 3: rows 0 and 1 in the first sub-block, row 2 and the end code in the second.
    const Bytes whole = ScreenWithoutTable(4, 3) +
                        Bytes{0x2C, 0, 0, 0, 0, 4, 0, 3, 0, 0x00,   // 4 x 3
                              7,                                    // minimum code size
                              9, 0x80, 1, 2, 3, 4, 5, 6, 7, 8,      // clear, rows 0 and 1
                              5, 9, 10, 11, 12, 0x81,               // row 2, end code
                              0, 0x3B};
    const std::size_t secondBlock = 13 + 10 + 1 + 10;  // offset of the second length byte
    TempFolder folder;
    struct Case {
        std::size_t length;
        std::vector<Bytes> rows;
    };
    const Case cases[] = {
        {whole.size(), {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}},
        // Cut inside the second sub-block: its bytes are not used.
        {secondBlock + 3, {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}}},
        // Cut right after the first sub-block.
        {secondBlock, {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}}},
        // Cut inside the first sub-block: nothing decoded.
        {secondBlock - 2, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        // Cut right after the minimum code size.
        {13 + 10 + 1, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length);
        BOOL ok = FALSE;
        auto image = ReadGif(folder.Write("cut.gif", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length))), &ok);
        ASSERT_TRUE(ok);
        ASSERT_NE(image->GetDib(), nullptr);
        for (int y = 0; y < 3; ++y) EXPECT_EQ(Line(*image, y), c.rows[static_cast<std::size_t>(y)]) << "line " << y;
    }
}

TEST(GifReader, UnfinishedLineAtTheEndOfTheDataIsDropped) {
    // 4 x 2 whose data stops (without an end code) two pixels into the second row.
    TempFolder folder;
    const Bytes gif = ScreenWithoutTable(4, 2) +
                      Bytes{0x2C, 0, 0, 0, 0, 4, 0, 2, 0, 0x00,  // 4 x 2
                            7, 7, 0x80, 1, 2, 3, 4, 5, 6,        // clear, row 0, two pixels
                            0, 0x3B};
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("unfinished.gif", gif), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Line(*image, 1), (Bytes{0, 0, 0, 0}));
}

TEST(GifReader, EmptySubBlockEndsTheData) {
    // After the empty sub-block comes a block of bytes that would fill the second row if it
    // were taken as image data.
    TempFolder folder;
    const Bytes gif = ScreenWithoutTable(2, 2) +
                      Bytes{0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x00,  // 2 x 2
                            7, 3, 0x80, 1, 2,                    // clear, row 0
                            0,                                   // end of the data
                            3, 5, 6, 0x81, 0, 0x3B};
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("ended.gif", gif), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), (Bytes{1, 2}));
    EXPECT_EQ(Line(*image, 1), (Bytes{0, 0}));
}

TEST(GifReader, MinimumCodeSizeOutsideTwoToNineLeavesThePictureZero) {
    TempFolder folder;
    for (BYTE size : {BYTE{0}, BYTE{1}, BYTE{10}, BYTE{12}}) {
        SCOPED_TRACE(testing::Message() << "minimum code size " << int{size});
        // With size 1 these bytes would be clear (2), pixels 1, 1 and end (3) in 2-bit codes.
        const Bytes gif = ScreenWithoutTable(2, 1) +
                          Bytes{0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x00, size, 1, 0xD6, 0, 0x3B};
        BOOL ok = FALSE;
        auto image = ReadGif(folder.Write("size.gif", gif), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(Line(*image, 0), (Bytes{0, 0}));
    }
}

TEST(GifReader, MinimumCodeSizeNineKeepsTheLowBytes) {
    // 10-bit codes: clear 512, end 513; pixel codes 300 and 65 give bytes 44 and 65.
    TempFolder folder;
    const Bytes data = PackCodes(Codes({512, 300, 65, 513}, 10));
    const Bytes gif = ScreenWithoutTable(2, 1) + Bytes{0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x00, 9} + SubBlocks(data) +
                      Bytes{0x3B};
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("nine.gif", gif), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), (Bytes{44, 65}));
}

TEST(GifReader, CodeWidthGrowsWhenCode511IsDefined) {
    // Minimum code size 8: clear 256, end 257, first string code 258, 9-bit codes. The first
    // pixel after the clear code defines nothing; each of the next 254 defines one string, the
    // last of them 511 = (pixel 253, pixel 254). From then on codes are 10 bits wide.
    std::vector<Code> codes = {{256, 9}};
    Bytes expected;
    for (int i = 0; i <= 254; ++i) {
        codes.push_back({i, 9});
        expected.push_back(static_cast<BYTE>(i));
    }
    codes.push_back({511, 10});
    expected.push_back(253);
    expected.push_back(254);
    codes.push_back({257, 10});
    TempFolder folder;
    const int width = static_cast<int>(expected.size());
    const Bytes gif = BuildGif({width, 1, 8, false, -1, SubBlocks(PackCodes(codes))});
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("wide.gif", gif), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), expected);
}

TEST(GifReader, HeaderOnlyFiles) {
    TempFolder folder;
    const Bytes header = ScreenWithoutTable(4, 4);
    struct Case {
        const char* name;
        Bytes bytes;
        BOOL result;
    };
    const Case cases[] = {
        {"header and trailer", header + Bytes{0x3B}, TRUE},
        {"header only", header, TRUE},
        {"twelve bytes", Bytes(header.begin(), header.end() - 1), FALSE},
        {"empty", Bytes{}, FALSE},
        {"not a GIF", Bytes{'G', 'I', 'F', '7', '9', 'a', 4, 0, 4, 0, 0, 0, 0, 0x3B}, FALSE},
        {"extension cut off", header + Bytes{0x21, 0xF9, 4, 1}, TRUE},
        {"descriptor cut off", header + Bytes{0x2C, 0, 0, 0, 0, 4}, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOOL ok = FALSE;
        auto image = ReadGif(folder.Write("header.gif", c.bytes), &ok);
        EXPECT_EQ(ok, c.result);
        EXPECT_EQ(image->GetDib(), nullptr);
    }
    EXPECT_FALSE(ReadGif((std::filesystem::temp_directory_path() / "quill_gif_missing.gif").string())->Read(""));
}

TEST(GifReader, FileEndingInsideAColourTableGivesNoPicture) {
    // A 2 x 1 picture with a global and a local table of 4 entries each.
    const Bytes screen = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0,
                          0x81,  // global colour table of 4 entries
                          0, 0};
    const Bytes globalTable = {0, 0, 0, 9, 9, 9, 10, 10, 10, 11, 11, 11};
    const Bytes descriptor = {0x2C, 0, 0, 0, 0, 2, 0, 1, 0,
                              0x81};  // local colour table of 4 entries
    const Bytes localTable = {0, 0, 0, 20, 20, 20, 30, 30, 30, 40, 40, 40};
    const Bytes data = {7, 4, 0x80, 1, 2, 0x81, 0, 0x3B};  // clear, pixels 1 and 2, end
    const Bytes whole = screen + globalTable + descriptor + localTable + data;
    TempFolder folder;

    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("whole.gif", whole), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), (Bytes{1, 2}));
    EXPECT_EQ(PaletteEntries(*image).size(), 4u);

    // An early end of the file ends the block loop: the read succeeds without a picture.
    for (std::size_t length : {screen.size() + 5, screen.size() + globalTable.size() + descriptor.size() + 7}) {
        SCOPED_TRACE(testing::Message() << "cut after " << length << " bytes");
        ok = FALSE;
        image = ReadGif(folder.Write("cut.gif", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(image->GetDib(), nullptr);
        EXPECT_EQ(image->GetPalette(), nullptr);
    }
}

TEST(GifReader, PictureTooLargeForMemoryIsRefused) {
    // 65535 x 65535 at one byte per pixel is beyond the largest block the program makes.
    TempFolder folder;
    const Bytes gif = ScreenWithoutTable(1, 1) +
                      Bytes{0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 7, 3, 0x80, 1, 0x81, 0, 0x3B};
    BOOL ok = TRUE;
    auto image = ReadGif(folder.Write("huge.gif", gif), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(image->GetDib(), nullptr);
}

TEST(GifReader, WidestPictureDecodes) {
    // 65535 x 1, one long run of pixel 3 written by the encoder.
    const int width = 65535;
    const Bytes pixels(width, 3);
    TempFolder folder;
    const Bytes gif = BuildGif({width, 1, 2, false, -1, SubBlocks(PackCodes(EncodeLzw(pixels, 2, true)))});
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("widest.gif", gif), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Line(*image, 0), pixels);
}

TEST(GifReader, ReadReplacesThePathWhenGivenOne) {
    TempFolder folder;
    const std::string path = folder.Write("one.gif", ScreenWithoutTable(1, 1) +
                                                         Bytes{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 7, 3, 0x80, 9, 0x81, 0, 0x3B});
    CGifImpl image("/nonexistent/picture.gif");
    EXPECT_TRUE(image.Read(path));
    EXPECT_EQ(Line(image, 0), Bytes{9});
}

// ---- palettes ---------------------------------------------------------------------------

namespace {

struct RGB3 {
    BYTE r, g, b;
};

RGB3 Entry(const std::vector<PALETTEENTRY>& entries, int i) {
    return {entries[static_cast<std::size_t>(i)].peRed, entries[static_cast<std::size_t>(i)].peGreen,
            entries[static_cast<std::size_t>(i)].peBlue};
}

bool operator==(RGB3 a, RGB3 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Colour i of the test tables: never white.
RGB3 TableColour(int i) { return {static_cast<BYTE>(i), static_cast<BYTE>(i / 2), 7}; }

// A 1 x 1 picture with a global table of 2^(field + 1) entries, an optional graphic control
// extension and an optional local table.
Bytes PaletteGif(int globalField, int transparent, int localField = -1, int whiteAt = -1) {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0,
                 static_cast<BYTE>(0x80 | globalField),  // global table of 2^(field + 1) entries
                 0, 0};
    const int globalEntries = 1 << (globalField + 1);
    for (int i = 0; i < globalEntries; ++i) {
        RGB3 c = i == whiteAt ? RGB3{255, 255, 255} : TableColour(i);
        gif.insert(gif.end(), {c.r, c.g, c.b});
    }
    if (transparent >= 0)
        gif.insert(gif.end(), {0x21, 0xF9, 4,                // graphic control extension, 4 bytes
                               1,                            // transparent colour present
                               0, 0,                         // delay
                               static_cast<BYTE>(transparent),
                               0});                          // terminator
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0,
                           static_cast<BYTE>(localField >= 0 ? 0x80 | localField : 0)});
    if (localField >= 0)
        for (int i = 0; i < (1 << (localField + 1)); ++i) gif.insert(gif.end(), {BYTE(100 + i), 1, 2});
    gif.insert(gif.end(), {7, 3, 0x80, 1, 0x81, 0, 0x3B});
    return gif;
}

}  // namespace

TEST(GifPalette, SixteenColoursWithTransparentIndex) {
    TempFolder folder;
    auto image = ReadGif(folder.Write("p.gif", PaletteGif(3, 5)));
    EXPECT_EQ(image->GetTransparentIndex(), 5);
    EXPECT_EQ(image->GetColorType() & 3, 3);
    const auto entries = PaletteEntries(*image);
    ASSERT_EQ(entries.size(), 256u);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(Entry(entries, i) == (i == 5 ? RGB3{0, 0, 0} : TableColour(i))) << i;
    for (int i = 16; i < 256; ++i) EXPECT_TRUE((Entry(entries, i) == RGB3{255, 255, 255})) << i;
}

TEST(GifPalette, FullTableWithoutWhiteGetsWhiteAt255) {
    TempFolder folder;
    auto image = ReadGif(folder.Write("p.gif", PaletteGif(7, 5)));
    const auto entries = PaletteEntries(*image);
    ASSERT_EQ(entries.size(), 256u);
    for (int i = 0; i < 255; ++i)
        EXPECT_TRUE(Entry(entries, i) == (i == 5 ? RGB3{0, 0, 0} : TableColour(i))) << i;
    EXPECT_TRUE((Entry(entries, 255) == RGB3{255, 255, 255}));
}

TEST(GifPalette, OnlyWhiteEntryTransparentLeavesNoWhite) {
    TempFolder folder;
    auto image = ReadGif(folder.Write("p.gif", PaletteGif(7, 9, -1, 9)));
    const auto entries = PaletteEntries(*image);
    ASSERT_EQ(entries.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(Entry(entries, i) == (i == 9 ? RGB3{0, 0, 0} : TableColour(i))) << i;
}

TEST(GifPalette, NoGraphicControlExtensionKeepsTheTableSize) {
    TempFolder folder;
    auto image = ReadGif(folder.Write("p.gif", PaletteGif(3, -1)));
    EXPECT_EQ(image->GetTransparentIndex(), -1);
    const auto entries = PaletteEntries(*image);
    ASSERT_EQ(entries.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(Entry(entries, i) == TableColour(i)) << i;
}

TEST(GifPalette, LocalTableReplacesTheGlobalOne) {
    TempFolder folder;
    auto plain = ReadGif(folder.Write("p.gif", PaletteGif(7, -1, 1)));
    auto entries = PaletteEntries(*plain);
    ASSERT_EQ(entries.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE((Entry(entries, i) == RGB3{BYTE(100 + i), 1, 2})) << i;

    auto transparent = ReadGif(folder.Write("t.gif", PaletteGif(7, 2, 1)));
    entries = PaletteEntries(*transparent);
    ASSERT_EQ(entries.size(), 256u);
    EXPECT_TRUE((Entry(entries, 0) == RGB3{100, 1, 2}));
    EXPECT_TRUE((Entry(entries, 2) == RGB3{0, 0, 0}));
    for (int i = 4; i < 256; ++i) EXPECT_TRUE((Entry(entries, i) == RGB3{255, 255, 255})) << i;
}

TEST(GifPalette, NoColourTableMeansNoPalette) {
    TempFolder folder;
    auto image = ReadGif(folder.Write("p.gif", ScreenWithoutTable(1, 1) +
                                                   Bytes{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 7, 3, 0x80, 4, 0x81, 0, 0x3B}));
    EXPECT_EQ(image->GetPalette(), nullptr);
    EXPECT_EQ(image->GetColorType(), 0);
    EXPECT_EQ(Line(*image, 0), Bytes{4});
}

TEST(GifPalette, GraphicControlExtensionWithWrongSizeEndsTheFile) {
    // Size byte 5 where 4 bytes follow: the block loop ends before the image.
    TempFolder folder;
    Bytes gif = PaletteGif(3, 5);
    const Bytes label = {0x21, 0xF9};
    const auto at = std::search(gif.begin(), gif.end(), label.begin(), label.end());
    ASSERT_NE(at, gif.end());
    at[2] = 5;
    BOOL ok = FALSE;
    auto image = ReadGif(folder.Write("p.gif", gif), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(image->GetDib(), nullptr);
}
