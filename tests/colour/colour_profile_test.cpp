// Colour profiles in True Colour: JPEG and PNG files made here with a known profile are shown
// as lcms2's own transform of their pixels to sRGB; a broken or unusable profile leaves the
// picture as stored; the 128 colours and files without a profile are as without True Colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/jpeg.h"
#include "formats/png.h"
#include "support/jpeg_writer.h"
#include "support/png_writer.h"
#include "support/temp_folder.h"

// Little CMS defines TRUE and FALSE as macros of the same values as the program's constants.
#include <lcms2.h>
#undef TRUE
#undef FALSE

namespace fs = std::filesystem;

namespace {

// At 24 bits a row holds 61 * 3 = 183 bytes of pixels and DIB rows round up to a multiple of four,
// so it takes 184. Code that steps by pixel bytes instead of row bytes drifts by one byte per row.
constexpr int kWidth = 61;  // rows of the picture's block carry padding
constexpr int kHeight = 40;

// Saturated colours, where a wide-gamut profile moves them most.
std::vector<std::uint8_t> PictureRgb() {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Dividing by the last index rather than the width makes the ramp reach full red: 60 *
            // 255 / 60 = 255 in the last column.
            rgb.push_back(static_cast<std::uint8_t>(x * 255 / (kWidth - 1)));
            rgb.push_back(static_cast<std::uint8_t>(y * 255 / (kHeight - 1)));
            // Blue falls from 255 to 255 - 60 * 4 = 15. A picture wider than 64 pixels would go
            // below zero here and wrap in the cast.
            rgb.push_back(static_cast<std::uint8_t>(255 - x * 4));
        }
    return rgb;
}

// Takes over the handle and closes it, so the caller must not use the profile afterwards.
std::vector<std::uint8_t> SaveProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    // With no buffer, lcms2 just reports the size needed; the second call then fills a vector of
    // that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Adobe RGB (1998)'s primaries and white with a gamma of 2.2.
std::vector<std::uint8_t> WideGamutProfile() {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The profile holds its own copy of the curve, so this one can go before the profile is saved.
    // The three array entries are the same curve, hence a single free.
    cmsFreeToneCurve(gamma);
    return SaveProfile(profile);
}

// A one-channel profile with two uses: on a grey JPEG it must be applied, on a colour JPEG it is
// intact but does not fit the channels and must be ignored.
std::vector<std::uint8_t> GreyProfile() {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return SaveProfile(profile);
}

// lcms2's own transform of a picture's block (bottom-up blue-green-red rows) to sRGB.
std::vector<BYTE> ToSrgb(const std::vector<BYTE>& block, int rowBytes, const std::vector<std::uint8_t>& profile) {
    // Working on a copy keeps the padding bytes as the reader left them, since the transform
    // touches just kWidth pixels of a row. The tests compare whole blocks, padding included.
    std::vector<BYTE> converted = block;
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Results are compared with the reader's byte for byte, so the pixel order, intent and flags
    // here are part of the expectation; changing one can shift values by a level or more.
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_BGR_8, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    EXPECT_NE(transform, nullptr);
    // A failed expectation does not stop the function, so the loop tests the transform again.
    // Source and destination may be the same row because both formats use three bytes per pixel.
    for (int y = 0; transform && y < kHeight; ++y)
        cmsDoTransform(transform, converted.data() + y * rowBytes, converted.data() + y * rowBytes, kWidth);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(from);
    return converted;
}

// The picture's block and palette as a reader left them.
struct Shown {
    // These are copies, because the reader that owned the originals is destroyed when Read
    // returns. After a failed read the fields keep their zero and empty defaults.
    int bitsPerPixel = 0;
    int rowBytes = 0;
    std::vector<BYTE> block;
    std::vector<PALETTEENTRY> palette;
    ProfileOutcome outcome = ProfileOutcome::None;
};

// Runs either reader through the same calls, with the options set before the file is read. The
// flag is the sole difference between two reads of one path, so differing results come from True
// Colour.
template <typename Reader>
Shown Read(const fs::path& path, bool trueColour) {
    Reader reader(path.string());
    ReadOptions options;
    options.trueColour = trueColour;
    reader.SetReadOptions(options);
    Shown shown;
    EXPECT_TRUE(reader.Read("")) << path;
    // The expectation above records a failure but carries on; returning here avoids copying from a
    // picture that does not exist. Callers then stop at their own checks of depth or size.
    if (!reader.GetDib()) return shown;
    shown.bitsPerPixel = reader.GetBitsPerPixel();
    shown.rowBytes = reader.GetRowBytes();
    shown.block.assign(reader.GetBits(), reader.GetBits() + static_cast<std::size_t>(reader.GetRowBytes()) * reader.GetHeight());
    // Without a palette the vector stays empty, which the size checks in the tests tell apart from
    // a full table of 256.
    if (reader.GetPalette()) shown.palette = reader.GetPalette()->GetHandle()->entries;
    shown.outcome = reader.GetProfileOutcome();
    return shown;
}

// Passing both end iterators makes palettes of different lengths unequal instead of reading past
// the shorter one. The entries' flags are left out of the comparison.
bool SamePalette(const std::vector<PALETTEENTRY>& a, const std::vector<PALETTEENTRY>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PALETTEENTRY& p, const PALETTEENTRY& q) {
        return p.peRed == q.peRed && p.peGreen == q.peGreen && p.peBlue == q.peBlue;
    });
}

// APP2 payloads carrying `profile` in `count` chunks.
std::vector<std::vector<std::uint8_t>> IccChunks(const std::vector<std::uint8_t>& profile, int count) {
    std::vector<std::vector<std::uint8_t>> chunks;
    // Rounds up so that no tail is lost: 500 bytes in 3 chunks gives (500 + 2) / 3 = 167, hence
    // 167, 167 and 166 bytes. The count must not be zero.
    const std::size_t step = (profile.size() + count - 1) / count;
    for (int i = 0; i < count; ++i) {
        // The payload starts with the signature and its terminating zero, 12 bytes, followed by
        // the chunk's number counted from 1 and the total. Both are single bytes, so the count
        // cannot exceed 255.
        std::vector<std::uint8_t> chunk{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
        chunk.push_back(static_cast<std::uint8_t>(i + 1));
        chunk.push_back(static_cast<std::uint8_t>(count));
        // Both ends are clamped because rounding up can use the profile up early: 4 bytes in 3
        // chunks gives a step of 2 and leaves the third chunk empty.
        const std::size_t begin = std::min(profile.size(), i * step);
        const std::size_t end = std::min(profile.size(), begin + step);
        chunk.insert(chunk.end(), profile.begin() + static_cast<std::ptrdiff_t>(begin),
                     profile.begin() + static_cast<std::ptrdiff_t>(end));
        chunks.push_back(chunk);
    }
    return chunks;
}

// The JPEG file's bytes with these APP2 markers right after its start marker.
std::vector<std::uint8_t> WithApp2(std::vector<std::uint8_t> jpeg, const std::vector<std::vector<std::uint8_t>>& payloads) {
    std::vector<std::uint8_t> markers;
    for (const auto& payload : payloads) {
        // A JPEG segment length counts its own two bytes but not the marker, high byte first: a
        // payload of 600 gives 602, stored as 02 5A. Payloads over 65533 bytes do not fit the
        // field.
        const std::size_t length = payload.size() + 2;
        markers.push_back(0xFF);
        markers.push_back(0xE2);
        markers.push_back(static_cast<std::uint8_t>(length >> 8));
        markers.push_back(static_cast<std::uint8_t>(length & 0xFF));
        markers.insert(markers.end(), payload.begin(), payload.end());
    }
    // The first two bytes are the start marker, which has to stay in front. The file was passed by
    // value, so the caller's plain JPEG can be reused for the next case.
    jpeg.insert(jpeg.begin() + 2, markers.begin(), markers.end());
    return jpeg;
}

// Binary mode keeps the bytes unchanged, and an existing file is replaced. The temporary stream
// closes at the end of the statement, so the data is written out before a reader opens the path.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ColourProfiles : public ::testing::Test {
protected:
    // Must stay declared before the path below: members are initialised in this order, and the
    // path is built from this object.
    const TempFolder temp;
    const fs::path folder{temp.path()};
};

TEST_F(ColourProfiles, JpegProfilesAreAppliedInTrueColourOnly) {
    JpegSamples picture{kWidth, kHeight, 3, PictureRgb()};
    const std::vector<std::uint8_t> plainJpeg = EncodeJpeg(picture);
    const fs::path plainPath = folder / "plain.jpg";
    WriteFile(plainPath, plainJpeg);
    // The baseline is what the reader decodes, not PictureRgb, because JPEG is lossy. Expected
    // blocks derived from it differ by the profile alone.
    const Shown stored = Read<CJpegImpl>(plainPath, true);
    ASSERT_EQ(stored.bitsPerPixel, 24);
    EXPECT_EQ(stored.outcome, ProfileOutcome::None);
    const Shown quantised = Read<CJpegImpl>(plainPath, false);

    const std::vector<std::uint8_t> wide = WideGamutProfile();
    const std::vector<BYTE> converted = ToSrgb(stored.block, stored.rowBytes, wide);
    ASSERT_NE(converted, stored.block);  // the profile makes a difference to see

    std::vector<std::uint8_t> truncated(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(wide.size() / 2));
    std::vector<std::uint8_t> corrupt = wide;
    // The 128-byte ICC header is kept, so the damage begins after a header that still looks right.
    std::fill(corrupt.begin() + 128, corrupt.end(), 0xEE);  // tag count and table
    auto backwards = IccChunks(wide, 3);
    // The chunks now come in the order 3, 2, 1, so the reader has to join them by number and not
    // by position.
    std::reverse(backwards.begin(), backwards.end());
    auto missing = IccChunks(wide, 3);
    // Leaves chunks 1 and 3, both still claiming a total of 3, so the gap can be noticed from the
    // numbers.
    missing.erase(missing.begin() + 1);

    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> app2;
        ProfileOutcome outcome;
    };
    const Case cases[] = {
        {"wide gamut, one chunk", IccChunks(wide, 1), ProfileOutcome::Applied},
        {"wide gamut, three chunks stored backwards", backwards, ProfileOutcome::Applied},
        {"a chunk missing", missing, ProfileOutcome::Ignored},
        {"truncated", IccChunks(truncated, 1), ProfileOutcome::Ignored},
        {"corrupt", IccChunks(corrupt, 1), ProfileOutcome::Ignored},
        {"a grey profile on colour", IccChunks(GreyProfile(), 1), ProfileOutcome::Ignored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / "profiled.jpg";
        WriteFile(path, WithApp2(plainJpeg, c.app2));
        const Shown shown = Read<CJpegImpl>(path, true);
        EXPECT_EQ(shown.outcome, c.outcome);
        ASSERT_EQ(shown.bitsPerPixel, 24);
        EXPECT_TRUE(shown.block == (c.outcome == ProfileOutcome::Applied ? converted : stored.block));
        // The 128 colours look for no profile: exactly as without one.
        const Shown few = Read<CJpegImpl>(path, false);
        // Even the broken profiles must report None here, not Ignored: Ignored is the outcome
        // expected when True Colour meets a profile it cannot use.
        EXPECT_EQ(few.outcome, ProfileOutcome::None);
        EXPECT_TRUE(few.block == quantised.block);
        EXPECT_TRUE(SamePalette(few.palette, quantised.palette));
    }
}

TEST_F(ColourProfiles, GreyJpegWithAGreyProfileGetsItsLevelsConverted) {
    JpegSamples picture{kWidth, kHeight, 1, {}};
    // The 2440 samples run through 0 to 255 nine times and then reach 135, so every grey level
    // occurs in the picture.
    for (int i = 0; i < kWidth * kHeight; ++i) picture.samples.push_back(static_cast<std::uint8_t>(i % 256));
    const std::vector<std::uint8_t> grey = GreyProfile();
    const fs::path path = folder / "grey.jpg";
    WriteFile(path, WithApp2(EncodeJpeg(picture), IccChunks(grey, 1)));
    // The read without True Colour supplies the unconverted levels that the block is compared with
    // below.
    const Shown stored = Read<CJpegImpl>(path, false);
    const Shown shown = Read<CJpegImpl>(path, true);
    EXPECT_EQ(shown.outcome, ProfileOutcome::Applied);
    ASSERT_EQ(shown.bitsPerPixel, 8);
    EXPECT_TRUE(shown.block == stored.block);  // the levels stay; their colours change
    ASSERT_EQ(shown.palette.size(), 256u);
    cmsHPROFILE from = cmsOpenProfileFromMem(grey.data(), static_cast<cmsUInt32Number>(grey.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Converting one grey pixel per level gives the exact colour that the palette entry of that
    // index must hold.
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_GRAY_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    for (int level = 0; level < 256; ++level) {
        const BYTE in = static_cast<BYTE>(level);
        BYTE rgb[3];
        cmsDoTransform(transform, &in, rgb, 1);
        EXPECT_TRUE(shown.palette[level].peRed == rgb[0] && shown.palette[level].peGreen == rgb[1] &&
                    shown.palette[level].peBlue == rgb[2])
            << level;
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(from);
}

// sRGB's encoding of a linear level, as a byte.
double SrgbByte(double linear) {
    // The result is left unrounded for the callers to round: a linear 1.0 gives 255 and 0.5 gives
    // about 187.5. The straight piece near black follows the sRGB definition.
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return 255 * encoded;
}

TEST_F(ColourProfiles, PngProfilesAndGammaAreAppliedInTrueColourOnly) {
    const std::vector<std::uint8_t> rgb = PictureRgb();
    PngLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    for (int y = 0; y < kHeight; ++y)
        layout.rows.emplace_back(rgb.begin() + y * kWidth * 3, rgb.begin() + (y + 1) * kWidth * 3);
    const fs::path plainPath = folder / "plain.png";
    ASSERT_TRUE(WritePng(plainPath.string(), layout));
    const Shown stored = Read<CPngImpl>(plainPath, false);
    ASSERT_EQ(stored.bitsPerPixel, 24);
    // A file with no colour chunks must come out the same with True Colour on, so later
    // differences are due to the chunks.
    EXPECT_EQ(Read<CPngImpl>(plainPath, true).block, stored.block);

    const std::vector<std::uint8_t> wide = WideGamutProfile();
    const std::vector<BYTE> converted = ToSrgb(stored.block, stored.rowBytes, wide);
    // gAMA alone: sRGB's primaries, the samples' own curve (a gamma of 1.8) to sRGB's.
    std::vector<BYTE> regamma = stored.block;
    for (int y = 0; y < kHeight; ++y)
        for (int i = 0; i < kWidth * 3; ++i) {
            // The loop ends at the last pixel byte and leaves the padding alone. Channel order
            // does not matter, as one curve serves all three.
            BYTE& sample = regamma[y * stored.rowBytes + i];
            // For a stored 128, (128 / 255) ^ 1.8 is about 0.289, which sRGB encodes as about
            // 146.4, so the byte becomes 146.
            sample = static_cast<BYTE>(std::lround(SrgbByte(std::pow(sample / 255.0, 1.8))));
        }

    struct Case {
        const char* name;
        std::vector<std::uint8_t> icc;
        double gamma;
        bool srgb;
        bool interlaced;
        ProfileOutcome outcome;
        // A reference, not a copy: the vectors it names are locals declared before the table and
        // must outlive it.
        const std::vector<BYTE>& expected;
        int tolerance;
    };
    // The gAMA chunk stores the encoding exponent, so 1 / 1.8 is undone by raising to 1.8. Beside
    // iCCP it must have no effect: the expected block is the profile's alone. An sRGB chunk
    // expects stored pixels, which are already in the output space.
    const Case cases[] = {
        {"iCCP", wide, 0, false, false, ProfileOutcome::Applied, converted, 0},
        {"iCCP, interlaced", wide, 0, false, true, ProfileOutcome::Applied, converted, 0},
        {"iCCP beside gAMA", wide, 1 / 1.8, false, false, ProfileOutcome::Applied, converted, 0},
        {"gAMA only", {}, 1 / 1.8, false, false, ProfileOutcome::Applied, regamma, 1},
        {"sRGB", {}, 0, true, false, ProfileOutcome::None, stored.block, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a fresh copy of the plain layout keeps one case's chunks from leaking into
        // the next.
        PngLayout chunks = layout;
        chunks.iccProfile = c.icc;
        chunks.fileGamma = c.gamma;
        chunks.srgb = c.srgb;
        chunks.interlaced = c.interlaced;
        const fs::path path = folder / "chunks.png";
        ASSERT_TRUE(WritePng(path.string(), chunks));
        const Shown shown = Read<CPngImpl>(path, true);
        EXPECT_EQ(shown.outcome, c.outcome);
        // Has to stop the test on a mismatch, since the loop below indexes the expected block by
        // the shown block's size.
        ASSERT_EQ(shown.block.size(), c.expected.size());
        // Collects the largest difference so that a case makes one check, not one per byte.
        int worst = 0;
        for (std::size_t i = 0; i < shown.block.size(); ++i)
            worst = std::max(worst, std::abs(static_cast<int>(shown.block[i]) - static_cast<int>(c.expected[i])));
        EXPECT_LE(worst, c.tolerance);
        // Without True Colour, the file's pixels as stored.
        const Shown plain = Read<CPngImpl>(path, false);
        EXPECT_EQ(plain.outcome, ProfileOutcome::None);
        EXPECT_TRUE(plain.block == stored.block);
    }
}

TEST_F(ColourProfiles, PngGammaOnlyConvertsTheColoursOfGreyAndPaletteFiles) {
    PngLayout grey;
    grey.width = 256;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.fileGamma = 1 / 1.8;
    grey.rows.emplace_back();
    // The row holds each level once, in order, and in the palette file the same bytes serve as
    // indices.
    for (int level = 0; level < 256; ++level) grey.rows[0].push_back(static_cast<png_byte>(level));
    PngLayout palette = grey;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    for (int level = 0; level < 256; ++level) {
        const auto l = static_cast<png_byte>(level);
        // Green runs against red and blue, so entry 10 is (10, 245, 10); a conversion that mixed
        // up green with another channel would show.
        palette.palette.push_back(png_color{l, static_cast<png_byte>(255 - l), l});
    }
    for (const PngLayout* layout : {&grey, &palette}) {
        const fs::path path = folder / "levels.png";
        ASSERT_TRUE(WritePng(path.string(), *layout));
        const Shown shown = Read<CPngImpl>(path, true);
        EXPECT_EQ(shown.outcome, ProfileOutcome::Applied);
        ASSERT_EQ(shown.palette.size(), 256u);
        for (int level = 0; level < 256; ++level) {
            const int red = static_cast<int>(std::lround(SrgbByte(std::pow(level / 255.0, 1.8))));
            // The pointer tells which file is being checked. Grey entries have three equal
            // channels; in the palette file level 0 expects red 0 and green 255.
            const int green = layout == &grey ? red : static_cast<int>(std::lround(SrgbByte(std::pow((255 - level) / 255.0, 1.8))));
            EXPECT_LE(std::abs(shown.palette[level].peRed - red), 1) << level;
            EXPECT_LE(std::abs(shown.palette[level].peGreen - green), 1) << level;
            EXPECT_LE(std::abs(shown.palette[level].peBlue - red), 1) << level;
        }
        // The pixels stay the levels they were.
        EXPECT_TRUE(shown.block == Read<CPngImpl>(path, false).block);
    }
}

}  // namespace
