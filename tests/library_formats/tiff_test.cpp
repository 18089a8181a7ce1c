// The TIFF reader against libtiff's own RGBA interface (TIFFReadRGBAImageOriented, called here as
// a tiny program would) on libtiff's test images and on files made with ImageMagick.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <tiffio.h>

#include <cstring>

#include "formats/tiff.h"
#include "image/row_iterator.h"
#include "library_reference.h"
#include "support/temp_folder.h"

using namespace library_reference;

namespace {

// Decodes each TIFF twice, through CTiffImpl and through libtiff, and demands the same verdict,
// size and pixels. Libtiff's raster is blended over the PNG reader's background constants first,
// because the reader's picture is compared as drawn, after blending. Made files travel from a
// pattern to a PNG, then through ImageMagick's convert to a TIFF in the fixture's temporary
// folder. The fixture silences libtiff before each test. Further tests cover stored grey levels,
// multi-page files, cut files, oversized claims and cancelled reads.
const fs::path kSuite = fs::path(QUILL_CORPORA) / "tiff-libtiff";

// libtiff's whole first page, top row first, as its RGBA interface gives it (premultiplied
// alpha), composited as the program composites; grey pictures over the background grey.
// False when libtiff refuses the file.
bool LibtiffReference(const std::string& path, Picture& picture, bool& grey) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return false;
    bool read = false;
    char message[1024] = {};
    TIFFRGBAImage probe;
    // The probe serves only to learn the photometric kind and the size. It is filled in only when
    // Begin succeeds, so everything that uses it, End included, stays inside this branch; on
    // failure the caller's grey is left as it was.
    if (TIFFRGBAImageOK(tiff, message) && TIFFRGBAImageBegin(&probe, tiff, 1, message)) {
        grey = probe.photometric == PHOTOMETRIC_MINISBLACK || probe.photometric == PHOTOMETRIC_MINISWHITE;
        const std::uint32_t width = probe.width, height = probe.height;
        TIFFRGBAImageEnd(&probe);
        std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
        // The top-left orientation gives rows from the top, as Picture keeps them. The final 1
        // makes libtiff stop at the first decoding error, so a damaged file counts as refused
        // instead of yielding a partly filled raster.
        if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1)) {
            const int backR = grey ? kPngBackgroundGrey : kPngBackgroundRed;
            const int backG = grey ? kPngBackgroundGrey : kPngBackgroundGreen;
            const int backB = grey ? kPngBackgroundGrey : kPngBackgroundBlue;
            // The colour already carries its alpha, so only the background is scaled: colour 100,
            // alpha 128 over 192 gives 100 + (192 * 127 + 127) / 255 = 196. A file may hold a
            // colour larger than its alpha allows, such as 255 with alpha 0, and the sum then
            // passes 255. Argb does not mask its arguments, so without the clamp the excess would
            // spill into the neighbouring channel.
            auto over = [](int premultiplied, int alpha, int background) {
                return std::min(255, premultiplied + (background * (255 - alpha) + 127) / 255);
            };
            picture = Picture{static_cast<int>(width), static_cast<int>(height), {}};
            for (const std::uint32_t p : raster) {
                // Libtiff packs red in the lowest byte while Argb puts it at bit 16, so the
                // channels are taken apart and repacked, not copied as a word.
                const int a = static_cast<int>(TIFFGetA(p));
                picture.pixels.push_back(Argb(255, over(static_cast<int>(TIFFGetR(p)), a, backR),
                                              over(static_cast<int>(TIFFGetG(p)), a, backG),
                                              over(static_cast<int>(TIFFGetB(p)), a, backB)));
            }
            read = true;
        }
    }
    TIFFClose(tiff);
    return read;
}

std::vector<std::string> SuiteFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kSuite))
        if (entry.path().extension() == ".tif" || entry.path().extension() == ".tiff") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the order of the runs stable.
    std::sort(files.begin(), files.end());
    return files;
}

// Whether the file was read.
bool ExpectSameAsLibtiff(const std::string& file) {
    SCOPED_TRACE(file);
    Picture expected;
    bool grey = false;
    const bool libtiffReads = LibtiffReference(file, expected, grey);
    CTiffImpl image(file);
    const bool read = image.Read("") != FALSE;
    EXPECT_EQ(read, libtiffReads);
    EXPECT_EQ(image.GetReadResult(), read ? ReadResult::Read : ReadResult::Failed);
    if (!read || !libtiffReads) {
        EXPECT_EQ(image.GetDib(), nullptr);
        return false;
    }
    // Grey follows the file's photometric kind, not its colours: a palette TIFF is expected as 24
    // bits without a palette, even if its entries were all grey.
    EXPECT_EQ(image.GetBitsPerPixel(), grey ? 8 : 24);
    EXPECT_EQ(image.GetPalette() != nullptr, grey);
    EXPECT_TRUE(SamePixels(Drawn(image), expected));
    return true;
}

// A quiet libtiff in this process too: the suite's broken files make it talk.
class TiffReader : public ::testing::Test {
protected:
    void SetUp() override {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    }
    TempFolder folder;
};

// The flags shape only the source PNG. What the reader must return is worked out from the finished
// TIFF, so an option that changes the type needs no matching flag. The name becomes the file name,
// so it must be unique within a folder.
struct MadeCase {
    const char* name;
    int width, height;
    bool alpha, grey;
    const char* options;  // ImageMagick's, for writing the TIFF
};

// The cancellation test picks rows by index, so new rows belong at the end. Several sizes leave
// partial blocks: 97 rows in strips of 7 end with a strip of 6, and 77 x 45 in 16 x 16 tiles
// leaves 13 columns and 13 rows at the edges.
const MadeCase kMade[] = {
    {"plain", 37, 23, false, false, "-compress none"},
    {"lzw-strips", 301, 97, false, false, "-compress lzw -define tiff:rows-per-strip=7"},
    {"deflate-tiles", 77, 45, false, false, "-compress zip -define tiff:tile-geometry=16x16"},
    {"jpeg", 64, 48, false, false, "-compress jpeg -quality 80"},
    {"alpha-unassociated", 33, 19, true, false, "-compress lzw -define tiff:alpha=unassociated"},
    {"alpha-associated", 33, 19, true, false, "-compress none -define tiff:alpha=associated"},
    {"alpha-tiles", 50, 41, true, false, "-compress zip -define tiff:tile-geometry=32x16"},
    {"grey", 41, 29, false, true, "-compress lzw -type grayscale"},
    {"grey-alpha", 41, 29, true, true, "-compress none -type grayscalealpha"},
    {"grey-16-bit", 17, 9, false, true, "-depth 16 -type grayscale"},
    {"rgb-16-bit", 17, 9, false, false, "-depth 16"},
    {"palette", 40, 21, false, false, "-type palette"},
    {"bilevel-fax", 99, 31, false, true, "-type bilevel -compress group4"},
    {"bottom-left", 23, 17, false, false, "-orient bottom-left"},
    {"bottom-right-tiles", 53, 37, false, false, "-orient bottom-right -define tiff:tile-geometry=16x16"},
    {"one-pixel", 1, 1, false, false, ""},
};

std::string MakeTiff(const TempFolder& folder, const MadeCase& c) {
    const std::string source = folder / (std::string(c.name) + ".png");
    const std::string file = folder / (std::string(c.name) + ".tiff");
    EXPECT_TRUE(WritePng(source, Pattern(c.width, c.height, c.alpha, c.grey), c.alpha, c.grey));
    // The options go in unquoted so that the shell splits them into separate arguments; only the
    // paths are quoted.
    EXPECT_TRUE(RunTool("convert " + Quote(source) + " " + c.options + " " + Quote(file)));
    return file;
}

}  // namespace

TEST_F(TiffReader, LibtiffsTestImagesReadAsItsRgbaInterfaceReadsThem) {
    const auto files = SuiteFiles();
    ASSERT_GT(files.size(), 25u);
    int read = 0;
    for (const std::string& file : files) read += ExpectSameAsLibtiff(file) ? 1 : 0;
    // Mutual refusal passes file by file, so this floor ensures that enough files were really
    // compared.
    EXPECT_GT(read, 15);
}

TEST_F(TiffReader, MadePicturesReadAsLibtiffReadsThem) {
    for (const MadeCase& c : kMade) ExpectSameAsLibtiff(MakeTiff(folder, c));
}

TEST_F(TiffReader, GreyPicturesKeepTheirLevelsUnderAGreyPalette) {
    CTiffImpl image(kSuite / "minisblack-1c-8b.tiff");
    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetBitsPerPixel(), 8);
    EXPECT_EQ(image.GetColorType(), 3);
    // The suite's PGM holds the file's levels.
    const std::vector<char> pgm = ReadBytes(kSuite / "minisblack-1c-8b.pgm");
    // The header is 15 bytes long and fixes the size used below, so row y starts at byte 15 + 157
    // * y.
    const std::string header = "P5\n157 151\n255\n";
    ASSERT_EQ(std::string(pgm.data(), header.size()), header);
    // The stored bytes are compared, not drawn colours, which shows that each palette index equals
    // the file's level. Only 157 bytes a row are checked, leaving out any row padding.
    CImageRowIterator rows(&image);
    rows.Begin();
    for (int y = 0; y < 151; ++y, rows.Next())
        ASSERT_EQ(std::memcmp(rows.GetRowPointer(), pgm.data() + header.size() + y * 157, 157), 0) << "row " << y;
}

TEST_F(TiffReader, TheFirstPageOfSeveralIsShown) {
    const MadeCase first{"first", 20, 10, false, false, ""};
    const MadeCase second{"second", 30, 30, false, true, ""};
    const std::string a = MakeTiff(folder, first), b = MakeTiff(folder, second);
    const std::string pages = folder / "pages.tiff";
    ASSERT_TRUE(RunTool("convert " + Quote(a) + " " + Quote(b) + " " + Quote(pages)));
    CTiffImpl image(pages);
    ASSERT_TRUE(image.Read(""));
    // The pages differ in width, 20 against 30, so this alone tells which one was read.
    EXPECT_EQ(image.GetWidth(), 20);
    CTiffImpl alone(a);
    ASSERT_TRUE(alone.Read(""));
    EXPECT_TRUE(SamePixels(Drawn(image), Drawn(alone)));
}

TEST_F(TiffReader, CutFilesGiveNoPictureOrTheWholeOne) {
    const auto make = [](const std::string& p) { return std::make_unique<CTiffImpl>(p); };
    // The size limit leaves out the 1 x 1, 17 x 9 and 23 x 17 cases; 33 x 19, at 627 pixels, is
    // the smallest one cut.
    for (const MadeCase& c : kMade)
        if (c.width * c.height > 500) CheckCuts(MakeTiff(folder, c), folder / "cut.tiff", make);
    for (const char* name : {"rgb-3c-16b.tiff", "quad-tile.jpg.tiff", "palette-1c-4b.tiff", "miniswhite-1c-1b.tiff",
                             "ojpeg_chewey_subsamp21_multi_strip.tiff", "minisblack-2c-8b-alpha.tiff"})
        CheckCuts(kSuite / name, folder / "cut.tiff", make);
}

TEST_F(TiffReader, AFileClaimingAHugePictureIsRefused) {
    // Headers and a first strip of four bytes: 20000 x 20000 fits the block guard (and fails
    // for want of data), 100000 x 100000 does not (and fails for its size, which stays known).
    for (const std::uint32_t side : {20000u, 100000u}) {
        SCOPED_TRACE(side);
        const std::string file = folder / "huge.tiff";
        TIFF* tiff = TIFFOpen(file.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // At 16 rows a strip, 20000 rows call for 1250 strips, of which only the first is written.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
        // Without any strip the directory lacks its strip offsets, and libtiff refuses it at once.
        const unsigned char strip[4] = {0x80, 0, 0, 0};
        // The raw call bypasses the LZW encoder, so these four bytes reach the file as they stand.
        ASSERT_EQ(TIFFWriteRawStrip(tiff, 0, const_cast<unsigned char*>(strip), sizeof strip), 4);
        TIFFWriteDirectory(tiff);
        TIFFClose(tiff);
        CTiffImpl image(file);
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetDib(), nullptr);
        const bool fits = side == 20000u;
        // Both sizes make Read return false without a picture, so only the result and the width
        // tell the two refusals apart.
        EXPECT_EQ(image.GetReadResult(), fits ? ReadResult::Failed : ReadResult::TooLarge);
        EXPECT_EQ(image.GetWidth(), fits ? 0 : static_cast<int>(side));
    }
}

TEST_F(TiffReader, ACancelledReadGivesNoPicture) {
    // libtiff's own picture; striped, tiled, tiled with alpha, and grey ones of ours.
    std::vector<std::string> files{kSuite / "rgb-3c-8b.tiff"};
    // The indices stand for lzw-strips, deflate-tiles, alpha-tiles and grey, in that order.
    for (const MadeCase& c : {kMade[1], kMade[2], kMade[6], kMade[7]}) files.push_back(MakeTiff(folder, c));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        CTiffImpl image(file);
        // The cancel flag is a local of the helper, so the image must not be read again after this
        // call.
        CheckCancelledBeforeStart(image);
    }
}
