// The four readers on several threads at once, as the picture loader runs them, while this
// thread draws pictures as the image pane does: every read gives exactly what a read on its
// own gives, and the shared tables of the memory and drawing layers stay whole. JPEG and PNG
// are read in True Colour too, with colour profiles converted through Little CMS, and JPEG photos
// turned as their orientation tag asks. Built and run under ThreadSanitizer by run-tests.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "picture/image.h"
#include "platform/kernel/memory.h"
#include "support/gif_test_support.h"
#include "support/jpeg_writer.h"
#include "support/pane_drawing.h"
#include "support/png_writer.h"

// Little CMS defines TRUE and FALSE as macros of the same values as the program's constants.
#include <lcms2.h>
#undef TRUE
#undef FALSE

using gif_test::Bytes;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;

// A pattern with edges and gradients, so that every reader has real work on it.
BYTE Level(int x, int y, int channel) {
    return static_cast<BYTE>((x * (3 + channel) + y * (5 - channel) + ((x / 7 + y / 5) % 3) * 60) & 0xFF);
}

void Put16(Bytes& out, int value) {
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

void Put32(Bytes& out, long value) {
    Put16(out, static_cast<int>(value & 0xFFFF));
    Put16(out, static_cast<int>((value >> 16) & 0xFFFF));
}

// A bottom-up BMP of 8 bits (with a 256-entry table) or 24 bits.
Bytes Bmp(int bitsPerPixel, int width = kWidth, int height = kHeight) {
    const int tableEntries = bitsPerPixel == 8 ? 256 : 0;
    const int rowBytes = (width * bitsPerPixel / 8 + 3) / 4 * 4;
    const long offBits = 14 + 40 + 4L * tableEntries;
    Bytes out = {'B', 'M'};
    Put32(out, offBits + static_cast<long>(rowBytes) * height);
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, bitsPerPixel);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    for (int i = 0; i < tableEntries; ++i) out.insert(out.end(), {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0});
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bitsPerPixel / 8; ++c) out.push_back(Level(x, y, c));
        out.resize(start + static_cast<std::size_t>(rowBytes), 0);
    }
    return out;
}

Bytes Gif(bool interlaced, int transparentIndex) {
    Bytes pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels.push_back(Level(x, y, 0));
    // An interlaced file sends the lines in pass order; both files show the same picture.
    Bytes sent;
    for (int line : interlaced ? gif_test::InterlaceOrder(kHeight) : std::vector<int>{}) {
        const auto start = pixels.begin() + static_cast<std::ptrdiff_t>(line) * kWidth;
        sent.insert(sent.end(), start, start + kWidth);
    }
    if (!interlaced) sent = pixels;
    const Bytes data = gif_test::SubBlocks(gif_test::PackCodes(gif_test::EncodeLzw(sent, 8, true)));
    return gif_test::BuildGif({kWidth, kHeight, 8, interlaced, transparentIndex, data});
}

JpegSamples Jpeg(int components) {
    JpegSamples picture{kWidth, kHeight, components, {}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < components; ++c) picture.samples.push_back(Level(x, y, c));
    return picture;
}

PngLayout Png(int colorType) {
    PngLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.colorType = colorType;
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    for (int y = 0; y < kHeight; ++y) {
        std::vector<png_byte> row;
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) row.push_back(Level(x, y, c));
        layout.rows.push_back(row);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i)
            layout.palette.push_back({static_cast<png_byte>(i), static_cast<png_byte>(i / 3), static_cast<png_byte>(255 - i)});
        layout.paletteAlpha = {255, 0, 128};
    }
    return layout;
}

// Everything a read leaves behind: the outcome, the picture's fields, its palette object and
// the whole packed DIB (header, colour table and pixels).
struct Outcome {
    bool shown = false;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int colorType = 0;
    int transparentIndex = 0;
    std::vector<PALETTEENTRY> palette;
    Bytes dib;

    bool operator==(const Outcome& other) const {
        auto samePalette = [&] {
            if (palette.size() != other.palette.size()) return false;
            for (std::size_t i = 0; i < palette.size(); ++i) {
                const PALETTEENTRY& a = palette[i];
                const PALETTEENTRY& b = other.palette[i];
                if (a.peRed != b.peRed || a.peGreen != b.peGreen || a.peBlue != b.peBlue || a.peFlags != b.peFlags)
                    return false;
            }
            return true;
        };
        return shown == other.shown && width == other.width && height == other.height &&
               bitsPerPixel == other.bitsPerPixel && colorType == other.colorType &&
               transparentIndex == other.transparentIndex && samePalette() && dib == other.dib;
    }
};

// A picture file and how it is read.
struct Item {
    std::string path;
    ReadOptions options;
};

Outcome Read(const Item& item) {
    CImage picture(item.path, ImageTypeFromPath(item.path), nullptr, item.options);
    Outcome outcome;
    outcome.shown = picture.HasPixels();
    const CImageImpl* image = picture.GetImpl();
    if (!image) return outcome;
    outcome.width = image->GetWidth();
    outcome.height = image->GetHeight();
    outcome.bitsPerPixel = image->GetBitsPerPixel();
    outcome.colorType = image->GetColorType();
    outcome.transparentIndex = image->GetTransparentIndex();
    outcome.palette = gif_test::PaletteEntries(*image);
    if (HGLOBAL block = GlobalHandle(image->GetDib())) {
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
        outcome.dib.assign(bytes, bytes + GlobalSize(block));
    }
    return outcome;
}

// Draws as the image pane paints: palette selected and realised, 1:1 and stretched (a GIF
// with a transparent colour through the mask passes).
void Paint(CImage& picture) {
    CMemoryDC dc(64, 48);
    const PanePalette palette(dc, picture);
    picture.Draw(&dc, 0, 0, -1, -1, 0, 0);
    picture.StretchDraw(&dc, 0, 0, dc.Width(), dc.Height(), 0, 0, -1, -1);
}

}  // namespace

TEST(ReaderThreads, ConcurrentReadsEqualTheReadOnItsOwn) {
    gif_test::TempFolder folder;
    std::vector<std::string> files = {
        folder.Write("palette.bmp", Bmp(8)),
        folder.Write("true_colour.bmp", Bmp(24)),
        // Pixels of more than 2 MiB: a block of the large kind, with its mappings kept for reuse.
        folder.Write("large.bmp", Bmp(24, 1024, 720)),
        folder.Write("plain.gif", Gif(false, -1)),
        folder.Write("interlaced_transparent.gif", Gif(true, 7)),
    };
    for (const auto& [name, components] : {std::pair{"colour.jpg", 3}, std::pair{"grey.jpg", 1}}) {
        files.push_back(folder.Write(name, {}));
        ASSERT_TRUE(WriteJpeg(files.back(), Jpeg(components)));
    }
    // Photos turned as their orientation tag asks: libexif and the turning on every thread.
    for (const auto& [name, components, tag] : {std::tuple{"turned.jpg", 3, 6}, std::tuple{"turned_grey.jpg", 1, 7}})
        files.push_back(folder.Write(name, WithApp1(EncodeJpeg(Jpeg(components)), ExifOrientationBlock(tag))));
    for (const auto& [name, type] : {std::pair{"rgb.png", PNG_COLOR_TYPE_RGB},
                                     std::pair{"rgba.png", PNG_COLOR_TYPE_RGB_ALPHA},
                                     std::pair{"palette.png", PNG_COLOR_TYPE_PALETTE}}) {
        files.push_back(folder.Write(name, {}));
        ASSERT_TRUE(WritePng(files.back(), Png(type)));
    }
    // Colours described by the file: a PNG's gamma, and a JPEG's embedded profile.
    PngLayout gamma = Png(PNG_COLOR_TYPE_RGB);
    gamma.fileGamma = 1 / 1.8;
    files.push_back(folder.Write("gamma.png", {}));
    ASSERT_TRUE(WritePng(files.back(), gamma));
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE wide{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &wide, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes icc(size);
    cmsSaveProfileToMem(profile, icc.data(), &size);
    cmsCloseProfile(profile);
    std::vector<std::uint8_t> jpeg = EncodeJpeg(Jpeg(3));
    Bytes app2 = {0xFF, 0xE2, static_cast<BYTE>((size + 16) >> 8), static_cast<BYTE>((size + 16) & 0xFF),
                  'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
    app2.insert(app2.end(), icc.begin(), icc.end());
    jpeg.insert(jpeg.begin() + 2, app2.begin(), app2.end());
    files.push_back(folder.Write("profiled.jpg", Bytes(jpeg.begin(), jpeg.end())));

    // Every file as read by default; JPEG and PNG in True Colour as well.
    std::vector<Item> paths;
    for (const std::string& file : files) {
        paths.push_back({file, {}});
        const std::string extension = file.substr(file.size() - 4);
        if (extension == ".jpg" || extension == ".png") {
            paths.push_back({file, {}});
            paths.back().options.trueColour = true;
        }
    }

    // Each picture read on its own first.
    std::vector<Outcome> expected;
    for (const Item& path : paths) {
        expected.push_back(Read(path));
        EXPECT_TRUE(expected.back().shown) << path.path;
    }

    constexpr int kThreads = 4;
    constexpr int kRounds = 3;
    std::atomic<int> running{kThreads};
    std::vector<std::vector<std::string>> mismatches(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            // Every thread starts at another picture, so that different formats overlap.
            for (std::size_t n = 0; n < kRounds * paths.size(); ++n) {
                const std::size_t i = (n + static_cast<std::size_t>(t) * 3) % paths.size();
                if (!(Read(paths[i]) == expected[i])) mismatches[static_cast<std::size_t>(t)].push_back(paths[i].path);
            }
            --running;
        });
    }
    // Meanwhile this thread reads and draws as the user-interface thread does, every picture
    // at least once.
    std::size_t painted = 0;
    while (running > 0 || painted < paths.size()) {
        const Item& item = paths[painted % paths.size()];
        CImage picture(item.path, ImageTypeFromPath(item.path), nullptr, item.options);
        Paint(picture);
        ++painted;
    }
    for (std::thread& worker : workers) worker.join();

    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(mismatches[static_cast<std::size_t>(t)].empty())
            << "thread " << t << " read differently: " << mismatches[static_cast<std::size_t>(t)].front();
}
