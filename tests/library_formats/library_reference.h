// What the WebP, TIFF and HEIF tests share: pictures written through libpng as encoder input,
// the field's own decoders' output read back, the program's compositing rule applied to it, and
// the reader's picture as the image pane draws it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "formats/png.h"
#include "image/cancel_flag.h"
#include "image/image_impl.h"
#include "platform/gdi/cdc.h"
#include "support/pane_drawing.h"
#include "support/png_writer.h"

namespace library_reference {

namespace fs = std::filesystem;

// A picture as 0xAARRGGBB pixels, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // straight alpha
    bool operator==(const Picture&) const = default;
};

inline std::uint32_t Argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Runs a shell command quietly; true when it exited with 0.
inline bool RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A pattern with every pixel unlike its neighbours; with `alpha`, the alpha runs through every
// level, with fully transparent and fully opaque stretches; `grey` makes red = green = blue.
inline Picture Pattern(int width, int height, bool alpha, bool grey) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r = (x * 7 + y * 3) & 0xFF, g = (y * 5 + x) & 0xFF, b = (255 - x - y * 2) & 0xFF;
            if (grey) g = b = r;
            int a = 255;
            if (alpha) a = x < width / 4 ? 0 : x > width * 3 / 4 ? 255 : (x * 11 + y * 13) & 0xFF;
            picture.pixels.push_back(Argb(a, r, g, b));
        }
    return picture;
}

// Writes the picture as an 8-bit PNG: RGBA, RGB, grey with alpha or grey.
inline bool WritePng(const std::string& path, const Picture& picture, bool alpha, bool grey) {
    PngLayout layout;
    layout.width = picture.width;
    layout.height = picture.height;
    layout.colorType = grey ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                            : (alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    for (int y = 0; y < picture.height; ++y) {
        std::vector<png_byte>& row = layout.rows.emplace_back();
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            row.push_back(static_cast<png_byte>(pixel >> 16));
            if (!grey) {
                row.push_back(static_cast<png_byte>(pixel >> 8));
                row.push_back(static_cast<png_byte>(pixel));
            }
            if (alpha) row.push_back(static_cast<png_byte>(pixel >> 24));
        }
    }
    return ::WritePng(path, layout);
}

// An 8-bit PNG as the field's tools write it (heif-convert), read back without any conversion
// but expansion to RGBA. False for other depths.
inline bool ReadPng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    if ((image.format & PNG_FORMAT_FLAG_LINEAR) != 0) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    picture = Picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (std::size_t i = 0; i < bytes.size(); i += 4) picture.pixels.push_back(Argb(bytes[i + 3], bytes[i], bytes[i + 1], bytes[i + 2]));
    return true;
}

// A PAM file of RGB_ALPHA or RGB tuples, as dwebp -pam writes it.
inline bool ReadPam(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string word;
    int width = 0, height = 0, depth = 0, maxval = 0;
    while (in >> word && word != "ENDHDR") {
        if (word == "WIDTH") in >> width;
        else if (word == "HEIGHT") in >> height;
        else if (word == "DEPTH") in >> depth;
        else if (word == "MAXVAL") in >> maxval;
    }
    in.get();
    if (word != "ENDHDR" || maxval != 255 || (depth != 3 && depth != 4)) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * depth);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return false;
    picture = Picture{width, height, {}};
    for (std::size_t i = 0; i < bytes.size(); i += depth)
        picture.pixels.push_back(Argb(depth == 4 ? bytes[i + 3] : 255, bytes[i], bytes[i + 1], bytes[i + 2]));
    return true;
}

// The program's rule: straight alpha over the PNG reader's background, rounded to nearest;
// grey pictures over its background grey.
inline int Over(int value, int alpha, int background) { return (value * alpha + background * (255 - alpha) + 127) / 255; }

inline Picture Composited(const Picture& picture, bool grey = false) {
    Picture out{picture.width, picture.height, {}};
    const int backR = grey ? kPngBackgroundGrey : kPngBackgroundRed;
    const int backG = grey ? kPngBackgroundGrey : kPngBackgroundGreen;
    const int backB = grey ? kPngBackgroundGrey : kPngBackgroundBlue;
    for (const std::uint32_t pixel : picture.pixels) {
        const int a = static_cast<int>(pixel >> 24);
        out.pixels.push_back(Argb(255, Over((pixel >> 16) & 0xFF, a, backR), Over((pixel >> 8) & 0xFF, a, backG),
                                  Over(pixel & 0xFF, a, backB)));
    }
    return out;
}

// The picture as the image pane shows it, drawn 1:1.
inline Picture Drawn(CImageImpl& image) {
    return Picture{image.GetWidth(), image.GetHeight(), DrawnAsThePane(image)};
}

// The first mismatching pixel, for a readable failure.
inline ::testing::AssertionResult SamePixels(const Picture& actual, const Picture& expected) {
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << " != "
                                             << expected.width << "x" << expected.height;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        if (actual.pixels[i] != expected.pixels[i])
            return ::testing::AssertionFailure() << "pixel " << i % actual.width << "," << i / actual.width << ": "
                                                 << std::hex << actual.pixels[i] << " != " << expected.pixels[i];
    return ::testing::AssertionSuccess();
}

inline std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A read whose cancel flag is already set when it starts: refused as cancelled, no picture kept.
inline void CheckCancelledBeforeStart(CImageImpl& image) {
    CCancelFlag cancel;
    cancel.Cancel();
    image.SetCancelFlag(&cancel);
    EXPECT_FALSE(image.Read(""));
    EXPECT_EQ(image.GetReadResult(), ReadResult::Cancelled);
    EXPECT_EQ(image.GetDib(), nullptr);
}

// The file cut at every sixteenth of its length: each cut either fails, leaving no picture (these
// readers keep no rows of a failed read: its result is Failed, never Partial), or (a file whose
// tail the picture does not need) gives exactly the whole file's picture.
inline void CheckCuts(const std::string& file, const std::string& cutPath,
                      const std::function<std::unique_ptr<CImageImpl>(const std::string&)>& makeReader) {
    SCOPED_TRACE(file);
    const std::vector<char> bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 16u);
    auto whole = makeReader(file);
    ASSERT_TRUE(whole->Read(""));
    EXPECT_EQ(whole->GetReadResult(), ReadResult::Read);
    const Picture wholePicture = Drawn(*whole);
    for (int k = 0; k < 16; ++k) {
        const std::size_t size = bytes.size() * k / 16;
        std::ofstream(cutPath, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
        auto cut = makeReader(cutPath);
        if (!cut->Read("")) {
            EXPECT_EQ(cut->GetReadResult(), ReadResult::Failed) << "cut at " << size;
            EXPECT_EQ(cut->GetDib(), nullptr) << "cut at " << size;
            EXPECT_EQ(cut->GetPalette(), nullptr) << "cut at " << size;
            continue;
        }
        EXPECT_EQ(cut->GetReadResult(), ReadResult::Read) << "cut at " << size;
        EXPECT_TRUE(SamePixels(Drawn(*cut), wholePicture)) << "a cut at " << size << " of " << bytes.size();
    }
}

}  // namespace library_reference
