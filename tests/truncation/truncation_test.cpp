// Good pictures cut at every offset (or, for the larger ones, at a dense sample of offsets):
// every prefix is read through its format class without a fault. A cut file either gives no
// picture (its read result shows none, and it holds no pixel block, also when Read succeeds,
// as for a GIF that ends before its first image) or a drawable picture of the whole file's
// size, which is then drawn 1:1 and stretched to touch its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/bmp.h"
#include "formats/gif.h"
#include "formats/jpeg.h"
#include "formats/png.h"
#include "picture/image_type.h"
#include "platform/gdi/cdc.h"
#include "support/library_quantised.h"
#include "support/pane_drawing.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Files up to this size are cut at every offset; larger ones at this many offsets: every
// offset of the first and last few hundred bytes (headers, tables, the end of the data) and
// evenly spread ones in between.
constexpr std::size_t kEveryOffsetUpTo = 1536;
constexpr std::size_t kHeadOffsets = 512;
constexpr std::size_t kTailOffsets = 128;
constexpr std::size_t kSpreadOffsets = 800;

std::vector<char> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::size_t> CutOffsets(std::size_t size) {
    std::vector<std::size_t> offsets;
    if (size <= kEveryOffsetUpTo) {
        for (std::size_t n = 0; n < size; ++n) offsets.push_back(n);
        return offsets;
    }
    for (std::size_t n = 0; n < kHeadOffsets; ++n) offsets.push_back(n);
    for (std::size_t i = 0; i < kSpreadOffsets; ++i)
        offsets.push_back(kHeadOffsets + i * (size - kHeadOffsets - kTailOffsets) / kSpreadOffsets);
    for (std::size_t n = size - kTailOffsets; n < size; ++n) offsets.push_back(n);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

std::unique_ptr<CImageImpl> MakeReader(int type, const std::string& path) {
    switch (type) {
        case IMAGE_BMP: return std::make_unique<CBmpImpl>(path);
        case IMAGE_GIF: return std::make_unique<CGifImpl>(path);
        case IMAGE_JPG: return std::make_unique<CJpegImpl>(path);
        case IMAGE_PNG: return std::make_unique<CPngImpl>(path);
        default: return nullptr;
    }
}

void DrawEveryWay(CImageImpl& image) {
    CMemoryDC dc(40, 24);
    const PanePalette palette(dc, image);
    EXPECT_TRUE(image.Draw(&dc, 0, 0, -1, -1, 0, 0));
    EXPECT_TRUE(image.Draw(&dc, -3, 2, -1, -1, 1, 0));
    EXPECT_TRUE(image.StretchDraw(&dc, 0, 0, dc.Width(), dc.Height(), 0, 0, -1, -1));
}

struct CutCase {
    const char* file;  // inside the corpora folder
    int type;
};

void PrintTo(const CutCase& cut, std::ostream* out) { *out << cut.file; }

// A folder of this test process for the cut files.
class CutFolder {
public:
    // The first `size` bytes of `bytes` as a file named like `like`.
    std::string Write(const std::vector<char>& bytes, std::size_t size, const std::string& like) {
        const std::string path = folder / ("cut" + fs::path(like).extension().string());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(size));
        return path;
    }

private:
    TempFolder folder;
};

class CutFileTest : public ::testing::TestWithParam<CutCase> {
protected:
    std::string WritePrefix(const std::vector<char>& bytes, std::size_t size) {
        return folder.Write(bytes, size, GetParam().file);
    }
    CutFolder folder;
};

TEST_P(CutFileTest, EveryPrefixGivesNoPictureOrOneOfTheWholeSize) {
    const CutCase& cut = GetParam();
    const std::vector<char> bytes = ReadWhole(fs::path(QUILL_CORPORA) / cut.file);
    ASSERT_GT(bytes.size(), 64u) << "missing corpus file " << cut.file;

    // The whole file is the reference: it reads, and its size is what a cut file may claim.
    auto whole = MakeReader(cut.type, WritePrefix(bytes, bytes.size()));
    ASSERT_TRUE(whole->Read(""));
    ASSERT_NE(whole->GetDib(), nullptr);
    const int width = whole->GetWidth();
    const int height = whole->GetHeight();
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    DrawEveryWay(*whole);

    int opened = 0;
    for (std::size_t size : CutOffsets(bytes.size())) {
        auto image = MakeReader(cut.type, WritePrefix(bytes, size));
        const BOOL read = image->Read("");
        const ReadResult result = image->GetReadResult();
        if (!ShowsPicture(result)) {
            EXPECT_EQ(image->GetDib(), nullptr) << ReadResultName(result) << " keeps pixels, cut at " << size;
            // Only a GIF reports success for a file without an image.
            EXPECT_TRUE(!read || cut.type == IMAGE_GIF) << "success without pixels, cut at " << size;
            continue;
        }
        // A whole read is a successful one; only a PNG reports the failure of a partial one.
        if (result == ReadResult::Read) {
            EXPECT_TRUE(read) << "cut at " << size;
        }
        if (!read) {
            EXPECT_EQ(cut.type, IMAGE_PNG) << "a failed read shown, cut at " << size;
        }
        ASSERT_NE(image->GetDib(), nullptr) << "cut at " << size;
        ++opened;
        ASSERT_EQ(image->GetWidth(), width) << "cut at " << size;
        ASSERT_EQ(image->GetHeight(), height) << "cut at " << size;
        ASSERT_EQ(image->GetBitsPerPixel(), whole->GetBitsPerPixel()) << "cut at " << size;
        DrawEveryWay(*image);
        if (HasFatalFailure()) return;
    }
    // A file with its header whole but its pixels cut is shown as far as it goes. (libpng takes
    // these small files' pixel data in one piece, so a PNG cut inside it fails before any row,
    // and only the cuts after it are shown.)
    EXPECT_GT(opened, 0);
}

// A cut uncompressed bottom-up BMP keeps every pixel byte it holds, in the file's order, and
// the bytes it lacks are zero.
TEST(CutBmpTest, KeepsTheBytesItHoldsAndZeroesTheRest) {
    const std::vector<char> bytes = ReadWhole(fs::path(QUILL_CORPORA) / "bmpsuite/g/pal8.bmp");
    ASSERT_GT(bytes.size(), 1078u);
    DWORD pixelOffset = 0;  // bfOffBits, bytes 10..13 of the file header
    std::memcpy(&pixelOffset, bytes.data() + 10, sizeof pixelOffset);
    ASSERT_LT(pixelOffset, bytes.size());

    CutFolder folder;
    CBmpImpl whole(folder.Write(bytes, bytes.size(), "pal8.bmp"));
    ASSERT_TRUE(whole.Read(""));
    const std::size_t pixelBytes = static_cast<std::size_t>(whole.GetRowBytes()) * whole.GetHeight();
    const std::vector<BYTE> wholePixels(whole.GetBits(), whole.GetBits() + pixelBytes);
    ASSERT_EQ(pixelBytes, bytes.size() - pixelOffset);

    for (std::size_t held = 0; held < pixelBytes; held += 97) {
        CBmpImpl cut(folder.Write(bytes, pixelOffset + held, "pal8.bmp"));
        ASSERT_TRUE(cut.Read("")) << "cut after " << held << " pixel bytes";
        ASSERT_EQ(static_cast<std::size_t>(cut.GetRowBytes()) * cut.GetHeight(), pixelBytes);
        const BYTE* pixels = cut.GetBits();
        EXPECT_TRUE(std::equal(pixels, pixels + held, wholePixels.begin())) << "cut after " << held;
        EXPECT_TRUE(std::all_of(pixels + held, pixels + pixelBytes, [](BYTE b) { return b == 0; }))
            << "cut after " << held;
    }
}

// A one-scan JPEG whose frame header claims a larger picture than its data covers. The library
// completes the rows past the data from nothing, at the cost of the whole claimed size; the
// reader lets it do so only while the made-up part is at most 24 megapixels or eight times the
// part the data covers, and otherwise fails at once instead of making up rows for seconds.
class ClaimedSizeTest : public ::testing::Test {
protected:
    // testorig.jpg (227 x 149) with its frame header claiming another size.
    std::string Claim(int width, int height) {
        std::vector<char> bytes = ReadWhole(fs::path(QUILL_CORPORA) / "jpeg-libjpeg-turbo/testorig.jpg");
        std::size_t frame = 0;  // the baseline frame header: FF C0, length, precision, height, width
        for (std::size_t i = 0; i + 9 < bytes.size() && !frame; ++i)
            if (static_cast<BYTE>(bytes[i]) == 0xFF && static_cast<BYTE>(bytes[i + 1]) == 0xC0) frame = i;
        EXPECT_NE(frame, 0u);
        bytes[frame + 5] = static_cast<char>(height >> 8);
        bytes[frame + 6] = static_cast<char>(height & 0xFF);
        bytes[frame + 7] = static_cast<char>(width >> 8);
        bytes[frame + 8] = static_cast<char>(width & 0xFF);
        return folder.Write(bytes, bytes.size(), "claim.jpg");
    }
    CutFolder folder;
};

TEST_F(ClaimedSizeTest, RowsPastTheDataAreCompletedAsTheLibraryCompletesThem) {
    struct Case {
        int width;
        int height;
    };
    // 227 x 4000: the data fills its first 149 rows. 4000 x 6000: the data ends inside the
    // first row of blocks, and the 24 megapixels made up are just within the bound.
    for (const Case& c : {Case{227, 4000}, Case{4000, 6000}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string path = Claim(c.width, c.height);
        CJpegImpl image(path);
        ASSERT_TRUE(image.Read(""));
        ExpectSameQuantised(image, DecodeWithLibrary(path));
    }
}

TEST_F(ClaimedSizeTest, PicturesMostlyMadeUpFailWithoutAPicture) {
    // One row more than the bound allows, and a few kilobytes claiming 400 megapixels.
    struct Case {
        int width;
        int height;
    };
    for (const Case& c : {Case{4000, 6001}, Case{20000, 20000}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CJpegImpl image(Claim(c.width, c.height));
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetDib(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CutFileTest,
    ::testing::Values(
        // BMP: 1, 4 and 8 bits, run-length encoded, OS/2 header, top-down, bit fields, 24 bits.
        CutCase{"bmpsuite/g/pal1.bmp", IMAGE_BMP}, CutCase{"bmpsuite/g/pal4rle.bmp", IMAGE_BMP},
        CutCase{"bmpsuite/g/pal8os2.bmp", IMAGE_BMP}, CutCase{"bmpsuite/g/pal8topdown.bmp", IMAGE_BMP},
        CutCase{"bmpsuite/g/pal8rle.bmp", IMAGE_BMP}, CutCase{"bmpsuite/g/rgb16bfdef.bmp", IMAGE_BMP},
        CutCase{"bmpsuite/g/rgb24.bmp", IMAGE_BMP},
        // GIF: plain, interlaced, transparent, a larger picture.
        CutCase{"giflib/pic/gifgrid.gif", IMAGE_GIF}, CutCase{"giflib/pic/treescap-interlaced.gif", IMAGE_GIF},
        CutCase{"giflib/pic/x-trans.gif", IMAGE_GIF}, CutCase{"giflib/pic/porsche.gif", IMAGE_GIF},
        // JPEG: baseline colour, progressive, arithmetic, greyscale, CMYK, restart markers.
        CutCase{"jpeg-libjpeg-turbo/testorig.jpg", IMAGE_JPG},
        CutCase{"jpeg-libjpeg-turbo/historical/testimgp.jpg", IMAGE_JPG},
        CutCase{"jpeg-libjpeg-turbo/testimgari.jpg", IMAGE_JPG},
        CutCase{"jpeg-decoder-reftest/images/grayscale_16x24_sampling2x2.jpg", IMAGE_JPG},
        CutCase{"jpeg-decoder-reftest/images/mozilla/jpg-cmyk-1.jpg", IMAGE_JPG},
        CutCase{"jpeg-decoder-reftest/images/restarts.jpg", IMAGE_JPG},
        // PNG: 2-bit palette, interlaced 16-bit colour with alpha, grey with transparency, 1 bit.
        CutCase{"pngsuite/png/basn3p02.png", IMAGE_PNG}, CutCase{"pngsuite/png/basi6a16.png", IMAGE_PNG},
        CutCase{"pngsuite/png/tbbn0g04.png", IMAGE_PNG}, CutCase{"pngsuite/png/basi0g01.png", IMAGE_PNG}));

}  // namespace
