// CGifImpl::Read against the public GIF suites: giflib's test pictures with their expected
// screens, and the gif-peterdn frames rendered to PNG.
#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "support/gif_test_support.h"

using namespace gif_test;

namespace {

// The tests append paths such as "/giflib/pic/" to this root, so it has to be a folder path
// without a trailing slash.
const std::string kCorpora = QUILL_CORPORA;

// Where the images of a GIF lie on its screen, and the colour table each one uses, read
// straight from the file's blocks.
struct ImagePlace {
    int left, top, width, height;
    // A copy of the table in force for this image, so entry i starts at byte 3 * i. It stays empty
    // when the file has neither a global nor a local table.
    Bytes colours;  // red, green, blue triples
};
// Images are kept in file order. The tests rely on this: front() is the picture the reader is
// expected to return, and the others are drawn over it later.
struct Layout {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<ImagePlace> images;
};

// Walks the blocks without decoding any pixels, which gives the tests a view of the file that does
// not depend on CGifImpl. It expects an intact file, because header and descriptor fields are read
// at fixed offsets.
Layout ReadLayout(const Bytes& gif) {
    Layout layout;
    auto u16 = [&](std::size_t at) { return gif[at] | (gif[at + 1] << 8); };
    layout.screenWidth = u16(6);
    layout.screenHeight = u16(8);
    // 6 bytes of signature and version plus 7 of logical screen descriptor; the global table, if
    // there is one, starts here.
    std::size_t at = 13;
    Bytes global;
    if (gif[10] & 0x80) {
        // The low three bits n stand for 2^(n + 1) entries of three bytes. With n = 1 this is 3 <<
        // 2 = 12 bytes, or 4 entries; with n = 7 it is 768 bytes, or 256 entries.
        const std::size_t bytes = 3u << ((gif[10] & 7) + 1);
        global.assign(gif.begin() + 13, gif.begin() + static_cast<std::ptrdiff_t>(13 + bytes));
        at += bytes;
    }
    // Each sub-block is a length byte followed by that many bytes, so a step is the length plus
    // one. For 2, a, b, 0 the position moves by 3 to the zero, and the final increment steps over
    // that terminator.
    auto skipSubBlocks = [&] {
        while (at < gif.size() && gif[at] != 0) at += gif[at] + 1u;
        ++at;
    };
    while (at < gif.size()) {
        const BYTE introducer = gif[at++];
        if (introducer == 0x21) {
            // Passes the extension's label byte. What follows has sub-block form for every kind of
            // extension, so none needs a case of its own.
            ++at;
            skipSubBlocks();
        } else if (introducer == 0x2C) {
            // The introducer is already consumed, so left, top, width and height are at offsets 0,
            // 2, 4 and 6 and the flags at 8. The global table is the default until a local one
            // replaces it.
            ImagePlace place{u16(at), u16(at + 2), u16(at + 4), u16(at + 6), global};
            const BYTE flags = gif[at + 8];
            at += 9;
            if (flags & 0x80) {
                const std::size_t bytes = 3u << ((flags & 7) + 1);
                place.colours.assign(gif.begin() + static_cast<std::ptrdiff_t>(at),
                                    gif.begin() + static_cast<std::ptrdiff_t>(at + bytes));
                at += bytes;
            }
            ++at;  // minimum code size
            skipSubBlocks();
            layout.images.push_back(place);
        } else {
            // The trailer 0x3B ends the walk, and so does any other byte that introduces neither
            // an extension nor an image.
            break;
        }
    }
    return layout;
}

// Returns names without the extension, so that callers can build the paths of the matching
// reference files. Subfolders are not entered.
std::vector<std::string> GifsIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".gif") names.push_back(entry.path().stem().string());
    // Directory iteration has no specified order; sorting keeps the order of the test output
    // stable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The expected file holds the finished screen, while the reader returns one image. Only those
// pixels of the first image can be compared that nothing drawn later may have changed.
TEST(GifCorpus, GiflibPicturesMatchTheExpectedScreens) {
    int filesCompared = 0;
    for (const std::string& name : GifsIn(kCorpora + "/giflib/pic")) {
        SCOPED_TRACE(name);
        const std::string path = kCorpora + "/giflib/pic/" + name + ".gif";
        const Bytes expected = ReadWholeFile(kCorpora + "/giflib/expected/" + name + ".rgb");
        const Layout layout = ReadLayout(ReadWholeFile(path));
        ASSERT_FALSE(layout.images.empty());
        // Three bytes per screen pixel. This also keeps the offsets computed below inside the
        // expected data.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(layout.screenWidth) * layout.screenHeight * 3);

        BOOL ok = FALSE;
        auto image = ReadGif(path, &ok);
        ASSERT_TRUE(ok);
        const ImagePlace& first = layout.images.front();
        ASSERT_EQ(image->GetWidth(), first.width);
        ASSERT_EQ(image->GetHeight(), first.height);

        // Screen pixels of the first image that no later image covers.
        long compared = 0;
        long differing = 0;
        for (int y = 0; y < first.height; ++y) {
            const Bytes line = Line(*image, y);
            for (int x = 0; x < first.width; ++x) {
                const int sx = first.left + x;
                const int sy = first.top + y;
                // An image may reach past the screen's right or bottom edge; such pixels have no
                // counterpart in the expected data.
                if (sx >= layout.screenWidth || sy >= layout.screenHeight) continue;
                bool covered = false;
                // Starts at 1 because image 0 is the one being compared. Whole rectangles count as
                // covering, even where a later image might be transparent.
                for (std::size_t i = 1; i < layout.images.size() && !covered; ++i) {
                    const ImagePlace& later = layout.images[i];
                    covered = sx >= later.left && sx < later.left + later.width && sy >= later.top &&
                              sy < later.top + later.height;
                }
                if (covered) continue;
                const std::size_t index = line[static_cast<std::size_t>(x)];
                // On a screen 100 wide, the pixel at (2, 1) starts at byte (1 * 100 + 2) * 3 =
                // 306.
                const std::size_t screen = (static_cast<std::size_t>(sy) * layout.screenWidth + sx) * 3;
                ++compared;
                if (first.colours[3 * index] != expected[screen] || first.colours[3 * index + 1] != expected[screen + 1] ||
                    first.colours[3 * index + 2] != expected[screen + 2])
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "of " << compared;
        // A file whose first image is completely covered passes without comparing anything, so it
        // must not count towards the minimum below.
        if (compared > 0) ++filesCompared;
    }
    // fire.gif and welcome2.gif are animations whose later frames cover the whole screen.
    EXPECT_GE(filesCompared, 6);
}

// Both files hold the same picture, so equal pixels show that the interlaced rows were put back in
// their places.
TEST(GifCorpus, InterlacedTreescapEqualsPlainTreescap) {
    BOOL plainOk = FALSE;
    BOOL interlacedOk = FALSE;
    auto plain = ReadGif(kCorpora + "/giflib/pic/treescap.gif", &plainOk);
    auto interlaced = ReadGif(kCorpora + "/giflib/pic/treescap-interlaced.gif", &interlacedOk);
    ASSERT_TRUE(plainOk && interlacedOk);
    EXPECT_EQ(Pixels(*plain), Pixels(*interlaced));
}

TEST(GifCorpus, GiflibMalformedFiles) {
    // Cut off inside the image data, in fact inside its first sub-block (254 bytes announced,
    // 87 present): a sub-block that the end of the file cuts off gives no pixels, so no row is
    // decoded and every row stays 0.
    BOOL ok = FALSE;
    auto partial = ReadGif(kCorpora + "/giflib/malformed/cve-2005-2974-partial-treescap.gif", &ok);
    EXPECT_TRUE(ok);
    ASSERT_NE(partial->GetDib(), nullptr);
    EXPECT_EQ(partial->GetWidth(), 40);
    EXPECT_EQ(partial->GetHeight(), 40);
    EXPECT_EQ(Pixels(*partial), Bytes(40 * 40, 0));

    // Height 0: a picture without rows; nothing is stored.
    auto flat = ReadGif(kCorpora + "/giflib/malformed/cve-2019-15133-zero-height-treescap.gif", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(flat->GetHeight(), 0);
}

// Cuts one file at 13, 110, 207, ... bytes. Each result must be a run of correct rows followed by
// zero rows, and a longer copy must not yield fewer correct rows than a shorter one.
TEST(GifCorpus, TruncatedCopiesKeepTheRowsBeforeTheCut) {
    const Bytes whole = ReadWholeFile(kCorpora + "/giflib/pic/porsche.gif");
    auto complete = ReadGif(kCorpora + "/giflib/pic/porsche.gif");
    const int width = complete->GetWidth();
    const int height = complete->GetHeight();
    const Bytes zero(static_cast<std::size_t>(width), 0);
    TempFolder folder;
    int lastDecoded = 0;
    for (std::size_t length = 13; length < whole.size(); length += 97) {
        SCOPED_TRACE(length);
        BOOL ok = FALSE;
        auto cut = ReadGif(folder.Write("cut.gif", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))), &ok);
        EXPECT_TRUE(ok);
        if (!cut->GetDib()) continue;  // cut before the image descriptor's end
        // Counts the leading rows equal to the complete picture's; from the first mismatch on,
        // every row has to be zero.
        int decoded = 0;
        while (decoded < height && Line(*cut, decoded) == Line(*complete, decoded)) ++decoded;
        for (int y = decoded; y < height; ++y) EXPECT_EQ(Line(*cut, y), zero) << "line " << y;
        EXPECT_GE(decoded, lastDecoded);
        lastDecoded = decoded;
    }
    // Keeps the test from passing when hardly any row is decoded at any length.
    EXPECT_GT(lastDecoded, height / 2);
}

namespace {

// RGBA pixels of a PNG through libpng.
bool ReadPngRgba(const std::string& path, int& width, int& height, Bytes& rgba) {
    png_image png{};
    // libpng checks this field when reading begins, so it has to be set first.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Has to come before PNG_IMAGE_SIZE, which derives the buffer size from the format: four bytes
    // per pixel, so 10 x 5 pixels need 200 bytes.
    png.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(png));
    // No background colour is given, and a row stride of 0 means tightly packed rows, which the
    // index arithmetic of the caller relies on.
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    return true;
}

}  // namespace

TEST(GifCorpus, PeterdnFirstFramesMatchTheirRenders) {
    const std::string folder = kCorpora + "/gif-peterdn/gifs/";
    int filesCompared = 0;
    for (const std::string& name : GifsIn(folder)) {
        SCOPED_TRACE(name);
        // The render of frame 0 is preferred; a file without numbered frames falls back to a
        // render under its plain name.
        std::string reference = folder + "frames/" + name + "-0.png";
        if (!std::filesystem::exists(reference)) reference = folder + "frames/" + name + ".png";
        ASSERT_TRUE(std::filesystem::exists(reference));
        const Layout layout = ReadLayout(ReadWholeFile(folder + name + ".gif"));
        const ImagePlace& first = layout.images.front();
        BOOL ok = FALSE;
        auto image = ReadGif(folder + name + ".gif", &ok);
        ASSERT_TRUE(ok);
        // Checked ahead of the skip below, so it also applies to files whose pixels are not
        // compared.
        ASSERT_EQ(image->GetWidth(), first.width);
        // Only a first image that fills the screen is the first frame by itself.
        if (first.left != 0 || first.top != 0 || first.width != layout.screenWidth ||
            first.height != layout.screenHeight)
            continue;

        int width = 0;
        int height = 0;
        Bytes rgba;
        ASSERT_TRUE(ReadPngRgba(reference, width, height, rgba));
        ASSERT_EQ(width, image->GetWidth());
        ASSERT_EQ(height, image->GetHeight());
        const auto palette = PaletteEntries(*image);
        ASSERT_FALSE(palette.empty());
        long differing = 0;
        for (int y = 0; y < height; ++y) {
            const Bytes line = Line(*image, y);
            for (int x = 0; x < width; ++x) {
                const BYTE* want = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                const int index = line[static_cast<std::size_t>(x)];
                if (want[3] == 0) {
                    // Transparent in the render: the picture holds the transparent index.
                    differing += index != image->GetTransparentIndex();
                } else {
                    // at() throws for an index beyond the palette, so such a pixel fails the test
                    // instead of reading past the entries.
                    const PALETTEENTRY& got = palette.at(static_cast<std::size_t>(index));
                    // Adds 0 or 1 per pixel. An opaque pixel stored with the transparent index
                    // counts as different even if its colour happens to match.
                    differing += got.peRed != want[0] || got.peGreen != want[1] || got.peBlue != want[2] ||
                                 index == image->GetTransparentIndex();
                }
            }
        }
        EXPECT_EQ(differing, 0);
        ++filesCompared;
    }
    // Skipped files are not counted, so this fails if the folder is nearly empty or too few first
    // images fill their screens.
    EXPECT_GE(filesCompared, 12);
}
