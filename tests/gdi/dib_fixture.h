// Hand-made DIBs in memory blocks for the drawing tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"

// 0xFFRRGGBB, as the surface holds it.
constexpr std::uint32_t Px(int r, int g, int b) {
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

struct Rgb {
    int r, g, b;
};

// A colour table in RGB form (blue, green, red, 0 per entry).
inline std::vector<BYTE> RgbTable(std::initializer_list<Rgb> colours) {
    std::vector<BYTE> table;
    for (const Rgb& c : colours) {
        table.push_back(static_cast<BYTE>(c.b));
        table.push_back(static_cast<BYTE>(c.g));
        table.push_back(static_cast<BYTE>(c.r));
        table.push_back(0);
    }
    return table;
}

// Three 32-bit little-endian colour masks, as BI_BITFIELDS wants them after the header.
inline std::vector<BYTE> Masks(DWORD red, DWORD green, DWORD blue) {
    std::vector<BYTE> bytes;
    for (DWORD mask : {red, green, blue})
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(mask >> (8 * i)));
    return bytes;
}

// One DIB in one memory block: the 40-byte header, then `table`, then `pixels`. A block cut
// shorter than that (`blockBytes`) models a header that promises more than the block holds.
class BlockDib {
public:
    BlockDib(int width, int height, int bitsPerPixel, DWORD compression, const std::vector<BYTE>& table,
             const std::vector<BYTE>& pixels, DWORD colorsUsed = 0,
             std::size_t blockBytes = std::numeric_limits<std::size_t>::max()) {
        std::vector<BYTE> whole(sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitsPerPixel);
        header.biCompression = compression;
        header.biSizeImage = static_cast<DWORD>(pixels.size());
        header.biClrUsed = colorsUsed;
        std::memcpy(whole.data(), &header, sizeof header);
        whole.insert(whole.end(), table.begin(), table.end());
        whole.insert(whole.end(), pixels.begin(), pixels.end());
        const std::size_t size = blockBytes < whole.size() ? blockBytes : whole.size();
        block_ = GlobalAlloc(GMEM_ZEROINIT, size);
        data_ = static_cast<BYTE*>(GlobalLock(block_));
        std::memcpy(data_, whole.data(), size);
        bitsOffset_ = sizeof(BITMAPINFOHEADER) + table.size();
    }
    BlockDib(const BlockDib&) = delete;
    BlockDib& operator=(const BlockDib&) = delete;
    ~BlockDib() { GlobalFree(block_); }

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(data_); }
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(data_); }
    BYTE* Bits() const { return data_ + bitsOffset_; }

private:
    HGLOBAL block_ = nullptr;
    BYTE* data_ = nullptr;
    std::size_t bitsOffset_ = 0;
};
