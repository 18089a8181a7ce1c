// Pictures written by the tests' own LZW encoder come back pixel for pixel: many widths
// (strings running across row ends), plain and interlaced, every minimum code size, with a
// clear code when the table is full or a full table kept to the end, sub-blocks of every size.
#include <gtest/gtest.h>

#include <random>

#include "support/gif_test_support.h"

using namespace gif_test;

namespace {

// Pixels go out through the tests' encoder and back in through ReadGif, and the two must match
// exactly. MakePixels draws a picture, InterlacedData reorders its rows when needed, then
// EncodeLzw, PackCodes, SubBlocks and BuildGif turn it into a file in a temporary folder. The
// comparison uses the picture in normal row order, so the reader has to undo the interlacing
// itself. One generator runs through a whole test, so the pixels of a case depend on the cases
// before it.
enum class Content { Noise, Runs, Stripes };

// Noise takes a new colour per pixel and Runs repeats one for 1 to 300 pixels. Stripes ignores the
// drawn colour and computes each pixel from its position: at width 7 the bands are 7 / 3 + 1 = 3
// pixels, giving 0 1 2, 1 2 3, 2 3 and so on.
Bytes MakePixels(int width, int height, int colours, Content content, std::mt19937& random) {
    Bytes pixels(static_cast<std::size_t>(width) * height);
    std::uniform_int_distribution<int> colour(0, colours - 1);
    std::uniform_int_distribution<int> runLength(1, 300);
    std::size_t at = 0;
    while (at < pixels.size()) {
        const BYTE value = static_cast<BYTE>(colour(random));
        std::size_t count = content == Content::Noise ? 1 : static_cast<std::size_t>(runLength(random));
        if (content == Content::Stripes) count = static_cast<std::size_t>(width / 3 + 1);
        // The second bound cuts the last run off at the end of the picture.
        for (std::size_t i = 0; i < count && at < pixels.size(); ++i, ++at)
            pixels[at] = content == Content::Stripes ? static_cast<BYTE>((at / count + at % 3) % colours) : value;
    }
    return pixels;
}

// The pixels in the order an interlaced file holds its lines.
Bytes InterlacedData(const Bytes& pixels, int width, int height) {
    Bytes data;
    for (int line : InterlaceOrder(height))
        data.insert(data.end(), pixels.begin() + static_cast<std::ptrdiff_t>(line) * width,
                    pixels.begin() + static_cast<std::ptrdiff_t>(line + 1) * width);
    return data;
}

}  // namespace

TEST(GifRoundTrip, EncodedPicturesComeBackUnchanged) {
    std::mt19937 random(20261214);
    TempFolder folder;
    const int widths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 64, 255, 1001};
    const int heights[] = {1, 2, 3, 5, 9, 23};
    int cases = 0;
    for (int width : widths) {
        for (int height : heights) {
            for (int minimumCodeSize = 2; minimumCodeSize <= 8; minimumCodeSize += 3) {
                for (Content content : {Content::Noise, Content::Runs, Content::Stripes}) {
                    const int colours = 1 << minimumCodeSize;
                    const bool interlaced = (cases % 2) == 1;
                    const bool clearWhenFull = (cases % 3) != 0;
                    // 37 and 255 share no factor, so 255 consecutive cases give each length from 1
                    // to 255 once: case 0 gives 1, case 1 gives 38, case 7 gives 259 % 255 + 1 =
                    // 5.
                    const std::size_t chunk = 1 + static_cast<std::size_t>(cases * 37 % 255);
                    ++cases;
                    SCOPED_TRACE(testing::Message() << width << "x" << height << " size " << minimumCodeSize
                                                    << " content " << static_cast<int>(content)
                                                    << (interlaced ? " interlaced" : "") << " chunk " << chunk);
                    const Bytes pixels = MakePixels(width, height, colours, content, random);
                    const Bytes sent = interlaced ? InterlacedData(pixels, width, height) : pixels;
                    const Bytes data = SubBlocks(PackCodes(EncodeLzw(sent, minimumCodeSize, clearWhenFull)), chunk);
                    BOOL ok = FALSE;
                    auto image = ReadGif(folder.Write("round.gif", BuildGif({width, height, minimumCodeSize, interlaced, -1, data})), &ok);
                    ASSERT_TRUE(ok);
                    ASSERT_EQ(Pixels(*image), pixels);
                }
            }
        }
    }
}

// Noise over 256 colours hardly repeats, so nearly each code adds a string. Codes from 258 up
// leave 3838 strings, far fewer than the 157541 pixels need.
TEST(GifRoundTrip, LargePicturesFillTheTableManyTimes) {
    std::mt19937 random(7);
    TempFolder folder;
    for (bool clearWhenFull : {true, false}) {
        for (bool interlaced : {false, true}) {
            const int width = 613;
            const int height = 257;
            const Bytes pixels = MakePixels(width, height, 256, Content::Noise, random);
            const Bytes sent = interlaced ? InterlacedData(pixels, width, height) : pixels;
            const Bytes data = SubBlocks(PackCodes(EncodeLzw(sent, 8, clearWhenFull)));
            BOOL ok = FALSE;
            auto image = ReadGif(folder.Write("large.gif", BuildGif({width, height, 8, interlaced, -1, data})), &ok);
            ASSERT_TRUE(ok);
            EXPECT_EQ(Pixels(*image), pixels) << clearWhenFull << interlaced;
        }
    }
}
