// The render tool, run as a program: exit statuses, its reason line, --info and the PPM it
// writes, against the suites' references and djpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/jpeg_writer.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpora = QUILL_CORPORA;
const std::string kTool = std::string(QUILL_BIN_DIR) + "/quillane32-render";

// What one run of the tool left behind; a status of -1 means that it did not exit normally, for
// instance because a signal ended it.
struct ToolRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// A picture row by row, so pixel (x, y) is at pixels[y * width + x]. Samples are ints so that they
// compare with the reference numbers and print as numbers when an assertion fails.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 3>> pixels;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the tool's PPM. A missing file, another format or too few bytes gives a picture of width
// 0, which the callers' size assertions catch before they index any pixel.
Rgb ReadPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Rgb picture;
    in >> magic >> picture.width >> picture.height >> maxval;
    // Exactly one whitespace byte separates the header from the samples. Skipping whitespace with
    // >> instead could swallow a first sample such as 10 or 32.
    in.get();
    if (magic != "P6" || maxval != 255) return {};
    for (int i = 0; i < picture.width * picture.height; ++i) {
        unsigned char rgb[3] = {};
        in.read(reinterpret_cast<char*>(rgb), 3);
        picture.pixels.push_back({rgb[0], rgb[1], rgb[2]});
    }
    // A read past the end puts the stream in a failed state, so a truncated file is rejected here
    // as a whole.
    return in ? picture : Rgb{};
}

// A PNG as 8-bit RGBA through libpng's simplified reader.
std::vector<png_byte> ReadRgba(const fs::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On failure width and height keep the caller's values, so a caller that starts them at 0 can
    // tell from its size check.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> data(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng use the smallest one, so the rows follow each other without
    // gaps and pixel i starts at byte i * 4.
    if (!png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return data;
}

// Gives each test a temporary folder of its own and runs the tool through the shell, keeping both
// of its output streams as files in that folder.
class RenderTool : public ::testing::Test {
protected:
    // The arguments go to the shell as they stand, so paths in them must already be quoted. Each
    // run truncates the two stream files, so the result holds that run's text alone.
    ToolRun Execute(const std::string& arguments) {
        const std::string command = "'" + kTool + "' " + arguments + " >'" + (folder / "stdout").string() + "' 2>'" +
                                    (folder / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        ToolRun run;
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = Slurp(folder / "stdout");
        run.err = Slurp(folder / "stderr");
        return run;
    }
    // Single quotes keep spaces and other special characters from the shell; the path itself must
    // not contain a single quote.
    static std::string Quote(const fs::path& path) { return std::string("'").append(path.string()).append("'"); }
    fs::path Out() const { return folder / "out.ppm"; }

    // Declared before folder, because members are initialised in declaration order and folder
    // takes its path from temp.
    const TempFolder temp;
    const fs::path folder{temp.path()};
};

// Counts newlines, so a last line without one is not counted.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST_F(RenderTool, CommandLineMistakesExitWithTwo) {
    const std::string png = Quote(kCorpora / "pngsuite" / "png" / "basn2c08.png");
    // In order: no arguments, no output path, one operand too many, a width of zero, a size
    // without its second number, an option without its value, and an unknown option.
    for (const std::string& arguments : std::vector<std::string>{std::string(), png, png + " a.ppm extra", "--stretch 0x10 " + png + " a.ppm",
                                         "--stretch 10 " + png + " a.ppm", "--stretch", "--colour " + png + " a.ppm"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = Execute(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_FALSE(run.err.empty());
    }
}

TEST_F(RenderTool, FilesThePaneWouldNotShowExitWithOneAndAReason) {
    // A PNG under a name the pane does not open; a missing file; a PNG named .jpg; a JPEG
    // whose claimed size cannot be held in memory.
    const fs::path renamed = folder / "basn2c08.tif";
    fs::copy_file(kCorpora / "pngsuite" / "png" / "basn2c08.png", renamed);
    std::string jpeg = Slurp(kCorpora / "jpeg-libjpeg-turbo" / "testorig.jpg");
    // FF C0 is the marker of a baseline frame header. After it come two bytes of length and one of
    // precision, so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first.
    const std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Both sides become 0xFDE8, which is 65000: a claim of 4,225,000,000 pixels, while the
    // compressed data stays as small as it was.
    jpeg[sof + 5] = jpeg[sof + 7] = '\xFD';
    jpeg[sof + 6] = jpeg[sof + 8] = '\xE8';
    const fs::path huge = folder / "huge.jpg";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool opens it.
    std::ofstream(huge, std::ios::binary) << jpeg;

    for (const fs::path& file : {renamed, folder / "absent.png",
                                 kCorpora / "jpeg-decoder-reftest" / "images" / "mozilla" / "jpg-size-6x6.jpg", huge}) {
        SCOPED_TRACE(file.string());
        const ToolRun run = Execute("--info " + Quote(file) + " " + Quote(Out()));
        EXPECT_EQ(run.status, 1);
        // One line that names the file is all a failure may print: --info stays silent, and no
        // output file is left for a caller to mistake for a picture.
        EXPECT_EQ(Lines(run.err), 1);
        EXPECT_NE(run.err.find(file.filename().string()), std::string::npos);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(fs::exists(Out()));
    }
}

TEST_F(RenderTool, APngIsDrawnAtItsOwnSize) {
    const ToolRun run = Execute("--info " + Quote(kCorpora / "pngsuite" / "png" / "basn2c08.png") + " " + Quote(Out()));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "width 32 height 32 bpp 24 colortype 2 palette 0 transparent -1 format PNG result read\n"
              "profile none\n");
    EXPECT_TRUE(run.err.empty());
    // The suite's raw samples (the file is opaque 8-bit colour).
    const auto reference = ReadJsonNumbers((kCorpora / "pngsuite" / "json" / "basn2c08.json").string());
    // 32 x 32 pixels with four samples each, 4096 numbers. The loop below steps over every fourth
    // one, the alpha: the green of pixel 5 is reference[21].
    ASSERT_EQ(reference.size(), 32u * 32u * 4u);
    const Rgb drawn = ReadPpm(Out());
    ASSERT_EQ(drawn.width, 32);
    ASSERT_EQ(drawn.height, 32);
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(drawn.pixels[i][c], reference[i * 4 + c]) << i;

    // Writing to a device that already exists has to succeed too, not just creating a regular
    // file.
    EXPECT_EQ(Execute(Quote(kCorpora / "pngsuite" / "png" / "basn2c08.png") + " /dev/null").status, 0);
}

// A PNG cut short of its closing chunks is drawn as the pane shows it: every row it holds,
// and one line saying that the file is damaged. Cut inside its only piece of pixel data, it
// has no row to show.
TEST_F(RenderTool, ACutPngIsDrawnAsFarAsItWasRead) {
    const fs::path source = kCorpora / "pngsuite" / "png" / "basn2c08.png";
    const std::string bytes = Slurp(source);
    const std::size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The picture of the undamaged file is the yardstick for the cut one below.
    ASSERT_EQ(Execute(Quote(source) + " " + Quote(folder / "whole.ppm")).status, 0);

    const fs::path late = folder / "late.png";
    // The closing IEND chunk takes 12 bytes: length, type and checksum, four each. Dropping 8
    // leaves just its length field, so the pixel data before it is complete.
    std::ofstream(late, std::ios::binary) << bytes.substr(0, bytes.size() - 8);
    const ToolRun run = Execute("--info " + Quote(late) + " " + Quote(Out()));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "width 32 height 32 bpp 24 colortype 2 palette 0 transparent -1 format PNG result partial\n"
              "profile none\n");
    // libpng's own message first, then the tool's line.
    EXPECT_NE(run.err.find("late.png: cut or damaged; drawn as far as it was read\n"), std::string::npos);
    // Equal to the last byte: the damage costs no row here and changes only the reported result
    // and the message.
    EXPECT_EQ(Slurp(Out()), Slurp(folder / "whole.ppm"));

    const fs::path early = folder / "early.png";
    // Keeps the four letters of the chunk type and 36 bytes after them, so the chunk ends before
    // its data does.
    std::ofstream(early, std::ios::binary) << bytes.substr(0, idat + 40);
    const ToolRun none = Execute("--info " + Quote(early) + " " + Quote(folder / "early.ppm"));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("cannot be read as a picture"), std::string::npos);
    EXPECT_TRUE(none.out.empty());
}

TEST_F(RenderTool, AJpegIsDrawnAsTheLibraryQuantisesIt) {
    const fs::path file = kCorpora / "jpeg-libjpeg-turbo" / "testorig.jpg";
    const ToolRun run = Execute("--info " + Quote(file) + " " + Quote(Out()));
    ASSERT_EQ(run.status, 0);
    int entries = 0;
    // sscanf returns the number of values converted, so 1 means that everything before the palette
    // size matched and the size was read. The size itself is left open because the quantiser may
    // use fewer colours than it is allowed.
    ASSERT_EQ(std::sscanf(run.out.c_str(), "width 227 height 149 bpp 8 colortype 3 palette %d transparent -1", &entries),
              1);
    EXPECT_GT(entries, 0);
    EXPECT_LE(entries, 128);
    const fs::path reference = folder / "djpeg.ppm";
    // Needs djpeg on the search path. The same limit of 128 colours and the same Floyd-Steinberg
    // dithering must be asked for, or the files could not match byte for byte.
    ASSERT_EQ(std::system(("djpeg -colors 128 -dither fs -outfile " + Quote(reference) + " " + Quote(file)).c_str()), 0);
    EXPECT_EQ(Slurp(Out()), Slurp(reference));  // same header layout, same pixels
}

// --true-colour reads as the True Colour command does: the JPEG is libjpeg's full-colour decode,
// and --info says whether a colour profile was applied (the PNG's gAMA of 1.0 is one).
TEST_F(RenderTool, TrueColourDrawsTheLibrarysFullColourAndSaysWhatCameOfTheProfile) {
    const fs::path jpeg = kCorpora / "jpeg-libjpeg-turbo" / "testorig.jpg";
    const ToolRun run = Execute("--true-colour --info " + Quote(jpeg) + " " + Quote(Out()));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "width 227 height 149 bpp 24 colortype 2 palette 0 transparent -1 format JPEG result read\n"
              "profile none\n");
    const fs::path reference = folder / "djpeg.ppm";
    // Without -colors djpeg does not quantise, which makes it the reference for the full-colour
    // reading.
    ASSERT_EQ(std::system(("djpeg -outfile " + Quote(reference) + " " + Quote(jpeg)).c_str()), 0);
    EXPECT_EQ(Slurp(Out()), Slurp(reference));

    const fs::path png = kCorpora / "pngsuite" / "png" / "basn2c08.png";
    const ToolRun gamma = Execute("--true-colour --info " + Quote(png) + " " + Quote(Out()));
    ASSERT_EQ(gamma.status, 0);
    // The newlines on both sides make this match a whole line of the output.
    EXPECT_NE(gamma.out.find("\nprofile applied\n"), std::string::npos);
}

TEST_F(RenderTool, StretchingSamplesTheNearestPixel) {
    const fs::path file = kCorpora / "pngsuite" / "png" / "basn2c08.png";
    ASSERT_EQ(Execute(Quote(file) + " " + Quote(folder / "own.ppm")).status, 0);
    // From 32x32 this doubles the width and triples the height; different factors would expose a
    // mix-up of the two axes.
    ASSERT_EQ(Execute("--stretch 64x96 " + Quote(file) + " " + Quote(Out())).status, 0);
    const Rgb own = ReadPpm(folder / "own.ppm");
    const Rgb stretched = ReadPpm(Out());
    ASSERT_EQ(stretched.width, 64);
    ASSERT_EQ(stretched.height, 96);
    // Integer division picks the source pixel: (5, 7) in the stretched picture comes from (2, 2),
    // so entry 453 must equal entry 66 of the unstretched one.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(stretched.pixels[y * 64 + x], own.pixels[(y / 3) * 32 + x / 2]) << x << "," << y;
}

TEST_F(RenderTool, TransparentGifShowsTheSurfaceOnlyWhenStretched) {
    const fs::path file = kCorpora / "gif-peterdn" / "gifs" / "static_transparent.gif";
    int width = 0, height = 0;
    const auto reference = ReadRgba(kCorpora / "gif-peterdn" / "gifs" / "frames" / "static_transparent.png", width, height);
    // Also catches a reference that could not be read, since width would still be 0.
    ASSERT_EQ(width, 100);
    // The requested size is the picture's own, so pixels still correspond one to one with the
    // reference while the tool takes its stretching path.
    const ToolRun run = Execute("--info --stretch 100x100 " + Quote(file) + " " + Quote(Out()));
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("transparent 1"), std::string::npos);
    const Rgb stretched = ReadPpm(Out());
    ASSERT_EQ(stretched.width, 100);
    int transparent = 0;
    for (std::size_t i = 0; i < stretched.pixels.size(); ++i) {
        // Where the reference has alpha 0 the surface must show through, and it is white: 255 in
        // all three channels. Elsewhere the reference colour itself is expected.
        const bool clear = reference[i * 4 + 3] == 0;
        transparent += clear;
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(stretched.pixels[i][c], clear ? 255 : reference[i * 4 + c]) << i;
    }
    // Without at least one transparent pixel the loop above would have proved nothing about the
    // surface.
    EXPECT_GT(transparent, 0);

    // At its own size the transparent colour is drawn like any other.
    ASSERT_EQ(Execute(Quote(file) + " " + Quote(folder / "own.ppm")).status, 0);
    EXPECT_NE(Slurp(folder / "own.ppm"), Slurp(Out()));
}

// A photo whose orientation tag asks for a quarter turn clockwise is drawn turned, as the
// window shows it; --as-stored draws it as its file stores it, the same as without the tag.
// --info names the tag and what was made of it.
TEST_F(RenderTool, APhotoIsTurnedUprightUnlessAskedToShowItAsStored) {
    JpegSamples samples;
    samples.width = 40;
    samples.height = 20;
    samples.components = 1;
    // The values wrap at 256, so pixel 37 gets 259 - 256 = 3. Neighbours differ and rows start at
    // different values (0, 24, 48), so a wrong turn or a mirrored picture does not pass unnoticed.
    for (int i = 0; i < samples.width * samples.height; ++i) samples.samples.push_back(static_cast<std::uint8_t>(i * 7));
    const std::vector<std::uint8_t> stored = EncodeJpeg(samples);
    const fs::path plain = folder / "plain.jpg";
    const fs::path tagged = folder / "tagged.jpg";
    ASSERT_TRUE(WriteBytes(plain.string(), stored));
    ASSERT_TRUE(WriteBytes(tagged.string(), WithApp1(stored, ExifOrientationBlock(6))));
    ASSERT_EQ(Execute(Quote(plain) + " " + Quote(folder / "plain.ppm")).status, 0);
    // The untagged file's drawing is the reference rather than the samples above, because JPEG
    // compression is lossy.
    const Rgb asStored = ReadPpm(folder / "plain.ppm");
    ASSERT_EQ(asStored.width, 40);

    const ToolRun turned = Execute("--info " + Quote(tagged) + " " + Quote(Out()));
    ASSERT_EQ(turned.status, 0);
    // Width and height are reported as shown, after the turn, not as the file stores them.
    EXPECT_EQ(turned.out, "width 20 height 40 bpp 8 colortype 3 palette 256 transparent -1 format JPEG result read\n"
                          "profile none\norientation 6 turned\n");
    const Rgb drawn = ReadPpm(Out());
    ASSERT_EQ(drawn.width, 20);
    ASSERT_EQ(drawn.height, 40);
    // Stored pixel (3, 5) must appear at (14, 3): entry 3 * 20 + 14 = 74 of the turned picture
    // against entry 5 * 40 + 3 = 203 of the stored one.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)  // stored (x, y) is shown at (19 - y, x)
            ASSERT_EQ(drawn.pixels[x * 20 + (19 - y)], asStored.pixels[y * 40 + x]) << x << "," << y;

    const ToolRun kept = Execute("--as-stored --info " + Quote(tagged) + " " + Quote(Out()));
    ASSERT_EQ(kept.status, 0);
    EXPECT_EQ(kept.out, "width 40 height 20 bpp 8 colortype 3 palette 256 transparent -1 format JPEG result read\n"
                        "profile none\norientation 6 as-stored\n");
    // The tag may change the report but not a single byte of the picture.
    EXPECT_EQ(Slurp(Out()), Slurp(folder / "plain.ppm"));
    // A file without the tag says nothing of it.
    EXPECT_EQ(Execute("--info " + Quote(plain) + " " + Quote(Out())).out.find("orientation"), std::string::npos);
}
