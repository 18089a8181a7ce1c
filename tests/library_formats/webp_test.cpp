// The WebP reader against libwebp's own decoder (dwebp) on pictures made with cwebp and webpmux.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formats/webp.h"
#include "library_reference.h"
#include "support/temp_folder.h"

using namespace library_reference;

namespace {

struct WebpCase {
    const char* name;
    int width, height;
    bool alpha, grey;
    const char* options;  // cwebp's
};

const WebpCase kCases[] = {
    {"lossy", 37, 23, false, false, "-q 80"},
    {"lossy-alpha", 37, 23, true, false, "-q 80"},
    {"lossy-grey", 301, 7, false, true, "-q 60"},
    {"lossy-one-pixel", 1, 1, false, false, "-q 80"},
    {"lossless", 37, 23, false, false, "-lossless"},
    {"lossless-alpha", 64, 33, true, false, "-lossless"},
    {"lossless-grey-alpha", 5, 131, true, true, "-lossless"},
    {"lossy-alpha-odd", 129, 65, true, false, "-q 30 -alpha_q 50"},
};

class WebpReader : public ::testing::Test {
protected:
    // The case's pattern through cwebp; the file's path.
    std::string Encode(const WebpCase& c) {
        const std::string source = folder / (std::string(c.name) + ".png");
        const std::string file = folder / (std::string(c.name) + ".webp");
        EXPECT_TRUE(WritePng(source, Pattern(c.width, c.height, c.alpha, c.grey), c.alpha, c.grey));
        EXPECT_TRUE(RunTool("cwebp -quiet " + std::string(c.options) + " " + Quote(source) + " -o " + Quote(file)));
        return file;
    }
    // What dwebp decodes, composited as the program composites.
    Picture Reference(const std::string& file) {
        const std::string pam = file + ".pam";
        Picture decoded;
        EXPECT_TRUE(RunTool("dwebp -quiet -pam " + Quote(file) + " -o " + Quote(pam)));
        EXPECT_TRUE(ReadPam(pam, decoded));
        return Composited(decoded);
    }
    TempFolder folder;
};

TEST_F(WebpReader, PicturesMatchLibwebpsOwnDecoderAfterCompositing) {
    for (const WebpCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string file = Encode(c);
        CWebpImpl image(file);
        ASSERT_TRUE(image.Read(""));
        EXPECT_EQ(image.GetReadResult(), ReadResult::Read);
        EXPECT_EQ(image.GetBitsPerPixel(), 24);
        EXPECT_EQ(image.GetPalette(), nullptr);
        EXPECT_TRUE(SamePixels(Drawn(image), Reference(file)));
    }
}

TEST_F(WebpReader, AnAnimationShowsItsFirstFrameOnItsCanvas) {
    // The first frame smaller than the canvas and set off from its corner: the rest of the canvas
    // is transparent, so it shows the background.
    const WebpCase first{"frame1", 21, 13, true, false, "-lossless"};
    const WebpCase second{"frame2", 40, 30, false, false, "-q 70"};
    const std::string frame1 = Encode(first);
    const std::string frame2 = Encode(second);
    const std::string animation = folder / "animation.webp";
    ASSERT_TRUE(RunTool("webpmux -frame " + Quote(frame1) + " +100+6+4 -frame " + Quote(frame2) + " +100 -loop 0 -o " +
                    Quote(animation)));

    CWebpImpl image(animation);
    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetReadResult(), ReadResult::Read);
    const Picture frame = Reference(frame1);
    Picture expected{40, 30, {}};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inFrame = x >= 6 && x < 6 + 21 && y >= 4 && y < 4 + 13;
            expected.pixels.push_back(inFrame ? frame.pixels[(y - 4) * 21 + (x - 6)]
                                              : Argb(255, kPngBackgroundRed, kPngBackgroundGreen, kPngBackgroundBlue));
        }
    EXPECT_TRUE(SamePixels(Drawn(image), expected));

    // The second frame is not shown: a first frame covering the canvas gives its pixels alone.
    const std::string full = folder / "full.webp";
    ASSERT_TRUE(RunTool("webpmux -frame " + Quote(frame2) + " +100 -frame " + Quote(frame1) + " +100 -loop 0 -o " +
                    Quote(full)));
    CWebpImpl fullImage(full);
    ASSERT_TRUE(fullImage.Read(""));
    EXPECT_TRUE(SamePixels(Drawn(fullImage), Reference(frame2)));
    CheckCuts(animation, folder / "cut.webp", [](const std::string& p) { return std::make_unique<CWebpImpl>(p); });
}

TEST_F(WebpReader, CutFilesGiveNoPicture) {
    for (const WebpCase& c : kCases) {
        if (c.width * c.height < 100) continue;
        CheckCuts(Encode(c), folder / "cut.webp", [](const std::string& p) { return std::make_unique<CWebpImpl>(p); });
    }
}

TEST_F(WebpReader, FilesThatAreNoWebpAreRefused) {
    const std::string png = folder / "picture.png";
    ASSERT_TRUE(WritePng(png, Pattern(8, 8, false, false), false, false));
    for (const std::string& file : {png, folder.Write("empty.webp", {}), folder / "absent.webp", folder.path()}) {
        SCOPED_TRACE(file);
        CWebpImpl image(file);
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetReadResult(), ReadResult::Failed);
        EXPECT_EQ(image.GetDib(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
    }
}

TEST_F(WebpReader, AFileClaimingAHugePictureIsRefused) {
    // A lossy file whose frame header claims 16383 x 16383 (the most a frame can be, which fits
    // in memory): the data ends long before, and the read fails.
    std::vector<char> bytes = ReadBytes(Encode(kCases[0]));
    const std::string vp8 = "VP8 ";
    auto at = std::search(bytes.begin(), bytes.end(), vp8.begin(), vp8.end()) - bytes.begin();
    ASSERT_LT(at + 20, static_cast<long>(bytes.size()));
    // Chunk header (8), frame tag (3), start code (3), then width and height, 14 bits each.
    for (int i : {at + 14, at + 16}) {
        bytes[i] = static_cast<char>(0xFF);
        bytes[i + 1] = static_cast<char>(0x3F);
    }
    const std::string file = folder.Write("huge.webp", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    CWebpImpl image(file);
    EXPECT_FALSE(image.Read(""));
    EXPECT_EQ(image.GetReadResult(), ReadResult::Failed);
    EXPECT_EQ(image.GetDib(), nullptr);
}

TEST_F(WebpReader, AnAnimationOnACanvasTooLargeForMemoryIsRefusedForItsSize) {
    // An animation's canvas (24 bits a side) set to 40000 x 40000 around its small first frame:
    // its pixels do not fit the block guard.
    const std::string frame = Encode(kCases[0]);
    const std::string animation = folder / "canvas.webp";
    ASSERT_TRUE(RunTool("webpmux -frame " + Quote(frame) + " +100 -frame " + Quote(frame) + " +100 -loop 0 -o " +
                        Quote(animation)));
    std::vector<char> bytes = ReadBytes(animation);
    // RIFF header (12), "VP8X", chunk size, flags (4), then canvas width and height less one,
    // 24 bits each, little-endian.
    ASSERT_GT(bytes.size(), 30u);
    ASSERT_EQ(std::string(bytes.data() + 12, 4), "VP8X");
    for (int field : {24, 27})
        for (int i = 0; i < 3; ++i) bytes[field + i] = static_cast<char>((40000 - 1) >> (8 * i));
    CWebpImpl image(folder.Write("canvas.webp", std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_FALSE(image.Read(""));
    EXPECT_EQ(image.GetReadResult(), ReadResult::TooLarge);
    EXPECT_EQ(image.GetDib(), nullptr);
    EXPECT_EQ(image.GetWidth(), 40000);
    EXPECT_EQ(image.GetHeight(), 40000);
}

TEST_F(WebpReader, ACancelledReadGivesNoPicture) {
    // Opaque pictures decode straight into the block, those with alpha through a buffer.
    for (const WebpCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string file = Encode(c);
        CWebpImpl image(file);
        CheckCancelledBeforeStart(image);
    }
}

}  // namespace
