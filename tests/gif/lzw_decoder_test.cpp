// CLzwDecoder on its own: code streams written code by code, decoded into a plain image.
#include <gtest/gtest.h>

#include <cstdio>

#include "formats/lzw.h"
#include "support/gif_test_support.h"

using namespace gif_test;

namespace {

struct Decoded {
    std::unique_ptr<CImageImpl> image;
    short result = 0;
    int badCodes = -1;
    Bytes pixels;
};

// Decodes `data` (minimum code size byte, then sub-blocks) into a width x height picture.
Decoded Decode(int width, int height, Bytes data, bool interlaced = false) {
    Decoded out;
    out.image = std::make_unique<CImageImpl>();
    out.image->Create(width, height, 8, -1);
    std::FILE* stream = fmemopen(data.data(), data.size(), "rb");
    EXPECT_NE(stream, nullptr);
    {
        auto reader = std::make_unique<CGifByteReader>(stream);
        CGifLineWriter lines(out.image.get(), interlaced);
        auto decoder = std::make_unique<CLzwDecoder>(*reader, lines);
        out.result = decoder->Decode(width, out.badCodes);
    }
    std::fclose(stream);
    out.pixels = Pixels(*out.image);
    return out;
}

Bytes Data(int minimumCodeSize, const std::vector<Code>& codes) {
    Bytes data = {static_cast<BYTE>(minimumCodeSize)};
    const Bytes blocks = SubBlocks(PackCodes(codes));
    data.insert(data.end(), blocks.begin(), blocks.end());
    return data;
}

// Minimum code size 2: clear 4, end 5, first string code 6, 3-bit codes up to string 7.
constexpr int kClear = 4;
constexpr int kEnd = 5;

}  // namespace

TEST(LzwDecoder, CodeEqualToNextFreeRepeatsThePreviousString) {
    // 1; 6 = (1)(1); 7 = (1 1)(1). After string 7 the width is 4 bits.
    const auto run = Decode(6, 1, Data(2, Codes({kClear, 1, 6, 7}, 3) + Codes({kEnd}, 4)));
    EXPECT_EQ(run.pixels, (Bytes{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(run.badCodes, 0);
    EXPECT_EQ(run.result, 0);
}

TEST(LzwDecoder, CodeAboveNextFreeIsReadAsNextFreeAndCounted) {
    // 2; then 7 is above the next free code 6: it reads as 6 = (2)(2), defines it and stands
    // for it from then on. 1 defines 7 = (2 2)(1); 4 bits from here: 7 defines 8 = (1)(2);
    // 6 defines 9 = (2 2 1)(2).
    const auto run = Decode(3, 3, Data(2, Codes({kClear, 2, 7, 1}, 3) + Codes({7, 6, kEnd}, 4)));
    EXPECT_EQ(run.pixels, (Bytes{2, 2, 2, 1, 2, 2, 1, 2, 2}));
    EXPECT_EQ(run.badCodes, 1);
}

TEST(LzwDecoder, UndefinedCodeRightAfterClearIsPixelZero) {
    const auto run = Decode(4, 1, Data(2, Codes({kClear, 3, kClear, 7, 6, kEnd}, 3)));
    EXPECT_EQ(run.pixels, (Bytes{3, 0, 0, 0}));
}

TEST(LzwDecoder, DataWithoutLeadingClearCode) {
    // The first code defines nothing, as after a clear code: 1; 2 defines 6 = (1 2); 6.
    const auto run = Decode(4, 1, Data(2, Codes({1, 2, 6}, 3) + Codes({kEnd}, 4)));
    EXPECT_EQ(run.pixels, (Bytes{1, 2, 1, 2}));
}

TEST(LzwDecoder, RepeatedClearCodes) {
    const auto run = Decode(3, 1, Data(2, Codes({kClear, kClear, 2, kClear, kClear, 3, 1, kEnd}, 3)));
    EXPECT_EQ(run.pixels, (Bytes{2, 3, 1}));
}

TEST(LzwDecoder, EndCodeRightAfterClearCode) {
    const auto run = Decode(3, 1, Data(2, Codes({kClear, 1, 2, kClear, kEnd}, 3)));
    EXPECT_EQ(run.pixels, (Bytes{1, 2, 0}));
}

TEST(LzwDecoder, DataEndingRightAfterClearCodeStoresNothingMore) {
    // Three pixels, a clear code (4 bits wide by then), and the data ends with the 16th bit:
    // the unfinished line is dropped and the end of the data is not taken for a pixel.
    const auto run = Decode(4, 1, Data(2, Codes({kClear, 1, 2, 3}, 3) + Codes({kClear}, 4)));
    EXPECT_EQ(run.pixels, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(run.result, 0);
}

TEST(LzwDecoder, CodeSizeByteOutOfRange) {
    for (int size : {0, 1, 10, 255}) {
        const auto run = Decode(2, 1, Bytes{static_cast<BYTE>(size), 1, 0xFF, 0});
        EXPECT_EQ(run.result, CLzwDecoder::kBadCodeSize) << size;
        EXPECT_EQ(run.pixels, (Bytes{0, 0}));
    }
    EXPECT_EQ(Decode(2, 1, Bytes{}).result, -1);  // no byte at all
}

TEST(LzwDecoder, TwelveBitCeilingAndFullTable) {
    // Pixels cycle 0..3. After the clear code the first pixel defines nothing and each of the
    // next 4090 defines one string (6..4095); the width reaches 12 bits at string 2047 and
    // stays there. Then string 4095 = (p4089 p4090) and 4094 = (p4088 p4089) are sent without
    // defining anything, one more pixel at 12 bits, a clear code, and pixel 2 at 3 bits.
    std::vector<Code> codes = {{kClear, 3}};
    Bytes expected;
    int nextFree = 6;
    for (int i = 0; i <= 4090; ++i) {
        int bits = 3;
        while (nextFree >= (1 << bits) && bits < 12) ++bits;
        codes.push_back({i % 4, bits});
        expected.push_back(static_cast<BYTE>(i % 4));
        if (i > 0) ++nextFree;
    }
    ASSERT_EQ(nextFree, 4096);
    codes = codes + std::vector<Code>{{4095, 12}, {4094, 12}, {1, 12}, {kClear, 12}, {2, 3}, {kEnd, 3}};
    for (int i : {4089, 4090, 4088, 4089}) expected.push_back(static_cast<BYTE>(i % 4));
    expected.push_back(1);
    expected.push_back(2);

    const auto run = Decode(static_cast<int>(expected.size()), 1, Data(2, codes));
    EXPECT_EQ(run.pixels, expected);
    EXPECT_EQ(run.badCodes, 0);
}

TEST(LzwDecoder, ReadCodeAcrossSubBlocks) {
    // Codes of 3 bits spread over sub-blocks of one byte each.
    const Bytes packed = PackCodes(Codes({kClear, 1, 2, 3, 0, 1, 2, 3, kEnd}, 3));
    Bytes data = SubBlocks(packed, 1);
    std::FILE* stream = fmemopen(data.data(), data.size(), "rb");
    ASSERT_NE(stream, nullptr);
    CImageImpl image;
    image.Create(1, 1, 8, -1);
    auto reader = std::make_unique<CGifByteReader>(stream);
    CGifLineWriter lines(&image, FALSE);
    auto decoder = std::make_unique<CLzwDecoder>(*reader, lines);
    decoder->Init(2);
    std::vector<int> read;
    for (int i = 0; i < 9; ++i) read.push_back(decoder->ReadCode());
    EXPECT_EQ(read, (std::vector<int>{kClear, 1, 2, 3, 0, 1, 2, 3, kEnd}));
    EXPECT_EQ(decoder->ReadCode(), 0);   // 27 bits used: the last byte's padding gives one more
    EXPECT_EQ(decoder->ReadCode(), -1);  // and 2 bits are too few for a code
    std::fclose(stream);
}

TEST(LzwDecoder, LongStringsAcrossRowsAndPasses) {
    // A run of one pixel gives strings of growing length (1, 2, 3, ...), many longer than a
    // row of 3 pixels; the same data interlaced lands in pass order.
    const int width = 3;
    const int height = 700;
    const Bytes pixels(static_cast<std::size_t>(width * height), 2);
    for (bool interlaced : {false, true}) {
        const auto run = Decode(width, height, Data(2, EncodeLzw(pixels, 2, true)), interlaced);
        EXPECT_EQ(run.pixels, pixels);
    }
}
