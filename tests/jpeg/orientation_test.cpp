// Photos turned upright: a JPEG with an EXIF orientation tag is shown turned and mirrored as
// the tag says, 1:1 and stretched, its pixels those of the same file without the tag moved to
// their turned places; a tag that asks nothing, or cannot be read, and the option off leave
// the picture as stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/image.h"
#include "picture/image_type.h"
#include "platform/gdi/cdc.h"
#include "support/jpeg_writer.h"
#include "support/pane_drawing.h"
#include "support/temp_folder.h"

namespace {

// A picture whose every pixel differs from its neighbours, not square, with more rows than
// the turning takes at once.
std::vector<std::uint8_t> StoredJpeg(int components) {
    JpegSamples samples;
    samples.width = 45;
    samples.height = 83;
    samples.components = components;
    for (int y = 0; y < samples.height; ++y)
        for (int x = 0; x < samples.width; ++x)
            for (int c = 0; c < components; ++c)
                samples.samples.push_back(static_cast<std::uint8_t>((x * 37 + y * 11 + c * 90 + (x * y) % 17) & 0xFF));
    return EncodeJpeg(samples);
}

// Where the stored pixel (x, y) of a w by h picture is seen for each tag value.
struct Seen {
    int x, y;
};
Seen SeenAt(int tag, int w, int h, int x, int y) {
    switch (tag) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {h - 1 - y, x};
    case 7: return {h - 1 - y, w - 1 - x};
    case 8: return {y, w - 1 - x};
    default: return {x, y};
    }
}

struct Drawn {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // top-down
};

// 1:1 as the pane draws it, or stretched over a surface `scale` times the picture's size.
Drawn Draw(CImage& image, int scale) {
    Drawn drawn{image.GetWidth() * scale, image.GetHeight() * scale, {}};
    if (scale == 1) {
        drawn.pixels = DrawnAsThePane(image);
        return drawn;
    }
    CMemoryDC dc(drawn.width, drawn.height);
    const PanePalette palette(dc, image);
    EXPECT_TRUE(image.StretchDraw(&dc, 0, 0, drawn.width, drawn.height, 0, 0, -1, -1));
    drawn.pixels = dc.Pixels();
    return drawn;
}

// `stored` turned as `tag` says.
Drawn Turned(const Drawn& stored, int tag) {
    Drawn turned;
    const bool swapped = tag >= 5 && tag <= 8;
    turned.width = swapped ? stored.height : stored.width;
    turned.height = swapped ? stored.width : stored.height;
    turned.pixels.assign(stored.pixels.size(), 0);
    for (int y = 0; y < stored.height; ++y)
        for (int x = 0; x < stored.width; ++x) {
            const Seen seen = SeenAt(tag, stored.width, stored.height, x, y);
            turned.pixels[static_cast<std::size_t>(seen.y) * turned.width + seen.x] =
                stored.pixels[static_cast<std::size_t>(y) * stored.width + x];
        }
    return turned;
}

struct Case {
    int components;  // 1 grey levels, 3 the 128-colour picture
    int tag;
    int scale;  // 1 for 1:1, 2 stretched to twice the size
};

class OrientationTest : public ::testing::TestWithParam<Case> {
protected:
    TempFolder folder;
};

TEST_P(OrientationTest, ShowsTheStoredPixelsTurnedAsTheTagSays) {
    const auto [components, tag, scale] = GetParam();
    const std::vector<std::uint8_t> stored = StoredJpeg(components);
    CImage plain(folder.Write("stored.jpg", stored), IMAGE_JPG);
    CImage tagged(folder.Write("tagged.jpg", WithApp1(stored, ExifOrientationBlock(tag, tag % 2 == 0))), IMAGE_JPG);
    ASSERT_EQ(plain.GetReadResult(), ReadResult::Read);
    ASSERT_EQ(tagged.GetReadResult(), ReadResult::Read);
    EXPECT_EQ(tagged.GetImpl()->GetOrientationTag(), tag);
    EXPECT_EQ(tagged.GetImpl()->GetOrientation(), OrientationFromTag(tag));

    const Drawn expected = Turned(Draw(plain, scale), tag);
    const Drawn drawn = Draw(tagged, scale);
    ASSERT_EQ(drawn.width, expected.width);
    ASSERT_EQ(drawn.height, expected.height);
    EXPECT_TRUE(drawn.pixels == expected.pixels);
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const int components : {1, 3})
        for (int tag = 1; tag <= 8; ++tag)
            for (const int scale : {1, 2}) cases.push_back({components, tag, scale});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EightTurns, OrientationTest, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(info.param.components == 1 ? "grey" : "colour") + "_tag" + std::to_string(info.param.tag) +
           (info.param.scale == 1 ? "_own_size" : "_stretched");
});

// A file cut inside its pixel data is completed by the library as the untagged file is, and
// that picture is turned as a whole: the rows the data held, and the made-up rest, in their
// turned places.
TEST(OrientationCut, ACutPhotoIsTurnedAsTheSameCutPhotoWithoutTheTag) {
    TempFolder folder;
    for (const int components : {1, 3}) {
        std::vector<std::uint8_t> stored = StoredJpeg(components);
        stored.resize(stored.size() * 3 / 5);
        CImage plain(folder.Write("cut.jpg", stored), IMAGE_JPG);
        ASSERT_EQ(plain.GetReadResult(), ReadResult::Read);
        for (const int tag : {3, 6, 7}) {
            SCOPED_TRACE("tag " + std::to_string(tag) + (components == 1 ? " grey" : " colour"));
            CImage tagged(folder.Write("tagged.jpg", WithApp1(stored, ExifOrientationBlock(tag))), IMAGE_JPG);
            ASSERT_EQ(tagged.GetReadResult(), ReadResult::Read);
            const Drawn expected = Turned(Draw(plain, 1), tag);
            const Drawn drawn = Draw(tagged, 1);
            ASSERT_EQ(drawn.width, expected.width);
            EXPECT_TRUE(drawn.pixels == expected.pixels);
        }
    }
}

// Files whose picture is shown as stored, each with the tag the reader reports for it.
struct AsStoredCase {
    const char* name;
    std::vector<std::uint8_t> app1;
    int reportedTag;
};

TEST(OrientationAsStored, TagsThatAskNoTurnAndBlocksThatCannotBeReadLeaveThePicture) {
    std::vector<std::uint8_t> cut = ExifOrientationBlock(6);
    cut.resize(cut.size() - 12);  // ends inside the directory's one entry
    std::vector<std::uint8_t> notExif = ExifOrientationBlock(6);
    notExif[0] = 'e';
    std::vector<std::uint8_t> longValue = ExifOrientationBlock(6);
    longValue[6 + 8 + 2 + 2] = 4;  // the entry's type: LONG, not SHORT
    const AsStoredCase cases[] = {
        {"no block", {}, 0},
        {"tag 1", ExifOrientationBlock(1), 1},
        {"tag 0", ExifOrientationBlock(0), 0},
        {"tag 9", ExifOrientationBlock(9, true), 9},
        {"tag 65535", ExifOrientationBlock(65535), 65535},
        {"cut block", cut, 0},
        {"not an EXIF block", notExif, 0},
        {"a value of the wrong type", longValue, 0},
    };
    TempFolder folder;
    const std::vector<std::uint8_t> stored = StoredJpeg(3);
    CImage plain(folder.Write("stored.jpg", stored), IMAGE_JPG);
    const Drawn expected = Draw(plain, 1);
    for (const AsStoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        CImage image(folder.Write("case.jpg", c.app1.empty() ? stored : WithApp1(stored, c.app1)), IMAGE_JPG);
        ASSERT_EQ(image.GetReadResult(), ReadResult::Read);
        EXPECT_EQ(image.GetImpl()->GetOrientationTag(), c.reportedTag);
        EXPECT_EQ(image.GetImpl()->GetOrientation(), Orientation::AsStored);
        const Drawn drawn = Draw(image, 1);
        EXPECT_EQ(drawn.width, expected.width);
        EXPECT_TRUE(drawn.pixels == expected.pixels);
    }
}

TEST(OrientationAsStored, WithTheOptionOffEveryTagLeavesThePictureAsStored) {
    TempFolder folder;
    ReadOptions asStored;
    asStored.upright = false;
    for (const int components : {1, 3}) {
        const std::vector<std::uint8_t> stored = StoredJpeg(components);
        CImage plain(folder.Write("stored.jpg", stored), IMAGE_JPG);
        const Drawn expected = Draw(plain, 1);
        for (int tag = 1; tag <= 8; ++tag) {
            SCOPED_TRACE("tag " + std::to_string(tag));
            CImage image(folder.Write("case.jpg", WithApp1(stored, ExifOrientationBlock(tag))), IMAGE_JPG, nullptr,
                         asStored);
            ASSERT_EQ(image.GetReadResult(), ReadResult::Read);
            EXPECT_EQ(image.GetImpl()->GetOrientationTag(), tag);
            EXPECT_EQ(image.GetImpl()->GetOrientation(), Orientation::AsStored);
            const Drawn drawn = Draw(image, 1);
            EXPECT_EQ(drawn.width, expected.width);
            EXPECT_TRUE(drawn.pixels == expected.pixels);
        }
    }
}

}  // namespace
