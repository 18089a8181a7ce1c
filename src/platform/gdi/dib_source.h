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
class ColorChannel {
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
    std::array<std::uint32_t, 256> colors{};
    // Masked layouts.
    ColorChannel red;
    ColorChannel green;
    ColorChannel blue;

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

// Wanted columns [begin, end) (indices into the decoder's column list) that the codes of a
// row set; the others keep what the destination had.
struct RleSpan {
    std::size_t begin;
    std::size_t end;
};

// Where a decoded row goes: one call per window of the row (see RleDecoder), in order.
// values[x - low] is the pixel value of source column x for every wanted column in `spans`;
// bytes outside the spans mean nothing.
class RleRowSink {
public:
    virtual void Draw(const BYTE* values, long long low, const std::vector<RleSpan>& spans) = 0;

protected:
    ~RleRowSink() = default;
};

// Streams BI_RLE8 or BI_RLE4 data one memory row at a time, bottom row first. A row is written
// into a row of pixel values, one byte each, covering a window of source columns: runs as byte
// fills, literals as copies (4 bits: nibble pairs). One window holds every wanted column when
// they span at most max(count, kWindow) source columns (always for a 1:1 draw); otherwise the
// wanted columns are cut into windows of that reach, handed over one after the other in the
// same pass. Work and memory thus follow the pixels drawn, never the picture's width. Runs that
// overrun a row are cut at its end; codes beyond the last row, after the end-of-bitmap code
// or past the end of the block are not read.
class RleDecoder {
public:
    // `columns` (never decreasing, `count` of them) are the source columns wanted.
    RleDecoder(const DibSource& source, const int* columns, std::size_t count);
    static constexpr long long kWindow = 1 << 16;
    // Decodes memory row `row` and hands its windows to `sink`; a window (or a row) whose
    // codes set no wanted column is not handed over. Rows must be asked for in increasing
    // order.
    void DecodeRow(long long row, RleRowSink& sink);

private:
    struct Window {
        long long low;          // source column of values[0]
        long long high;         // one past the window's last source column
        std::size_t first;      // wanted columns [first, last) lie inside
        std::size_t last;
    };
    // Reads the codes of the current row; with kStore, writes and hands over its windows.
    template <bool kFourBits, bool kStore>
    void DecodeCurrentRow(RleRowSink* sink);
    // Wanted columns among source columns [from, to) of the current window, as a span.
    void CloseSegment(long long from, long long to);
    void Flush(RleRowSink& sink);

    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    int m_width;
    long long m_height;
    bool m_fourBits;
    const int* m_columns;
    bool m_contiguous;  // m_columns[i] == m_columns[0] + i
    std::vector<Window> m_windows;
    std::size_t m_window = 0;  // the window being written in the current row
    std::vector<BYTE> m_values;
    std::vector<RleSpan> m_spans;
    long long m_row = 0;
    long long m_x = 0;
    bool m_finished = false;
};
