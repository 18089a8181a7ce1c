// Helpers of the tests that build GIF files: picture rows, palette entries, and a small
// independent LZW encoder with a code packer for building image data.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/gif.h"
#include "platform/gdi/gdi.h"
#include "platform/types.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace gif_test {

using Bytes = std::vector<BYTE>;

// A folder of its own for every test, and files read back whole.
using ::ReadWholeFile;
using ::TempFolder;

// Picture line y (0 = top) of an 8-bit image, `width` bytes.
inline Bytes Line(const CImageImpl& image, int y) {
    const BYTE* row = image.GetBits() + static_cast<std::size_t>(image.GetRowBytes()) * (image.GetHeight() - 1 - y);
    return Bytes(row, row + image.GetWidth());
}

// All pixels top-down, row after row.
inline Bytes Pixels(const CImageImpl& image) {
    Bytes all;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const Bytes line = Line(image, y);
        all.insert(all.end(), line.begin(), line.end());
    }
    return all;
}

inline std::vector<PALETTEENTRY> PaletteEntries(const CImageImpl& image) {
    std::vector<PALETTEENTRY> entries;
    if (!image.GetPalette()) return entries;
    HPALETTE handle = image.GetPalette()->GetHandle();
    entries.resize(GetPaletteEntries(handle, 0, 0, nullptr));
    GetPaletteEntries(handle, 0, static_cast<UINT>(entries.size()), entries.data());
    return entries;
}

struct Code {
    int value;
    int bits;
};

// Packs codes least significant bit first.
inline Bytes PackCodes(const std::vector<Code>& codes) {
    Bytes out;
    std::uint32_t buffer = 0;
    int count = 0;
    for (const Code& code : codes) {
        buffer |= static_cast<std::uint32_t>(code.value) << count;
        count += code.bits;
        while (count >= 8) {
            out.push_back(static_cast<BYTE>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    if (count > 0) out.push_back(static_cast<BYTE>(buffer));
    return out;
}

// Codes of one width each.
inline std::vector<Code> Codes(std::initializer_list<int> values, int bits) {
    std::vector<Code> codes;
    for (int value : values) codes.push_back({value, bits});
    return codes;
}

inline std::vector<Code> operator+(std::vector<Code> a, const std::vector<Code>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Data sub-blocks of at most `chunk` bytes, then the empty one that ends them.
inline Bytes SubBlocks(const Bytes& data, std::size_t chunk = 255) {
    Bytes out;
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        const std::size_t length = std::min(chunk, data.size() - at);
        out.push_back(static_cast<BYTE>(length));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);
    return out;
}

// A plain LZW encoder as GIF defines it: clear code first, codes one bit wider than the
// minimum code size, one bit more each time the decoder's next free code reaches the power of
// two, at most 12 bits. When the table is full it either sends a clear code or goes on
// without adding strings.
inline std::vector<Code> EncodeLzw(const Bytes& pixels, int minimumCodeSize, bool clearWhenFull) {
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    std::map<std::pair<int, int>, int> table;
    int nextCode = clearCode + 2;
    int sentSinceClear = 0;
    std::vector<Code> codes;
    auto send = [&](int value) {
        // The decoder adds a string for every code after the first one since the clear code.
        const int decoderNext = std::min(clearCode + 2 + std::max(sentSinceClear - 1, 0), 4096);
        int bits = minimumCodeSize + 1;
        while (bits < 12 && decoderNext >= (1 << bits)) ++bits;
        codes.push_back({value, bits});
        ++sentSinceClear;
    };
    send(clearCode);
    sentSinceClear = 0;
    int prefix = -1;
    for (BYTE pixel : pixels) {
        if (prefix < 0) {
            prefix = pixel;
            continue;
        }
        const auto found = table.find({prefix, pixel});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        send(prefix);
        if (nextCode < 4096) table[{prefix, pixel}] = nextCode++;
        if (nextCode == 4096 && clearWhenFull) {
            send(clearCode);
            table.clear();
            nextCode = clearCode + 2;
            sentSinceClear = 0;
        }
        prefix = pixel;
    }
    if (prefix >= 0) send(prefix);
    send(endCode);
    return codes;
}

// A whole GIF file: screen of the image's size with a global table of 2^(minimum code size)
// grey entries, optional graphic control extension, one image, trailer.
struct GifParts {
    int width = 1;
    int height = 1;
    int minimumCodeSize = 2;
    bool interlaced = false;
    int transparentIndex = -1;
    Bytes imageData;  // sub-blocks
};

inline Bytes BuildGif(const GifParts& parts) {
    const int tableBits = std::clamp(parts.minimumCodeSize, 1, 8);
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&](int value) {
        out.push_back(static_cast<BYTE>(value & 0xFF));
        out.push_back(static_cast<BYTE>(value >> 8));
    };
    put16(parts.width);
    put16(parts.height);
    out.push_back(static_cast<BYTE>(0x80 | (tableBits - 1)));
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < (1 << tableBits); ++i)
        for (int c = 0; c < 3; ++c) out.push_back(static_cast<BYTE>(i));
    if (parts.transparentIndex >= 0)
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<BYTE>(parts.transparentIndex), 0});
    out.push_back(0x2C);
    put16(0);
    put16(0);
    put16(parts.width);
    put16(parts.height);
    out.push_back(parts.interlaced ? 0x40 : 0x00);
    out.push_back(static_cast<BYTE>(parts.minimumCodeSize));
    out.insert(out.end(), parts.imageData.begin(), parts.imageData.end());
    out.push_back(0x3B);
    return out;
}

// Picture lines in the order an interlaced file sends them.
inline std::vector<int> InterlaceOrder(int height) {
    std::vector<int> order;
    const int first[4] = {0, 4, 2, 1};
    const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int line = first[pass]; line < height; line += step[pass]) order.push_back(line);
    return order;
}

inline std::unique_ptr<CGifImpl> ReadGif(const std::string& path, BOOL* result = nullptr) {
    auto image = std::make_unique<CGifImpl>(path);
    const BOOL read = image->Read("");
    if (result) *result = read;
    return image;
}

}  // namespace gif_test
