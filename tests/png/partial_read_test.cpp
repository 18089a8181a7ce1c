// A PNG cut after its picture was made keeps the rows read before the cut (the rest zero) and
// is shown as far as it goes; cut before any row was stored, or cancelled, it shows nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/cancel_flag.h"
#include "picture/image.h"
#include "picture/image_type.h"
#include "support/png_writer.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 300;

// Colour rows that deflate poorly, so that the pixel data spans many IDAT chunks; no sample is
// 0, so a stored row is never mistaken for one the read did not reach.
PngLayout NoisyPicture() {
    PngLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    std::uint32_t state = 20261214;
    for (int y = 0; y < kHeight; ++y) {
        std::vector<png_byte> row(kWidth * 3);
        for (png_byte& sample : row) {
            state = state * 1103515245u + 12345u;
            sample = static_cast<png_byte>(1 + (state >> 16) % 255);
        }
        layout.rows.push_back(row);
    }
    return layout;
}

std::vector<char> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the first IDAT chunk's data begins and where the IEND chunk begins.
struct DataSpan {
    std::size_t first = 0;
    std::size_t end = 0;
};

DataSpan FindPixelData(const std::vector<char>& png) {
    DataSpan span;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i])); };
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        const std::string type(png.data() + at + 4, 4);
        if (type == "IDAT" && span.first == 0) span.first = at + 8;
        if (type == "IEND") span.end = at;
        at += 12 + length;
    }
    return span;
}

// Row `top` (from the top) of the picture's pixel block.
std::vector<BYTE> Row(const CImage& image, int top) {
    const CImageImpl* impl = image.GetImpl();
    const BYTE* row = impl->GetBits() + static_cast<std::size_t>(impl->GetHeight() - 1 - top) * impl->GetRowBytes();
    return {row, row + kWidth * 3};
}

class PartialPng : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WritePng(folder / "whole.png", NoisyPicture()));
        bytes = ReadWhole(folder / "whole.png");
        span = FindPixelData(bytes);
        ASSERT_GT(span.first, 0u);
        ASSERT_GT(span.end, span.first + 65536) << "the pixel data should span many reads";
    }
    // The first `size` bytes of the file, as a file of their own.
    std::string Cut(std::size_t size) {
        const std::string path = folder / ("cut" + std::to_string(size) + ".png");
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        return path;
    }

    TempFolder folder;
    std::vector<char> bytes;
    DataSpan span;
};

TEST_F(PartialPng, ACutInThePixelDataShowsTheRowsReadSoFar) {
    const CImage whole(folder / "whole.png", IMAGE_PNG);
    ASSERT_EQ(whole.GetReadResult(), ReadResult::Read);

    struct Case {
        const char* what;
        std::size_t size;
        bool everyRow;  // all rows were read before the cut
    };
    for (const Case& cut : {Case{"half of the pixel data", (span.first + span.end) / 2, false},
                            Case{"a few kilobytes into the pixel data", span.first + 20000, false},
                            Case{"the closing chunk", bytes.size() - 6, true}}) {
        SCOPED_TRACE(cut.what);
        CImage image(Cut(cut.size), IMAGE_PNG);
        EXPECT_FALSE(image.IsLoaded());  // the reader's own answer stays a failure
        ASSERT_EQ(image.GetReadResult(), ReadResult::Partial);
        ASSERT_TRUE(image.HasPixels());
        ASSERT_EQ(image.GetWidth(), kWidth);
        ASSERT_EQ(image.GetHeight(), kHeight);
        // Every row is the whole file's row or untouched; the rows read come first.
        int read = 0;
        while (read < kHeight && Row(image, read) == Row(whole, read)) ++read;
        for (int top = read; top < kHeight; ++top) {
            const std::vector<BYTE> row = Row(image, top);
            ASSERT_TRUE(std::all_of(row.begin(), row.end(), [](BYTE b) { return b == 0; })) << "row " << top;
        }
        if (cut.everyRow) {
            EXPECT_EQ(read, kHeight);
        } else {
            EXPECT_GT(read, 0);
            EXPECT_LT(read, kHeight);
        }
    }
}

TEST_F(PartialPng, ACutBeforeAnyRowOrACancelledReadShowsNothing) {
    // The first piece of pixel data cut short: libpng fails before it hands over a row.
    CImage early(Cut(span.first + 100), IMAGE_PNG);
    EXPECT_EQ(early.GetReadResult(), ReadResult::Failed);
    EXPECT_FALSE(early.HasPixels());
    ASSERT_NE(early.GetImpl(), nullptr);
    EXPECT_EQ(early.GetImpl()->GetDib(), nullptr);

    CCancelFlag cancel;
    cancel.Cancel();
    CImage cancelled(Cut((span.first + span.end) / 2), IMAGE_PNG, &cancel);
    EXPECT_EQ(cancelled.GetReadResult(), ReadResult::Cancelled);
    EXPECT_FALSE(cancelled.HasPixels());
    EXPECT_EQ(cancelled.GetImpl(), nullptr);
}

}  // namespace
