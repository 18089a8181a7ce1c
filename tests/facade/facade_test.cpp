// The image facade and the extension rule that chooses its type code.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/bmp.h"
#include "formats/gif.h"
#include "formats/heif.h"
#include "formats/jpeg.h"
#include "formats/png.h"
#include "formats/tiff.h"
#include "formats/webp.h"
#include "picture/image.h"
#include "platform/kernel/memory.h"
#include "support/pane_drawing.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test builds a CImage from a path and a type code, then checks it through its own getters
// and through the reader GetImpl() exposes. Sample pictures come from the folder named by
// QUILL_CORPORA, while broken or cut files are written at run time into the fixture's temporary
// folder. The type code alone chooses the reader, and the file's bytes then decide whether it
// holds a picture, so the tests vary the two separately.
const fs::path kCorpora = QUILL_CORPORA;
// Built from kCorpora during static initialisation, which runs in order of definition within a
// file, so it has to stay below it.
const std::string kGoodJpeg = (kCorpora / "jpeg-libjpeg-turbo" / "testorig.jpg").string();  // 227 x 149

// A fresh object is made for every test, so files written by one test are not seen by another. The
// folder path is initialised from temp, and members are initialised in declaration order, so temp
// must stay first.
class Facade : public ::testing::Test {
protected:
    const TempFolder temp;
    const fs::path folder{temp.path()};
};

}  // namespace

TEST(ImageType, ExtensionIsTheTextAfterTheLastDot) {
    struct Case {
        const char* path;
        const char* extension;
        int type;
    };
    // The dot is searched for in the whole path, so "/old.pics/readme" yields "pics/readme", which
    // matches no type. The extension keeps the case it was written in, while the type lookup
    // ignores case: "Jpg" comes back as "Jpg" and still gives IMAGE_JPG.
    const Case cases[] = {
        {"/old.pics/readme", "pics/readme", IMAGE_NONE},  // the last '.' is in a folder name
        {"/pics/readme", "", IMAGE_NONE},
        {"/pics/PICTURE.JPEG", "JPEG", IMAGE_JPG},
        {"/pics/name.", "", IMAGE_NONE},
        {"/pics/a.b.Jpg", "Jpg", IMAGE_JPG},
        {"/pics/a.gif", "gif", IMAGE_GIF},
        {"/pics/a.PNG", "PNG", IMAGE_PNG},
        {"/pics/a.bmp", "bmp", IMAGE_BMP},
        {"/pics/a.tiff", "tiff", IMAGE_TIFF},
        {"/pics/a.TIF", "TIF", IMAGE_TIFF},
        {"/pics/a.webp", "webp", IMAGE_WEBP},
        {"/pics/IMG_0001.HEIC", "HEIC", IMAGE_HEIF},
        {"/pics/a.heif", "heif", IMAGE_HEIF},
        {"/pics/a.avif", "avif", IMAGE_AVIF},
        {"/pics/a.tif.gz", "gz", IMAGE_NONE},
        {"/pics/a.jpe", "jpe", IMAGE_NONE},
        {"/pics/.png", "png", IMAGE_PNG},
        {"", "", IMAGE_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
        EXPECT_EQ(ImageTypeFromPath(c.path), c.type);
    }
}

TEST_F(Facade, EachTypeCodeMakesItsReader) {
    const std::string missing = (folder / "absent").string();
    // The list includes codes that have no reader, such as -1 and 3, so the default branch below
    // is exercised too.
    for (int type : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(type);
        CImage image(missing, type);
        // May be null. A dynamic_cast of a null pointer gives null, so a reader that was not made
        // fails the expectations below instead of crashing.
        const CImageImpl* impl = image.GetImpl();
        switch (type) {
        case IMAGE_BMP:
            EXPECT_NE(dynamic_cast<const CBmpImpl*>(impl), nullptr);
            break;
        case IMAGE_JPG:
            EXPECT_NE(dynamic_cast<const CJpegImpl*>(impl), nullptr);
            break;
        case IMAGE_GIF:
            EXPECT_NE(dynamic_cast<const CGifImpl*>(impl), nullptr);
            break;
        case IMAGE_PNG:
            EXPECT_NE(dynamic_cast<const CPngImpl*>(impl), nullptr);
            break;
        case IMAGE_WEBP:
            EXPECT_NE(dynamic_cast<const CWebpImpl*>(impl), nullptr);
            break;
        case IMAGE_TIFF:
            EXPECT_NE(dynamic_cast<const CTiffImpl*>(impl), nullptr);
            break;
        case IMAGE_HEIF:
        case IMAGE_AVIF:
            EXPECT_NE(dynamic_cast<const CHeifImpl*>(impl), nullptr);
            break;
        default:
            EXPECT_EQ(impl, nullptr);
            EXPECT_EQ(image.GetReadResult(), ReadResult::NoReader);
            // Load with a code that has no reader must fail as well, and the check after the
            // switch confirms that the result is still NoReader afterwards.
            EXPECT_FALSE(image.Load(missing, type));
        }
        EXPECT_EQ(image.GetReadResult(), impl ? ReadResult::Failed : ReadResult::NoReader);
        // A missing file leaves a reader without a picture: size 0, nothing to draw.
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_FALSE(image.HasPixels());
        EXPECT_FALSE(image.Contains(0, 0));
        EXPECT_EQ(image.GetPalette(), nullptr);
        CMemoryDC dc(4, 4);
        EXPECT_FALSE(image.Draw(&dc, 0, 0, -1, -1, 0, 0));
        EXPECT_FALSE(image.StretchDraw(&dc, 0, 0, 4, 4, 0, 0, -1, -1));
    }
}

TEST_F(Facade, AFileTheReaderRejectsLeavesAnEmptyReader) {
    const fs::path text = folder / "note.bmp";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the reader opens it.
    std::ofstream(text) << "no bitmap here";
    CImage image(text.string(), IMAGE_BMP);
    ASSERT_NE(dynamic_cast<const CBmpImpl*>(image.GetImpl()), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(image.GetReadResult(), ReadResult::Failed);
}

TEST_F(Facade, AGoodJpegFileGivesItsSizeAndForwardsDrawing) {
    CImage image(kGoodJpeg, IMAGE_JPG);
    EXPECT_EQ(image.GetWidth(), 227);
    EXPECT_EQ(image.GetHeight(), 149);
    EXPECT_TRUE(image.HasPixels());
    EXPECT_EQ(image.GetReadResult(), ReadResult::Read);
    EXPECT_EQ(image.GetPath(), kGoodJpeg);
    // Coordinates count from zero: in a 227 x 149 picture the last pixel is (226, 148), and x =
    // 227 is already outside.
    EXPECT_TRUE(image.Contains(226, 148));
    EXPECT_FALSE(image.Contains(227, 0));
    EXPECT_FALSE(image.Contains(-1, 0));
    ASSERT_NE(image.GetPalette(), nullptr);
    // Compares addresses: the facade hands out the reader's own palette, not a copy.
    EXPECT_EQ(image.GetPalette(), image.GetImpl()->GetPalette());

    // Drawing through the facade and through the reader's picture gives the same surface.
    const std::vector<std::uint32_t> viaFacade = DrawnAsThePane(image);
    EXPECT_EQ(viaFacade, DrawnAsThePane(*const_cast<CImageImpl*>(image.GetImpl())));
    // Two blank surfaces would also compare equal, so one pixel well inside the picture, column
    // 100 of row 70 (index 15990), must differ from white.
    EXPECT_NE(viaFacade[70 * 227 + 100], 0xFFFFFFFFu);
}

TEST_F(Facade, LoadKeepsTheReaderForTheSameTypeAndReplacesItForAnother) {
    CImage image(kGoodJpeg, IMAGE_JPG);
    const CImageImpl* first = image.GetImpl();
    EXPECT_TRUE(image.Load((kCorpora / "jpeg-libjpeg-turbo" / "testimgint.jpg").string(), IMAGE_JPG));
    EXPECT_EQ(image.GetImpl(), first);
    EXPECT_TRUE(image.Load((kCorpora / "pngsuite" / "png" / "basn2c08.png").string(), IMAGE_PNG));
    // The reader's class is tested rather than its address, because a new object could be placed
    // where the old one was.
    EXPECT_NE(dynamic_cast<const CPngImpl*>(image.GetImpl()), nullptr);
    EXPECT_EQ(image.GetWidth(), 32);
    // The file is a good JPEG, but code 3 has no reader, so the load fails and the PNG reader held
    // until now is dropped too.
    EXPECT_FALSE(image.Load(kGoodJpeg, 3));
    EXPECT_EQ(image.GetImpl(), nullptr);
}

TEST_F(Facade, APictureWithASizeButNoBlockCountsAsNotRead) {
    // A JPEG whose frame header claims 65000 x 65000: the reader records the size, but the
    // block is refused.
    std::ifstream in(kGoodJpeg, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // FF C0 starts a baseline frame header: two bytes of length and one of precision follow, then
    // height at i + 5 and width at i + 7, high byte first. FD E8 is 253 * 256 + 232 = 65000. The
    // loop bound keeps i + 8 inside the file.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = bytes[i + 7] = 0xFD;
            bytes[i + 6] = bytes[i + 8] = 0xE8;
            break;
        }
    const fs::path path = folder / "claim.jpg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CImage image(path.string(), IMAGE_JPG);
    EXPECT_EQ(image.GetWidth(), 65000);
    EXPECT_EQ(image.GetHeight(), 65000);
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(image.GetReadResult(), ReadResult::TooLarge);
    CMemoryDC dc(4, 4);
    EXPECT_FALSE(image.Draw(&dc, 0, 0, -1, -1, 0, 0));
}

// The GIF reader's BOOL says TRUE for every file past its signature; the read result tells a
// file without an image from one whose data ends early and from a whole one.
TEST_F(Facade, TheReadResultTellsWhatAGifReadGave) {
    const fs::path source = kCorpora / "giflib" / "pic" / "porsche.gif";
    std::ifstream in(source, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 4096u);
    // Header and global colour table, then the trailer.
    ASSERT_NE(bytes[10] & 0x80, 0);
    // The colour table follows 13 bytes of signature and screen descriptor. The low three bits n
    // of byte 10 give 2^(n + 1) entries of three bytes each, so n = 7 makes 3 << 8 = 768 bytes.
    const std::size_t tableBytes = std::size_t{3} << ((bytes[10] & 7) + 1);
    const std::string noImage = bytes.substr(0, 13 + tableBytes) + ";";
    struct Case {
        const char* name;
        std::string content;
        ReadResult result;
    };
    for (const Case& c : {Case{"whole.gif", bytes, ReadResult::Read},
                          Case{"half.gif", bytes.substr(0, bytes.size() / 2), ReadResult::Partial},
                          Case{"none.gif", noImage, ReadResult::Failed}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.name;
        std::ofstream(path, std::ios::binary) << c.content;
        CImage image(path.string(), IMAGE_GIF);
        EXPECT_TRUE(image.IsLoaded());
        EXPECT_EQ(image.GetReadResult(), c.result);
        // A file cut in half still has pixels to show; only the one without an image has none.
        EXPECT_EQ(image.HasPixels(), c.result != ReadResult::Failed);
    }
}

TEST_F(Facade, DestructionReleasesTheBlock) {
    auto image = std::make_unique<CImage>(kGoodJpeg, IMAGE_JPG);
    const BITMAPINFOHEADER* dib = image->GetImpl()->GetDib();
    ASSERT_NE(dib, nullptr);
    // Shows that the lookup recognises the block while it lives; without this, the empty answer at
    // the end would prove nothing.
    ASSERT_TRUE(BlockBytesFrom(dib).has_value());
    // From here dib dangles and serves only as an address to look up. A new allocation before that
    // lookup could reuse the address and upset the result.
    image.reset();
    // The block is gone (the palette object too: the leak checker watches every test).
    EXPECT_FALSE(BlockBytesFrom(dib).has_value());
}
