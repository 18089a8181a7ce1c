// The PNG reader against PngSuite, libpng's own test files and small files written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/png.h"
#include "platform/gdi/cdc.h"
#include "support/allocation_watch.h"
#include "support/pane_drawing.h"
#include "support/png_writer.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Checks what CPngImpl makes of a PNG file and what it leaves behind when a read fails. The corpus
// tests walk folders below QUILL_CORPORA and compare drawn pixels with reference samples, or check
// that damaged files are refused. The fixture's tests write tiny files with known bytes and
// compare the stored rows, palette and colour type. In both, the image is built on a path, Read is
// called, and only then are its size, block and palette looked at. Stored bytes are taken through
// TopRow, visible colours through DrawnAsThePane.
const fs::path kPngSuite = fs::path(QUILL_CORPORA) / "pngsuite";
const fs::path kContrib = fs::path(QUILL_CORPORA) / "libpng-contrib";

// A file that cannot be opened gives an empty vector, not an error, so callers that index into the
// result rely on the file being there.
std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top byte is set to 0xFF because whole pixels from DrawnAsThePane are compared with this
// value, and those carry an opaque top byte.
std::uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

// Shift 16 picks red, 8 green and 0 blue, matching the layout Rgb builds.
int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

struct Header {
    int width, height, bitDepth, colorType;
};

// Reads the header without the reader under test, so that the expected size does not come from the
// code being checked. The file must hold at least 26 bytes.
Header ReadHeader(const fs::path& path) {
    const auto bytes = ReadBytes(path);
    auto be32 = [&](std::size_t at) {
        return static_cast<int>((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    };
    // The 8-byte signature and the chunk's length and type, 4 bytes each, put the width at 16 and
    // the height at 20. Bit depth and colour type follow as single bytes at 24 and 25.
    return {be32(16), be32(20), bytes[24], bytes[25]};
}

// Corrupt files are told from good ones by a leading x in the name alone. Files with another
// extension are skipped.
std::vector<fs::path> FilesIn(const fs::path& folder, bool wantCorrupt) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png") continue;
        if ((name[0] == 'x') == wantCorrupt) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the files run, and fail, in the same order on
    // every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// One sample of the suite's JSON after the program's rules: composited over the background
// (grey files over level 0), 16-bit reduced by dropping the low byte. Returns the expected
// 8-bit value and whether rounding may differ by one (partly transparent pixels).
int Composite(long sample, long alpha, int background, bool sixteen, bool& approximate) {
    // Samples and alpha share one scale, 0 to 65535 or 0 to 255. A 16-bit product reaches 65535 *
    // 65535, about 4.29 billion, so the arithmetic needs a long of 64 bits.
    const long top = sixteen ? 65535 : 255;
    approximate = false;
    // Fully opaque and fully clear pixels involve no blending, so they leave approximate false and
    // must match exactly.
    if (alpha == top) return static_cast<int>(sixteen ? sample >> 8 : sample);
    if (alpha == 0) return background;
    approximate = true;
    // 65535 is 255 * 257, so multiplying by 257 carries an 8-bit level onto the 16-bit scale with
    // both ends exact.
    const long bg = sixteen ? background * 257L : background;
    // Adding top / 2 rounds to nearest. Sample 200 with alpha 51 over level 0 gives (10200 + 127)
    // / 255 = 40.
    const long mixed = (sample * alpha + bg * (top - alpha) + top / 2) / top;
    return static_cast<int>(sixteen ? mixed >> 8 : mixed);
}

}  // namespace

TEST(PngSuite, EveryGoodFileDrawsItsReferencePixels) {
    const auto files = FilesIn(kPngSuite / "png", false);
    // Guards against a missing or half-filled corpus, with which the loop would pass having
    // checked little or nothing.
    ASSERT_GT(files.size(), 150u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const Header header = ReadHeader(file);
        CPngImpl image(file.string());
        ASSERT_TRUE(image.Read(""));
        ASSERT_EQ(image.GetWidth(), header.width);
        ASSERT_EQ(image.GetHeight(), header.height);
        // Bit 2 of the colour type marks colour. It is set in types 2, 3 and 6, so palette files
        // count as colour here and only types 0 and 4 as grey.
        const bool grey = (header.colorType & 2) == 0;
        const bool sixteen = header.bitDepth == 16;
        if (grey) {
            EXPECT_EQ(image.GetBitsPerPixel(), 8);
        }
        const auto pixels = DrawnAsThePane(image);
        const auto json = ReadJsonNumbers((kPngSuite / "json" / (file.stem().string() + ".json")).string());
        // The reference holds four numbers a pixel, red, green, blue and alpha, in the same pixel
        // order as the drawing. This must be asserted before the loop indexes into it.
        ASSERT_EQ(json.size(), pixels.size() * 4);
        const int background[3] = {grey ? kPngBackgroundGrey : kPngBackgroundRed,
                                   grey ? kPngBackgroundGrey : kPngBackgroundGreen,
                                   grey ? kPngBackgroundGrey : kPngBackgroundBlue};
        int mismatches = 0;
        // One wrong file could report thousands of pixels. The limit is tested between pixels, so
        // the pixel that reaches five is still finished and a file reports seven mismatches at
        // most.
        for (std::size_t i = 0; i < pixels.size() && mismatches < 5; ++i) {
            for (int c = 0; c < 3; ++c) {
                bool approximate = false;
                const int expected = Composite(json[i * 4 + c], json[i * 4 + 3], background[c], sixteen, approximate);
                // Channels 0, 1 and 2 map to shifts 16, 8 and 0.
                const int actual = Channel(pixels[i], 16 - 8 * c);
                if (approximate ? std::abs(actual - expected) > 1 : actual != expected) {
                    ADD_FAILURE() << "pixel " << i % header.width << "," << i / header.width << " channel " << c
                                  << ": " << actual << " != " << expected;
                    ++mismatches;
                }
            }
        }
    }
}

TEST(PngSuite, CorruptFilesAreRefused) {
    const auto files = FilesIn(kPngSuite / "png", true);
    ASSERT_EQ(files.size(), 14u);
    std::vector<std::string> partial;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        CPngImpl image(file.string());
        // Read answers FALSE for a partial picture as well as for a failed one; only GetReadResult
        // tells them apart.
        EXPECT_FALSE(image.Read(""));
        if (image.GetReadResult() == ReadResult::Partial) {
            // Damage found only after rows were stored: the picture keeps them, and is shown.
            partial.push_back(file.filename().string());
            EXPECT_NE(image.GetDib(), nullptr);
            EXPECT_EQ(image.GetWidth(), 32);
            continue;
        }
        // Damage found before any row: nothing is left.
        EXPECT_EQ(image.GetReadResult(), ReadResult::Failed);
        EXPECT_EQ(image.GetDib(), nullptr);
        EXPECT_EQ(image.GetPalette(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
    }
    // Only the file whose pixel data fails its checksum (checked after the data was used).
    EXPECT_EQ(partial, std::vector<std::string>{"xcsn0g01.png"});
}

// Hostile sizes must be turned down before memory is reserved for them, so this test checks the
// largest single allocation as well as the answer.
TEST(PngCrashers, RefusedWithoutLargeAllocations) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kContrib / "testpngs" / "crashers")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 20u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        // This one file in the folder is expected to read; all the others must be refused.
        const bool decodes = file.filename() == "empty_ancillary_chunks.png";
        // A fresh watch for each file, started before the image is constructed, so that the
        // constructor's allocations count too and no earlier file's do.
        AllocationWatch watch;
        CPngImpl image(file.string());
        EXPECT_EQ(image.Read(""), decodes ? TRUE : FALSE);
        // The files claim chunks of up to 1 GiB; nothing near that may be reserved.
        if (AllocationWatch::Available()) {
            EXPECT_LT(watch.LargestAllocation(), 1u << 20);
        }
    }
}

TEST(PngContrib, EveryTestFileReadsOrFailsQuietly) {
    // The colour, depth, gamma and tRNS matrix: all are valid files and must read.
    int read = 0;
    for (const auto& entry : fs::directory_iterator(kContrib / "testpngs")) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        CPngImpl image(entry.path().string());
        EXPECT_TRUE(image.Read(""));
        EXPECT_NE(image.GetDib(), nullptr);
        ++read;
    }
    EXPECT_GT(read, 100);
    // Palettes of odd lengths: whatever libpng decides, never a crash or an overrun.
    for (const auto& entry : fs::directory_iterator(kContrib / "testpngs" / "badpal")) {
        CPngImpl image(entry.path().string());
        // The drawn result is thrown away: drawing is done to make pixel indices go through the
        // odd-length palette. A file that was refused is not drawn.
        if (image.Read("")) DrawnAsThePane(image);
    }
}

// --- Small files written at test time --------------------------------------------------------

class PngReader : public ::testing::Test {
protected:
    // EXPECT is used since ASSERT macros return without a value and cannot stand in a function
    // that returns a string. A failed write is reported here and the test goes on.
    std::string Write(const std::string& name, const PngLayout& layout) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(WritePng(path, layout));
        return path;
    }
    // The bytes of picture row `y` (0 = top) as stored in the image.
    static std::vector<BYTE> TopRow(const CImageImpl& image, int y, int count) {
        // Rows are stored bottom first: in a picture 11 rows high, row 0 is stored row 10. The
        // step is GetRowBytes, padding included, while count takes only the bytes the test cares
        // about.
        const BYTE* row = image.GetBits() + static_cast<std::size_t>(image.GetHeight() - 1 - y) * image.GetRowBytes();
        return std::vector<BYTE>(row, row + count);
    }
    // A picture without a palette gives an empty list, so callers can compare sizes without a null
    // check.
    static std::vector<PALETTEENTRY> Entries(const CImageImpl& image) {
        return image.GetPalette() ? image.GetPalette()->GetHandle()->entries : std::vector<PALETTEENTRY>{};
    }

    // Members are initialised in the order declared and folder is built from temp's path, so temp
    // has to stay first.
    const TempFolder temp;
    const fs::path folder{temp.path()};
};

TEST_F(PngReader, PaletteFilesKeepTheirPackedIndices) {
    struct Case {
        int bitDepth, width, rowBytes;
        std::vector<png_byte> row;  // as the file stores it
    };
    // Rows are padded to a multiple of four bytes: 3 pixels of 8 bits take 3 bytes and become 4, 5
    // of 4 bits take 3 and become 4, 100 of 1 bit take 13 and become 16. In the last row 0x80 sets
    // pixel 0 and the closing 0x10 sets pixel 99, the two ends of the row.
    const Case cases[] = {
        {8, 3, 4, {2, 0, 1}},
        {4, 5, 4, {0x12, 0x30, 0x20}},  // two pixels a byte, the left one high
        {1, 100, 16, {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitDepth);
        PngLayout layout;
        layout.width = c.width;
        layout.colorType = PNG_COLOR_TYPE_PALETTE;
        layout.bitDepth = c.bitDepth;
        layout.rows = {c.row};
        layout.palette = {{10, 20, 30}, {40, 50, 60}};
        // One-bit indices can reach only two entries, so the longer palette is kept for the deeper
        // files, whose rows use indices 2 and 3.
        if (c.bitDepth > 1) layout.palette.push_back({70, 80, 90}), layout.palette.push_back({1, 2, 3});
        CPngImpl image(Write("pal.png", layout));
        ASSERT_TRUE(image.Read(""));
        EXPECT_EQ(image.GetBitsPerPixel(), c.bitDepth);
        EXPECT_EQ(image.GetRowBytes(), c.rowBytes);
        EXPECT_EQ(image.GetColorType(), 3);
        EXPECT_EQ(TopRow(image, 0, static_cast<int>(c.row.size())), c.row);
        const auto entries = Entries(image);
        // The palette keeps the file's own length and is not filled up to what the depth could
        // address.
        ASSERT_EQ(entries.size(), layout.palette.size());
        EXPECT_EQ(entries[1].peRed, 40);
        EXPECT_EQ(entries[1].peGreen, 50);
        EXPECT_EQ(entries[1].peBlue, 60);
    }
}

TEST_F(PngReader, TwoBitFilesBecomeEightBitPictures) {
    // One row of four pixels 0, 1, 2, 3: 0b00011011.
    PngLayout layout;
    layout.width = 4;
    layout.bitDepth = 2;
    layout.rows = {{0x1B}};
    layout.colorType = PNG_COLOR_TYPE_PALETTE;
    layout.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    CPngImpl palette(Write("p2.png", layout));
    ASSERT_TRUE(palette.Read(""));
    EXPECT_EQ(palette.GetBitsPerPixel(), 8);
    // Each index is widened to a byte of its own but keeps its value; unlike the grey levels
    // below, it must not be scaled, or it would point at another entry.
    EXPECT_EQ(TopRow(palette, 0, 4), (std::vector<BYTE>{0, 1, 2, 3}));
    EXPECT_EQ(DrawnAsThePane(palette), (std::vector<std::uint32_t>{Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(9, 9, 9)}));

    layout.colorType = PNG_COLOR_TYPE_GRAY;
    // The layout is reused from the palette picture, and a PNG of a grey type may not carry a
    // palette.
    layout.palette.clear();
    CPngImpl grey(Write("g2.png", layout));
    ASSERT_TRUE(grey.Read(""));
    EXPECT_EQ(grey.GetBitsPerPixel(), 8);
    // A grey file reports the palette bits although its own type is 0, because the picture is
    // shown through a palette made for it.
    EXPECT_EQ(grey.GetColorType(), 3);
    // Levels scaled to the full range, shown through a 256-level grey palette.
    EXPECT_EQ(TopRow(grey, 0, 4), (std::vector<BYTE>{0, 85, 170, 255}));
    const auto entries = Entries(grey);
    ASSERT_EQ(entries.size(), 256u);
    // Entry i must be grey level i, so that a stored byte is at once index and brightness.
    for (int i = 0; i < 256; ++i) EXPECT_TRUE(entries[i].peRed == i && entries[i].peGreen == i && entries[i].peBlue == i);
}

TEST_F(PngReader, GreyFilesOfEveryKindGiveEightBitGreyLevels) {
    struct Case {
        const char* name;
        int colorType, bitDepth, transparentGrey;
        std::vector<png_byte> row;
        std::vector<BYTE> expected;
    };
    // transparentGrey is in the file's own depth, before scaling: the 4-bit row 0x3F holds levels
    // 3 and 15, of which 3 turns into 0 and 15 becomes 255. For half-clear grey, 200 * 51 / 255
    // gives 40. Cases with no transparent level pass -1.
    const Case cases[] = {
        {"16-bit grey, high bytes kept", PNG_COLOR_TYPE_GRAY, 16, -1, {0x12, 0x34, 0xFE, 0xFF}, {0x12, 0xFE}},
        {"grey + alpha: opaque, clear, half over level 0", PNG_COLOR_TYPE_GRAY_ALPHA, 8, -1,
         {200, 255, 200, 0, 200, 51}, {200, 0, 40}},
        {"transparent grey becomes level 0", PNG_COLOR_TYPE_GRAY, 8, 77, {77, 78}, {0, 78}},
        {"4-bit transparent grey", PNG_COLOR_TYPE_GRAY, 4, 3, {0x3F}, {0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngLayout layout;
        layout.colorType = c.colorType;
        layout.bitDepth = c.bitDepth;
        // The expected levels, one a pixel, also set the width, so row and expected must describe
        // the same number of pixels.
        layout.width = static_cast<int>(c.expected.size());
        layout.rows = {c.row};
        layout.transparentGrey = c.transparentGrey;
        CPngImpl image(Write("grey.png", layout));
        ASSERT_TRUE(image.Read(""));
        EXPECT_EQ(image.GetBitsPerPixel(), 8);
        // The file's type with the palette bits added: plain grey 0 becomes 3, grey with alpha 4
        // becomes 7.
        EXPECT_EQ(image.GetColorType(), c.colorType | 3);
        EXPECT_EQ(TopRow(image, 0, layout.width), c.expected);
    }
}

TEST_F(PngReader, ColourFilesAreStoredBlueGreenRed) {
    PngLayout eight;
    eight.width = 2;
    eight.rows = {{1, 2, 3, 250, 251, 252}};
    CPngImpl image8(Write("rgb8.png", eight));
    ASSERT_TRUE(image8.Read(""));
    EXPECT_EQ(image8.GetBitsPerPixel(), 24);
    EXPECT_EQ(image8.GetColorType(), 2);
    EXPECT_EQ(TopRow(image8, 0, 6), (std::vector<BYTE>{3, 2, 1, 252, 251, 250}));

    PngLayout sixteen = eight;
    sixteen.bitDepth = 16;
    // The high bytes are those of the 8-bit file and the low bytes vary. 0x01AA is about 1.66 on
    // the 8-bit scale, so rounding would store 2; equality with the first picture shows that the
    // low byte is dropped.
    sixteen.rows = {{1, 0xAA, 2, 0xBB, 3, 0xCC, 250, 0, 251, 1, 252, 2}};
    CPngImpl image16(Write("rgb16.png", sixteen));
    ASSERT_TRUE(image16.Read(""));
    EXPECT_EQ(TopRow(image16, 0, 6), TopRow(image8, 0, 6));
}

TEST_F(PngReader, AlphaIsCompositedOverTheBackground) {
    PngLayout layout;
    layout.width = 3;
    layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Three pixels: opaque, fully clear and about half clear. The clear one has a colour of its
    // own, 9, 8, 7, which must not show through.
    layout.rows = {{9, 8, 7, 255, 9, 8, 7, 0, 200, 100, 0, 128}};
    CPngImpl image(Write("rgba.png", layout));
    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_EQ(image.GetColorType(), 6);
    const auto pixels = DrawnAsThePane(image);
    EXPECT_EQ(pixels[0], Rgb(9, 8, 7));
    EXPECT_EQ(pixels[1], Rgb(31, 127, 255));
    // Half of (200, 100, 0) over (31, 127, 255).
    EXPECT_NEAR(Channel(pixels[2], 16), (200 * 128 + 31 * 127) / 255, 1);
    // Alpha 128 leaves 127 for the background, so green is (12800 + 16129) / 255 = 113. The
    // tolerance of 1 allows for a different way of rounding.
    EXPECT_NEAR(Channel(pixels[2], 8), (100 * 128 + 127 * 127) / 255, 1);
    EXPECT_NEAR(Channel(pixels[2], 0), (0 * 128 + 255 * 127) / 255, 1);
}

TEST_F(PngReader, ColourFilesWithASuggestedPaletteKeepIt) {
    for (int colorType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
        PngLayout layout;
        layout.colorType = colorType;
        layout.rows = {colorType == PNG_COLOR_TYPE_RGB ? std::vector<png_byte>{5, 6, 7}
                                                     : std::vector<png_byte>{5, 6, 7, 255}};
        // The first entry equals the pixel, and the picture must show that colour whichever of the
        // two types it has.
        layout.palette = {{5, 6, 7}, {8, 9, 10}};
        CPngImpl image(Write("plte.png", layout));
        ASSERT_TRUE(image.Read(""));
        // Types 2 and 6 become 3 and 7. A reported 3 therefore does not prove that pixels are
        // indices: palette files, grey files and colour files with a palette all give it.
        EXPECT_EQ(image.GetColorType(), colorType | 3);
        EXPECT_EQ(Entries(image).size(), 2u);
        EXPECT_EQ(DrawnAsThePane(image)[0], Rgb(5, 6, 7));
    }
}

TEST_F(PngReader, TransparentPaletteEntriesShowTheBackground) {
    PngLayout layout;
    layout.width = 3;
    layout.colorType = PNG_COLOR_TYPE_PALETTE;
    layout.rows = {{0, 1, 2}};
    // All three entries have the same colour, so any difference between the drawn pixels can come
    // only from paletteAlpha.
    layout.palette = {{200, 10, 20}, {200, 10, 20}, {200, 10, 20}};
    layout.paletteAlpha = {255, 0, 128};
    CPngImpl image(Write("trns.png", layout));
    ASSERT_TRUE(image.Read(""));
    // The indices stay as written; transparency must not change the stored pixels, only the
    // colours they are drawn in.
    EXPECT_EQ(TopRow(image, 0, 3), (std::vector<BYTE>{0, 1, 2}));
    const auto pixels = DrawnAsThePane(image);
    EXPECT_EQ(pixels[0], Rgb(200, 10, 20));
    EXPECT_EQ(pixels[1], Rgb(31, 127, 255));
    EXPECT_NEAR(Channel(pixels[2], 16), (200 * 128 + 31 * 127) / 255, 1);
    EXPECT_NEAR(Channel(pixels[2], 0), (20 * 128 + 255 * 127) / 255, 1);
}

TEST_F(PngReader, InterlacedFilesEqualTheirPlainTwins) {
    for (int colorType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE}) {
        PngLayout layout;
        // Interlacing works in blocks of 8 by 8. With 13 by 11 neither side is a multiple of 8, so
        // the passes also meet incomplete blocks at the right and bottom edges.
        layout.width = 13;
        layout.height = 11;
        layout.colorType = colorType;
        layout.bitDepth = colorType == PNG_COLOR_TYPE_PALETTE ? 4 : 8;
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            for (int i = 0; i < 16; ++i) layout.palette.push_back({png_byte(i * 16), png_byte(255 - i), png_byte(i)});
        // 13 indices of 4 bits fill 52 bits, hence 7 bytes with half a byte over; 13 colour pixels
        // take 39 bytes.
        const int rowBytes = colorType == PNG_COLOR_TYPE_PALETTE ? 7 : 39;
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        unsigned seed = 12345;
        for (int y = 0; y < layout.height; ++y) {
            std::vector<png_byte> row(rowBytes);
            for (auto& b : row) b = static_cast<png_byte>((seed = seed * 1103515245 + 12345) >> 16);
            if (colorType == PNG_COLOR_TYPE_PALETTE) row.back() &= 0xF0;  // the unused low half
            layout.rows.push_back(row);
        }
        CPngImpl plain(Write("plain.png", layout));
        // Only this flag differs between the two files; the rows and palette are the same.
        layout.interlaced = true;
        CPngImpl interlaced(Write("adam7.png", layout));
        ASSERT_TRUE(plain.Read(""));
        ASSERT_TRUE(interlaced.Read(""));
        for (int y = 0; y < layout.height; ++y) {
            // The written row is turned into the stored form by swapping red and blue in colour
            // pixels; palette rows stay as they are.
            std::vector<BYTE> stored(layout.rows[y].begin(), layout.rows[y].end());
            if (colorType == PNG_COLOR_TYPE_RGB)
                for (std::size_t x = 0; x + 2 < stored.size(); x += 3) std::swap(stored[x], stored[x + 2]);
            EXPECT_EQ(TopRow(interlaced, y, rowBytes), TopRow(plain, y, rowBytes));
            // Without this comparison with the source, both pictures could be wrong in the same
            // way and still be equal.
            EXPECT_EQ(TopRow(plain, y, rowBytes), stored) << colorType;
        }
    }
}

TEST_F(PngReader, FilesThatAreNotPicturesFailWithoutABlock) {
    const fs::path text = folder / "note.png";
    std::ofstream(text) << "not a picture at all";
    CPngImpl notPng(text.string());
    EXPECT_FALSE(notPng.Read(""));
    EXPECT_EQ(notPng.GetDib(), nullptr);

    CPngImpl missing((folder / "absent.png").string());
    EXPECT_FALSE(missing.Read(""));
    EXPECT_EQ(missing.GetDib(), nullptr);

    // A file cut inside its compressed data: libpng's error, FALSE.
    const auto whole = ReadBytes(kPngSuite / "png" / "basn2c08.png");
    const fs::path cut = folder / "cut.png";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it.
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), whole.size() / 2);
    CPngImpl truncated(cut.string());
    EXPECT_FALSE(truncated.Read(""));
    // The cut comes before any row is kept, so the read leaves neither a block nor a size.
    EXPECT_EQ(truncated.GetDib(), nullptr);
    EXPECT_EQ(truncated.GetWidth(), 0);
}

TEST_F(PngReader, PicturesTooLargeForMemoryFailBeforeDecoding) {
    // A valid header claiming 60000 x 60000 colour pixels (10.8 GB), then nothing.
    const auto good = ReadBytes(kPngSuite / "png" / "basn2c08.png");
    std::vector<unsigned char> bytes(good.begin(), good.begin() + 33);  // signature + IHDR
    // 0xEA60 is 60000, written high byte first as PNG requires, once for the width and once for
    // the height.
    const unsigned char size[8] = {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60};
    std::copy(size, size + 8, bytes.begin() + 16);
    // IHDR's CRC over type and data.
    std::uint32_t c = 0xFFFFFFFFu;
    // The checksum covers the chunk's type and its 13 data bytes, offsets 12 to 28. It has to be
    // right, or libpng would reject the header and the size would never be considered.
    for (std::size_t i = 12; i < 29; ++i) {
        c ^= bytes[i];
        // One step of the bitwise CRC-32: 0 - (c & 1) is all ones when the low bit is set and 0
        // otherwise, so the polynomial is applied only for a set bit.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    c = ~c;
    bytes[29] = static_cast<unsigned char>(c >> 24);
    bytes[30] = static_cast<unsigned char>(c >> 16);
    bytes[31] = static_cast<unsigned char>(c >> 8);
    bytes[32] = static_cast<unsigned char>(c);
    // The small picture's remaining chunks follow the altered header, so what comes after it is
    // still well formed.
    bytes.insert(bytes.end(), good.begin() + 33, good.end());
    const fs::path path = folder / "huge.png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    // Started after the test's own buffers are built, so that only the reader's allocations are
    // measured.
    AllocationWatch watch;
    CPngImpl image(path.string());
    EXPECT_FALSE(image.Read(""));
    EXPECT_EQ(image.GetDib(), nullptr);
    // Here the width from the header remains although there is no block, so a width above zero
    // does not mean that there are pixels.
    EXPECT_EQ(image.GetWidth(), 60000);
    if (AllocationWatch::Available()) {
        EXPECT_LT(watch.LargestAllocation(), 1u << 20);
    }
}
