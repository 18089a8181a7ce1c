// Reading a packed DIB for drawing: header, colour table, colour masks and pixel rows, each
// read only within the memory block that holds it.
//
// Policy for what the header and the block do not cover:
// - The BITMAPINFO and the pixels must each lie in a live memory block; otherwise nothing is
//   drawn. The header must be at least 40 bytes (biSize >= 40) and lie wholly in its block.
// - Supported: 1, 4 and 8 bits with BI_RGB; 8 bits with BI_RLE8; 4 bits with BI_RLE4; 16 and 32
//   bits with BI_RGB (16 bits is 5-5-5) or BI_BITFIELDS (the three masks at offset 40, each
//   contiguous; an empty mask gives 0 for that channel); 24 bits with BI_RGB. Anything else
//   draws nothing.
// - Negative heights (top-down DIBs) and widths or heights of 0 draw nothing: the program makes
//   none, and bottom-up is the only order the source coordinates are defined for here.
// - A pixel value beyond the colour table (or beyond the part of it inside the block) draws
//   black; so does a DIB_PAL_COLORS entry beyond the selected palette.
// - Pixel rows: a row, or the tail of a row, outside the pixels' block is not drawn (the
//   destination keeps its pixels there). RLE data stops at the end of its block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/gdi.h"

enum class DibLayout {
    Indexed1,
    Indexed4,
    Indexed8,
    Rle4,
    Rle8,
    Masked16,  // 16 bits through three channel masks (BI_RGB is 5-5-5)
    Rgb24,
    Rgb32,     // BI_RGB: blue, green, red, unused
    Masked32,  // BI_BITFIELDS with masks other than 8-8-8 at 16, 8, 0
};

// One colour channel of a masked pixel, widened to 8 bits as round(v * 255 / max).
class ColourChannel {
public:
    // False when the mask is not one contiguous run of bits.
    bool Init(DWORD mask);
    std::uint32_t Expand(DWORD pixel) const {
        const DWORD value = (pixel & m_mask) >> m_shift;
        if (!m_table.empty()) return m_table[value];
        return m_max == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{value} * 255 + m_max / 2) / m_max);
    }

private:
    DWORD m_mask = 0;
    int m_shift = 0;
    DWORD m_max = 0;
    std::vector<BYTE> m_table;  // every value when the channel has at most 16 bits
};

struct DibSource {
    DibLayout layout = DibLayout::Indexed8;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::size_t rowBytes = 0;
    const BYTE* bits = nullptr;
    std::size_t bitsAvailable = 0;  // bytes from `bits` to the end of their block
    // Memory rows [firstRow, firstRow + rowCount) are present; `bits` is row firstRow.
    long long firstRow = 0;
    long long rowCount = 0;
    // Indexed layouts: pixel value -> 0xFFRRGGBB.
    std::array<std::uint32_t, 256> colours{};
    // Masked layouts.
    ColourChannel red;
    ColourChannel green;
    ColourChannel blue;

    bool IsIndexed() const { return layout <= DibLayout::Rle8; }
    bool IsRle() const { return layout == DibLayout::Rle4 || layout == DibLayout::Rle8; }
    // Start of memory row `row`, or null when the row is not present.
    const BYTE* Row(long long row) const;
    // How many leading pixels of memory row `row` lie wholly inside the block (0 when none).
    int PixelsInRow(long long row) const;
};

// Reads the DIB's description; nothing when it cannot be drawn (see the policy above and
// in gdi.h).
// `palette` serves DIB_PAL_COLORS. Rows [firstRow, firstRow + rowCount) are the ones `bits`
// holds, `bits` pointing at row firstRow (uncompressed DIBs only).
std::optional<DibSource> OpenDibSource(const BITMAPINFO* info, const void* bits, UINT usage,
                                       const PaletteObject& palette, long long firstRow = 0,
                                       long long rowCount = -1);
