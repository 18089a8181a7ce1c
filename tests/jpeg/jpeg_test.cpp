// The JPEG reader against the library's own command-line decoder (djpeg, run at test time on
// the same files), the suites' reference pictures and a few files made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

#include "formats/jpeg.h"
#include "formats/jpeg_library.h"
#include "image/read_options.h"
#include "picture/image.h"
#include "picture/image_type.h"
#include "platform/gdi/cdc.h"
#include "support/allocation_watch.h"
#include "support/jpeg_writer.h"
#include "support/pane_drawing.h"
#include "support/library_quantised.h"
#include "support/temp_folder.h"

// Little CMS defines TRUE and FALSE as macros of the same values as the program's constants.
#include <lcms2.h>
#undef TRUE
#undef FALSE

namespace fs = std::filesystem;

namespace {

const fs::path kTurbo = fs::path(QUILL_CORPORA) / "jpeg-libjpeg-turbo";
const fs::path kReftest = fs::path(QUILL_CORPORA) / "jpeg-decoder-reftest";

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, top-down
    bool grey = false;                  // read from a PGM
};

std::uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

// The picture as the image pane shows it, drawn at (0, 0) on white.
Picture Render(CImageImpl& image) { return {image.GetWidth(), image.GetHeight(), DrawnAsThePane(image)}; }

// A binary PGM or PPM with maxval 255.
Picture ReadNetpbm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maxval;
    in.get();
    const int channels = magic == "P5" ? 1 : 3;
    picture.grey = channels == 1;
    std::vector<unsigned char> data(static_cast<std::size_t>(picture.width) * picture.height * channels);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    for (std::size_t i = 0; i < data.size(); i += channels)
        picture.pixels.push_back(channels == 1 ? Rgb(data[i], data[i], data[i]) : Rgb(data[i], data[i + 1], data[i + 2]));
    return picture;
}

Picture ReadPngAsRgb(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> data(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i < data.size(); i += 3) picture.pixels.push_back(Rgb(data[i], data[i + 1], data[i + 2]));
    return picture;
}

std::vector<fs::path> JpegFiles() {
    std::vector<fs::path> files;
    for (const fs::path& root : {kTurbo, kReftest})
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().extension() == ".jpg" || entry.path().extension() == ".jpeg") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class JpegReader : public ::testing::Test {
protected:
    // djpeg with the given options; the decoded picture, or an empty one when it refused.
    Picture Djpeg(const std::string& options, const fs::path& file) {
        const fs::path out = folder / "djpeg.out";
        fs::remove(out);
        const std::string command =
            "djpeg " + options + " -outfile '" + out.string() + "' '" + file.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // Exit 2 means warnings only: the picture is complete.
        if (status == -1 || !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2))
            return {};
        return ReadNetpbm(out);
    }

    fs::path WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    static std::vector<unsigned char> ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const TempFolder temp;
    const fs::path folder{temp.path()};
};

// Offset of the nth (from 0) marker FF code in the file, or 0.
std::size_t FindMarker(const std::vector<unsigned char>& bytes, unsigned char code, int nth = 0) {
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == code && nth-- == 0) return i;
    return 0;
}

void ExpectSamePixels(const Picture& actual, const Picture& expected, int tolerance) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int worst = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        for (int shift : {16, 8, 0})
            worst = std::max(worst, std::abs(static_cast<int>((actual.pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((expected.pixels[i] >> shift) & 0xFF)));
    EXPECT_LE(worst, tolerance);
}

}  // namespace

TEST_F(JpegReader, EveryFileMatchesTheLibrarysOwnDecoder) {
    const auto files = JpegFiles();
    ASSERT_GT(files.size(), 45u);
    int colour = 0, grey = 0, cmyk = 0, refused = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        CJpegImpl image(file.string());
        const BOOL read = image.Read("");
        const Picture plain = Djpeg("", file);
        if (plain.width == 0) {
            // The library itself refuses it (12-bit, not a JPEG file): so does the reader.
            EXPECT_FALSE(read);
            ++refused;
            continue;
        }
        ASSERT_TRUE(read);
        const Picture quantised = Djpeg("-colors 128 -dither fs", file);
        if (image.GetBitsPerPixel() == 24) {
            // Four components: true colours, checked against the suite's reference picture.
            EXPECT_EQ(quantised.width, 0);
            EXPECT_EQ(image.GetPalette(), nullptr);
            const fs::path reference = fs::path(file).replace_extension(".png");
            ExpectSamePixels(Render(image), ReadPngAsRgb(reference), 3);
            ++cmyk;
            continue;
        }
        ASSERT_EQ(image.GetBitsPerPixel(), 8);
        ASSERT_NE(image.GetPalette(), nullptr);
        const auto entries = image.GetPalette()->GetHandle()->entries;
        if (plain.grey) {
            // A greyscale file: its levels under a 256-level grey palette.
            ASSERT_EQ(entries.size(), 256u);
            ExpectSamePixels(Render(image), plain, 0);
            for (int i = 0; i < 256; ++i)
                EXPECT_TRUE(entries[i].peRed == i && entries[i].peGreen == i && entries[i].peBlue == i);
            ++grey;
        } else {
            EXPECT_LE(entries.size(), 128u);
            ExpectSamePixels(Render(image), quantised, 0);
            ++colour;
        }
    }
    EXPECT_EQ(refused, 3);  // two 12-bit files and a PNG named .jpg
    EXPECT_EQ(cmyk, 3);
    EXPECT_GT(colour, 30);
    EXPECT_GT(grey, 8);
}

TEST_F(JpegReader, ThreeCodingsOfOnePictureGiveTheSamePicture) {
    // Same coefficients: sequential Huffman, progressive and arithmetic coding.
    CJpegImpl sequential((kTurbo / "testimgint.jpg").string());
    CJpegImpl progressive((kTurbo / "historical" / "testimgp.jpg").string());
    CJpegImpl arithmetic((kTurbo / "testimgari.jpg").string());
    ASSERT_TRUE(sequential.Read(""));
    ASSERT_TRUE(progressive.Read(""));
    ASSERT_TRUE(arithmetic.Read(""));
    const Picture expected = Render(sequential);
    EXPECT_EQ(expected.width, 227);
    EXPECT_EQ(expected.height, 149);
    EXPECT_EQ(Render(progressive).pixels, expected.pixels);
    EXPECT_EQ(Render(arithmetic).pixels, expected.pixels);
}

TEST_F(JpegReader, FilesTheLibraryRejectsFailWithoutABlock) {
    const fs::path cases[] = {
        kTurbo / "monkey12.jpg",                                // 12-bit samples
        kTurbo / "historical" / "testorig12.jpg",               // 12-bit samples
        kReftest / "images" / "mozilla" / "jpg-size-6x6.jpg",  // a PNG file named .jpg
        folder / "absent.jpg",
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.string());
        CJpegImpl image(file.string());
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetDib(), nullptr);
    }
}

TEST_F(JpegReader, FourComponentFilesShowTrueColours) {
    // Adobe's inverted CMYK (two files) and YCCK.
    for (const char* name : {"mozilla/jpg-cmyk-1.jpg", "mozilla/jpg-cmyk-2.jpg", "ycck.jpg"}) {
        SCOPED_TRACE(name);
        CJpegImpl image((kReftest / "images" / name).string());
        ASSERT_TRUE(image.Read(""));
        EXPECT_EQ(image.GetBitsPerPixel(), 24);
        EXPECT_EQ(image.GetColorType(), 2);
        ExpectSamePixels(Render(image), ReadPngAsRgb(fs::path(kReftest / "images" / name).replace_extension(".png")), 3);
    }
}

TEST_F(JpegReader, TwoComponentFilesFail) {
    // Written with libjpeg at its default quality: 4 x 4, two components of unknown meaning.
    const fs::path path = folder / "two.jpg";
    JpegSamples picture{4, 4, 2, {}};
    const std::uint8_t row[] = {0, 50, 100, 150, 200, 250, 10, 20};
    for (int y = 0; y < 4; ++y)
        for (const std::uint8_t sample : row) picture.samples.push_back(sample);
    ASSERT_TRUE(WriteJpeg(path.string(), picture, {.quality = 75}));

    CJpegImpl image(path.string());
    EXPECT_FALSE(image.Read(""));
    EXPECT_EQ(image.GetDib(), nullptr);
}

TEST_F(JpegReader, NotAJpegFileFailsWithoutABlock) {
    CJpegImpl image(WriteBytes("note.jpg", {'h', 'e', 'l', 'l', 'o'}).string());
    EXPECT_FALSE(image.Read(""));
    EXPECT_EQ(image.GetDib(), nullptr);
}

TEST_F(JpegReader, AFileCutInsideItsDataStillReads) {
    auto bytes = ReadBytes(kTurbo / "testorig.jpg");
    bytes.resize(bytes.size() * 6 / 10);
    CJpegImpl image(WriteBytes("cut.jpg", bytes).string());
    EXPECT_TRUE(image.Read(""));  // the library warns and completes the picture
    EXPECT_EQ(image.GetWidth(), 227);
    EXPECT_EQ(image.GetHeight(), 149);
}

// The library warns and completes a cut picture (mid-grey blocks past the data, or what zero
// bits decode to in an arithmetic-coded file); the reader shows exactly that picture: the
// same two-pass palette and the same dithered pixels, the made-up rows included.
TEST_F(JpegReader, CutFilesShowThePictureTheLibraryCompletes) {
    struct Case {
        const char* name;
        fs::path file;
        double keep;  // the part of the file kept
    };
    const Case cases[] = {
        {"baseline, cut late", kTurbo / "testorig.jpg", 0.6},
        {"baseline, cut early", kTurbo / "testorig.jpg", 0.15},
        {"restart intervals", kReftest / "images" / "restarts.jpg", 0.5},
        {"arithmetic", kTurbo / "testimgari.jpg", 0.4},
        {"progressive, cut in a later scan", kTurbo / "historical" / "testimgp.jpg", 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = ReadBytes(c.file);
        bytes.resize(static_cast<std::size_t>(bytes.size() * c.keep));
        const fs::path cut = WriteBytes("cut.jpg", bytes);
        const LibraryQuantised library = DecodeWithLibrary(cut.string());
        ASSERT_TRUE(library.decoded);
        EXPECT_GT(library.warnings, 0);
        CJpegImpl image(cut.string());
        ASSERT_TRUE(image.Read(""));
        ExpectSameQuantised(image, library);
    }
}

TEST_F(JpegReader, AProgressiveFileCutInItsFirstScanShowsWhatTheLibraryDelivers) {
    auto bytes = ReadBytes(kTurbo / "historical" / "testimgp.jpg");
    const std::size_t first = FindMarker(bytes, 0xDA, 0);
    const std::size_t second = FindMarker(bytes, 0xDA, 1);
    ASSERT_GT(second, first + 200);
    bytes.resize((first + second) / 2);
    const fs::path cut = WriteBytes("cut.jpg", bytes);
    const LibraryQuantised library = DecodeWithLibrary(cut.string());
    ASSERT_TRUE(library.decoded);
    CJpegImpl image(cut.string());
    ASSERT_TRUE(image.Read(""));
    ExpectSameQuantised(image, library);
    // Not one flat colour: the top of the picture comes from the data.
    EXPECT_GT(std::count_if(library.indices.begin(), library.indices.end(),
                            [&](BYTE index) { return index != library.indices.back(); }),
              1000);
}

// Errors that the library raises after the picture was made: the read fails and leaves
// nothing to show, neither in the reader nor through the facade.
TEST_F(JpegReader, ErrorsAfterThePictureWasMadeLeaveNoPicture) {
    struct Case {
        const char* name;
        fs::path file;
        unsigned char marker;  // the segment edited
        std::size_t offset;    // from the marker
        std::vector<unsigned char> value;
        bool sizeKept;  // refused for its size: the size stays, as Create recorded it
    };
    const Case cases[] = {
        // The first scan's first component names Huffman tables 3, which are not defined.
        {"undefined Huffman table", kTurbo / "testorig.jpg", 0xDA, 6, {0x33}, false},
        // A DC scan whose spectral selection ends at 5.
        {"invalid progression", kTurbo / "historical" / "testimgp.jpg", 0xDA, 12, {5}, false},
        // 30000 x 30000: the picture's block fits, the library's whole-picture buffer does not.
        {"over the memory limit", kTurbo / "testorig.jpg", 0xC0, 5, {0x75, 0x30, 0x75, 0x30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = ReadBytes(c.file);
        const std::size_t at = FindMarker(bytes, c.marker);
        ASSERT_NE(at, 0u);
        std::copy(c.value.begin(), c.value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + c.offset));
        const fs::path path = WriteBytes("broken.jpg", bytes);

        CJpegImpl image(path.string());
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetDib(), nullptr);
        EXPECT_EQ(image.GetPalette(), nullptr);
        EXPECT_EQ(image.GetWidth() > 0, c.sizeKept);

        CImage facade(path.string(), IMAGE_JPG);
        EXPECT_FALSE(facade.IsLoaded());
        EXPECT_FALSE(facade.HasPixels());
        CMemoryDC dc(4, 4);
        EXPECT_FALSE(facade.Draw(&dc, 0, 0, -1, -1, 0, 0));
    }
}

TEST_F(JpegReader, PicturesTooLargeForMemoryFailBeforeDecoding) {
    // testorig.jpg with its frame header claiming another size.
    auto bytes = ReadBytes(kTurbo / "testorig.jpg");
    std::size_t sof = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    auto claim = [&](int width, int height) {
        bytes[sof + 5] = static_cast<unsigned char>(height >> 8);
        bytes[sof + 6] = static_cast<unsigned char>(height);
        bytes[sof + 7] = static_cast<unsigned char>(width >> 8);
        bytes[sof + 8] = static_cast<unsigned char>(width);
        return WriteBytes("claim.jpg", bytes);
    };

    {
        // 65000 x 65000 at 8 bits: beyond the program's block ceiling; nothing is reserved.
        AllocationWatch watch;
        CJpegImpl image(claim(65000, 65000).string());
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetDib(), nullptr);
        EXPECT_EQ(image.GetWidth(), 65000);
        if (AllocationWatch::Available()) {
            EXPECT_LT(watch.LargestAllocation(), 1u << 20);
        }
    }
    {
        // 30000 x 30000: the picture's block would fit, but the library's whole-picture buffer
        // for two-pass quantisation (2.7 GB) is over the same ceiling; refused before decoding.
        CJpegImpl image(claim(30000, 30000).string());
        EXPECT_FALSE(image.Read(""));
    }
}

namespace {

// djpeg -bmp's pixel array (bottom-up blue-green-red rows padded to four bytes, the layout of
// the picture's own block); empty when djpeg refused or wrote no 24-bit picture.
std::vector<unsigned char> DjpegBmpRows(const fs::path& file, const fs::path& folder, int& width, int& height) {
    const fs::path out = folder / "djpeg.bmp";
    fs::remove(out);
    const std::string command = "djpeg -bmp -outfile '" + out.string() + "' '" + file.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2)) return {};
    std::ifstream in(out, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    if (bytes.size() < 54 || bytes[28] != 24) return {};
    width = static_cast<int>(u32(18));
    height = static_cast<int>(u32(22));
    return {bytes.begin() + u32(10), bytes.end()};
}

// The profile of a JPEG file as libjpeg itself joins it; empty when it finds none whole.
std::vector<unsigned char> LibraryIccProfile(const fs::path& file) {
    std::vector<unsigned char> profile;
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) return profile;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, stream);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, 1);
    JOCTET* data = nullptr;
    unsigned int length = 0;
    if (jpeg_read_icc_profile(&info, &data, &length)) profile.assign(data, data + length);
    std::free(data);
    jpeg_destroy_decompress(&info);
    std::fclose(stream);
    return profile;
}

// lcms2's own conversion of bottom-up blue-green-red rows from `profile` to sRGB.
void ConvertRows(std::vector<unsigned char>& rows, int width, int height, const std::vector<unsigned char>& profile) {
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    ASSERT_NE(from, nullptr);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_BGR_8, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(transform, nullptr);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y)
        cmsDoTransform(transform, rows.data() + y * rowBytes, rows.data() + y * rowBytes, static_cast<cmsUInt32Number>(width));
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(from);
}

}  // namespace

// True Colour: every colour file is the library's own full-colour decode, byte for byte (after
// lcms2's conversion where the file carries a profile); greyscale and four-component files,
// and those whose profile cannot be used, are as without it.
TEST_F(JpegReader, TrueColourIsTheLibrarysFullColourDecode) {
    ReadOptions trueColour;
    trueColour.trueColour = true;
    int colour = 0, profiled = 0, ignored = 0, unchanged = 0;
    for (const auto& file : JpegFiles()) {
        SCOPED_TRACE(file.string());
        CJpegImpl plain(file.string());
        CJpegImpl full(file.string());
        full.SetReadOptions(trueColour);
        const BOOL plainRead = plain.Read("");
        ASSERT_EQ(full.Read(""), plainRead);
        if (!plainRead) continue;
        int width = 0, height = 0;
        std::vector<unsigned char> expected = DjpegBmpRows(file, folder, width, height);
        const bool colourFile = !expected.empty() && plain.GetBitsPerPixel() == 8 &&
                                plain.GetPalette()->GetHandle()->entries.size() <= 128 &&
                                !Djpeg("", file).grey;
        if (!colourFile) {
            // Grey levels and four components: the same picture either way, unless converted.
            if (full.GetProfileOutcome() == ProfileOutcome::Applied) continue;
            ASSERT_EQ(full.GetBitsPerPixel(), plain.GetBitsPerPixel());
            const std::size_t bytes = static_cast<std::size_t>(plain.GetRowBytes()) * plain.GetHeight();
            EXPECT_TRUE(std::equal(full.GetBits(), full.GetBits() + bytes, plain.GetBits()));
            ++unchanged;
            continue;
        }
        ASSERT_EQ(full.GetBitsPerPixel(), 24);
        EXPECT_EQ(full.GetPalette(), nullptr);
        ASSERT_EQ(full.GetWidth(), width);
        ASSERT_EQ(full.GetHeight(), height);
        const std::vector<unsigned char> profile = LibraryIccProfile(file);
        if (full.GetProfileOutcome() == ProfileOutcome::Applied) {
            ASSERT_FALSE(profile.empty());
            ConvertRows(expected, width, height, profile);
            ++profiled;
        } else if (full.GetProfileOutcome() == ProfileOutcome::Ignored) {
            ++ignored;
        }
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(full.GetRowBytes()) * height);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), full.GetBits()));
        ++colour;
    }
    EXPECT_GT(colour, 30);
    EXPECT_GE(ignored, 5);  // the reference tests' broken chunk sets
    EXPECT_GT(unchanged, 8);
    std::printf("colour %d (profiled %d, profile ignored %d), unchanged %d\n", colour, profiled, ignored, unchanged);
}

// A four-component file with a CMYK profile (Adobe's inverted inks): in True Colour each pixel
// is lcms2's conversion of the library's CMYK samples through the file's profile.
TEST_F(JpegReader, TrueColourConvertsCmykThroughTheFilesProfile) {
    const fs::path file = kReftest / "images" / "ycck.jpg";
    const std::vector<unsigned char> profile = LibraryIccProfile(file);
    ASSERT_FALSE(profile.empty());
    CJpegImpl image(file.string());
    ReadOptions trueColour;
    trueColour.trueColour = true;
    image.SetReadOptions(trueColour);
    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetProfileOutcome(), ProfileOutcome::Applied);
    ASSERT_EQ(image.GetBitsPerPixel(), 24);

    std::FILE* stream = std::fopen(file.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, stream);
    jpeg_read_header(&info, 1);
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    ASSERT_TRUE(info.saw_Adobe_marker);
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_CMYK_8_REV, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(transform, nullptr);
    std::vector<unsigned char> cmyk(info.output_width * 4), bgr(info.output_width * 3);
    int differing = 0;
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = cmyk.data();
        jpeg_read_scanlines(&info, &row, 1);
        cmsDoTransform(transform, cmyk.data(), bgr.data(), info.output_width);
        const BYTE* shown = image.GetBits() + static_cast<std::size_t>(image.GetHeight() - 1 - y) * image.GetRowBytes();
        differing += std::equal(bgr.begin(), bgr.end(), shown) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(from);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(stream);
}
