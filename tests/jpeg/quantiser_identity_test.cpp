// The reader's own 128-colour quantiser against libjpeg's two-pass quantiser, run here on the
// same files: the palette and every pixel must be identical, on every JPEG of the public suites
// and on pictures made here from seeded random data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/jpeg.h"
#include "formats/jpeg_library.h"
#include "support/jpeg_writer.h"
#include "support/library_quantised.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(QuantiserIdentity, EveryJpegOfTheSuitesGivesTheLibrarysPaletteAndPixels) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(QUILL_CORPORA)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (entry.is_regular_file() && (extension == ".jpg" || extension == ".jpeg")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 45u);
    int compared = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const LibraryQuantised library = DecodeWithLibrary(file.string());
        CJpegImpl image(file.string());
        const BOOL read = image.Read("");
        if (!library.decoded) {
            // The library quantises no four-component file; the reader shows those in true
            // colour. Anything else it refuses, the reader refuses too.
            EXPECT_TRUE(!read || image.GetBitsPerPixel() == 24);
            continue;
        }
        ASSERT_TRUE(read);
        if (image.GetBitsPerPixel() != 8 || image.GetPalette()->GetHandle()->entries.size() == 256)
            continue;  // four components (true colour) or grey levels: not quantised
        ExpectSameQuantised(image, library);
        ++compared;
    }
    EXPECT_GT(compared, 30);
}

struct Encoding {
    const char* name;
    int width;
    int height;
    JpegOptions jpeg = {};
    bool halfFlat = false;  // the top half one flat colour
};

void PrintTo(const Encoding& e, std::ostream* out) { *out << e.name; }

// Noise over a few smooth gradients, so that the histogram has dense and sparse regions; the
// same seed gives the same picture.
JpegSamples RandomPicture(int width, int height, unsigned seed, bool halfFlat) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-40, 40);
    std::uniform_int_distribution<int> level(0, 255);
    const int base[3] = {level(random), level(random), level(random)};
    const int slope[3][2] = {{level(random) - 128, level(random) - 128},
                             {level(random) - 128, level(random) - 128},
                             {level(random) - 128, level(random) - 128}};
    JpegSamples picture{width, height, 3, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = halfFlat && y < height / 2
                                  ? base[c]
                                  : base[c] + slope[c][0] * x / width + slope[c][1] * y / height + noise(random);
                picture.samples[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::clamp(v, 0, 255));
            }
    return picture;
}

class RandomPictures : public ::testing::TestWithParam<Encoding> {
protected:
    const TempFolder temp;
    const fs::path folder{temp.path()};
};

TEST_P(RandomPictures, GiveTheLibrarysPaletteAndPixels) {
    const Encoding& e = GetParam();
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string path = (folder / "random.jpg").string();
        ASSERT_TRUE(WriteJpeg(path, RandomPicture(e.width, e.height, seed, e.halfFlat), e.jpeg));
        const LibraryQuantised library = DecodeWithLibrary(path);
        ASSERT_TRUE(library.decoded);
        CJpegImpl image(path);
        ASSERT_TRUE(image.Read(""));
        ExpectSameQuantised(image, library);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RandomPictures,
    ::testing::Values(Encoding{"1x1", 1, 1}, Encoding{"1x57", 1, 57}, Encoding{"57x1", 57, 1},
                      Encoding{"7x5", 7, 5}, Encoding{"64x64", 64, 64}, Encoding{"333x211", 333, 211},
                      Encoding{"333x211_progressive", 333, 211, {.progressive = true}},
                      Encoding{"333x211_444", 333, 211, {.chroma = JpegChroma::Full}},
                      Encoding{"333x211_restarts", 333, 211, {.restartRows = 2}},
                      Encoding{"333x211_arithmetic", 333, 211, {.arithmetic = true}},
                      Encoding{"900x700_low_quality", 900, 700, {.quality = 20}},
                      // Over 65535 pixels in one histogram cell: counts that stop at the top.
                      Encoding{"900x700_half_flat", 900, 700, {}, true},
                      // Odd sizes of larger pictures, in every sampling and coding.
                      Encoding{"901x703", 901, 703}, Encoding{"901x703_444", 901, 703, {.chroma = JpegChroma::Full}},
                      Encoding{"901x703_422", 901, 703, {.chroma = JpegChroma::HalfAcross}},
                      Encoding{"901x703_restarts", 901, 703, {.restartRows = 3}},
                      Encoding{"901x703_arithmetic", 901, 703, {.arithmetic = true}},
                      Encoding{"1500x1100_progressive", 1500, 1100, {.progressive = true}}),
    [](const ::testing::TestParamInfo<Encoding>& info) { return std::string(info.param.name); });

}  // namespace
