// The HEIF reader (HEIC and AVIF) against libheif's own decoder (heif-convert) on libheif's test
// files and on pictures made with heif-enc.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <libheif/heif.h>

#include "formats/heif.h"
#include "library_reference.h"
#include "support/temp_folder.h"

using namespace library_reference;

namespace {

const fs::path kSuite = fs::path(QUILL_CORPORA) / "heif-libheif";

class HeifReader : public ::testing::Test {
protected:
    // What heif-convert decodes of the primary picture, composited as the program composites.
    // False when it refuses the file or writes more than 8 bits a sample.
    bool Reference(const std::string& file, Picture& expected) {
        const fs::path out = fs::path(folder.path()) / "reference";
        fs::remove_all(out);
        fs::create_directory(out);
        if (!RunTool("heif-convert " + Quote(file) + " " + Quote(out / "picture.png"))) return false;
        // With several pictures in the file, heif-convert numbers them in the file's order.
        std::string png = out / "picture.png";
        const int pictures = TopLevelPictures(file, primaryIndex);
        if (pictures > 1) png = out / ("picture-" + std::to_string(primaryIndex + 1) + ".png");
        Picture decoded;
        if (!ReadPng(png, decoded)) return false;
        expected = Composited(decoded);
        return true;
    }
    // How many top-level pictures the file holds, and which of them is the primary one.
    static int TopLevelPictures(const std::string& file, int& primary) {
        heif_context* context = heif_context_alloc();
        int count = 0;
        primary = 0;
        if (heif_context_read_from_file(context, file.c_str(), nullptr).code == heif_error_Ok) {
            count = heif_context_get_number_of_top_level_images(context);
            std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
            heif_context_get_list_of_top_level_image_IDs(context, ids.data(), count);
            heif_item_id primaryId = 0;
            heif_context_get_primary_image_ID(context, &primaryId);
            primary = static_cast<int>(std::find(ids.begin(), ids.end(), primaryId) - ids.begin());
        }
        heif_context_free(context);
        return count;
    }
    int primaryIndex = 0;
    // Whether the file was read.
    bool ExpectSameAsLibheif(const std::string& file) {
        SCOPED_TRACE(file);
        Picture expected;
        const bool libheifReads = Reference(file, expected);
        CHeifImpl image(file);
        const bool read = image.Read("") != FALSE;
        EXPECT_EQ(read, libheifReads);
        EXPECT_EQ(image.GetReadResult(), read ? ReadResult::Read : ReadResult::Failed);
        if (!read || !libheifReads) {
            EXPECT_EQ(image.GetDib(), nullptr);
            return false;
        }
        EXPECT_EQ(image.GetBitsPerPixel(), 24);
        EXPECT_TRUE(SamePixels(Drawn(image), expected));
        return true;
    }
    TempFolder folder;
};

struct MadeCase {
    const char* name;
    int width, height;
    bool alpha;
    const char* options;  // heif-enc's
};

// heif-enc's AV1 encoder (libaom) stops on monochrome input, so no grey picture is made.
const MadeCase kMade[] = {
    {"lossy.heic", 64, 48, false, "-q 60"},
    {"odd.heic", 37, 23, false, "-q 60"},
    {"alpha.heic", 50, 34, true, "-q 70"},
    {"lossless.heic", 33, 17, false, "-L -p chroma=444"},
    {"lossy.avif", 64, 48, false, "-A -q 60"},
    {"odd.avif", 37, 23, false, "-A -q 60"},
    {"alpha.avif", 50, 34, true, "-A -q 70"},
};

}  // namespace

TEST_F(HeifReader, LibheifsTestFilesReadAsHeifConvertReadsThem) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSuite))
        if (entry.path().extension() == ".heif" || entry.path().extension() == ".heic" ||
            entry.path().extension() == ".avif")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 50u);
    int read = 0;
    for (const std::string& file : files) read += ExpectSameAsLibheif(file) ? 1 : 0;
    // The two examples and the HEVC test pictures; the uncompressed and generically compressed
    // codings, and the AVIF tiles, are newer than Debian 12's libheif and are refused by both.
    EXPECT_GE(read, 4);
}

TEST_F(HeifReader, MadePicturesReadAsHeifConvertReadsThem) {
    ASSERT_TRUE(heif_have_decoder_for_format(heif_compression_HEVC));
    ASSERT_TRUE(heif_have_decoder_for_format(heif_compression_AV1));
    for (const MadeCase& c : kMade) {
        const std::string source = folder / (std::string(c.name) + ".png");
        const std::string file = folder / c.name;
        ASSERT_TRUE(WritePng(source, Pattern(c.width, c.height, c.alpha, false), c.alpha, false));
        ASSERT_TRUE(RunTool("heif-enc " + std::string(c.options) + " " + Quote(source) + " -o " + Quote(file))) << c.name;
        EXPECT_TRUE(ExpectSameAsLibheif(file));
        CheckCuts(file, folder / (std::string("cut") + fs::path(c.name).extension().string()),
                  [](const std::string& p) { return std::make_unique<CHeifImpl>(p); });
    }
}

TEST_F(HeifReader, CutFilesGiveNoPicture) {
    for (const char* name : {"examples/example.avif", "tests/data/rainbow-451x461.heic",
                             "tests/data/with-alpha-512x512.heic", "examples/example.heic"})
        CheckCuts(kSuite / name, folder / (std::string("cut") + fs::path(name).extension().string()),
                  [](const std::string& p) { return std::make_unique<CHeifImpl>(p); });
}

TEST_F(HeifReader, FilesThatAreNoHeifAreRefused) {
    const std::string png = folder / "picture.png";
    ASSERT_TRUE(WritePng(png, Pattern(8, 8, false, false), false, false));
    for (const std::string& file : {png, folder.Write("empty.heic", {}), folder / "absent.heic", folder.path()}) {
        SCOPED_TRACE(file);
        CHeifImpl image(file);
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetReadResult(), ReadResult::Failed);
        EXPECT_EQ(image.GetDib(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
    }
}

TEST_F(HeifReader, AFileClaimingAHugePictureIsRefused) {
    // A picture's image size property rewritten: 20000 x 20000 fits the block guard (and
    // libheif's own limit), 30000 x 30000 does not; the coded picture is still the small one.
    const std::string source = folder / "small.png";
    const std::string small = folder / "small.heic";
    ASSERT_TRUE(WritePng(source, Pattern(64, 32, false, false), false, false));
    ASSERT_TRUE(RunTool("heif-enc -q 50 " + Quote(source) + " -o " + Quote(small)));
    for (const std::uint32_t side : {20000u, 30000u}) {
        SCOPED_TRACE(side);
        std::vector<char> bytes = ReadBytes(small);
        const std::string ispe = "ispe";
        int rewritten = 0;
        for (auto at = std::search(bytes.begin(), bytes.end(), ispe.begin(), ispe.end()); at != bytes.end();
             at = std::search(at + 1, bytes.end(), ispe.begin(), ispe.end())) {
            // Box type, version and flags, then width and height, big-endian.
            for (int field : {8, 12})
                for (int i = 0; i < 4; ++i) at[field + i] = static_cast<char>(side >> (24 - 8 * i));
            ++rewritten;
        }
        ASSERT_GT(rewritten, 0);
        CHeifImpl image(folder.Write("huge.heic", std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetDib(), nullptr);
        // The one that fits fails on its coded picture; the other for its size, which stays known.
        const bool fits = side == 20000u;
        EXPECT_EQ(image.GetReadResult(), fits ? ReadResult::Failed : ReadResult::TooLarge);
        EXPECT_EQ(image.GetWidth(), fits ? 0 : static_cast<int>(side));
    }
}

TEST_F(HeifReader, ACancelledReadGivesNoPicture) {
    for (const char* name : {"examples/example.heic", "examples/example.avif", "tests/data/with-alpha-512x512.heic"}) {
        SCOPED_TRACE(name);
        CHeifImpl image(kSuite / name);
        CheckCancelledBeforeStart(image);
    }
}
