// Reading one pixel of a DIB row, per layout: the drawing calls share these.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/gdi/dib_source.h"

// Pixel fetchers: an index for the indexed layouts, 0xFFRRGGBB for the others.
struct Fetch1 {
    // The leftmost pixel sits in the top bit: x = 10 reads byte 1 and shifts it right by 7 - 2 =
    // 5.
    std::uint32_t operator()(const BYTE* line, int x) const { return (line[x >> 3] >> (7 - (x & 7))) & 1u; }
};
struct Fetch4 {
    // An even x takes the high half of the byte and an odd x the low half, so x = 5 reads the low
    // half of byte 2.
    std::uint32_t operator()(const BYTE* line, int x) const { return (line[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0Fu; }
};
struct Fetch8 {
    std::uint32_t operator()(const BYTE* line, int x) const { return line[x]; }
};
struct FetchMasked16 {
    // Borrowed, so the DibSource must outlive the fetcher; its channels are consulted for each
    // pixel.
    const DibSource* source;
    std::uint32_t operator()(const BYTE* line, int x) const {
        const BYTE* p = line + 2 * static_cast<std::size_t>(x);
        // Built byte by byte, low byte first, so the result depends neither on the host's byte
        // order nor on the row's alignment.
        const DWORD pixel = p[0] | (static_cast<DWORD>(p[1]) << 8);
        return 0xFF000000u | (source->red.Expand(pixel) << 16) | (source->green.Expand(pixel) << 8) |
               source->blue.Expand(pixel);
    }
};
struct Fetch24 {
    std::uint32_t operator()(const BYTE* line, int x) const {
        const BYTE* p = line + 3 * static_cast<std::size_t>(x);
        return 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
    }
    // Loads bytes 3x to 3x + 3, one more than the pixel has, so the caller must know that the
    // extra byte lies in the block. With 6 bytes left in the block only x = 0 qualifies; x = 1 has
    // to go through operator().
    std::uint32_t Wide(const BYTE* line, int x) const {
        std::uint32_t v;
        std::memcpy(&v, line + 3 * static_cast<std::size_t>(x), 4);
        // The fourth byte loaded is not part of this pixel, so it is masked off and replaced by
        // 0xFF.
        if constexpr (std::endian::native == std::endian::little)
            return 0xFF000000u | (v & 0x00FFFFFFu);
        else
            return (*this)(line, x);
    }
};
struct Fetch32 {
    std::uint32_t operator()(const BYTE* line, int x) const {
        const BYTE* p = line + 4 * static_cast<std::size_t>(x);
        if constexpr (std::endian::native == std::endian::little) {
            std::uint32_t v;
            std::memcpy(&v, p, 4);  // blue, green, red, unused
            return 0xFF000000u | (v & 0x00FFFFFFu);
        } else {
            return 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        }
    }
};
struct FetchMasked32 {
    const DibSource* source;
    std::uint32_t operator()(const BYTE* line, int x) const {
        const BYTE* p = line + 4 * static_cast<std::size_t>(x);
        // Unlike in Fetch32 the fourth byte counts here, since a channel mask may cover it.
        const DWORD pixel = p[0] | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
                            (static_cast<DWORD>(p[3]) << 24);
        return 0xFF000000u | (source->red.Expand(pixel) << 16) | (source->green.Expand(pixel) << 8) |
               source->blue.Expand(pixel);
    }
};
