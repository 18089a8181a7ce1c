// Decoding BI_RLE8 and BI_RLE4 pixel data row by row, for drawing (the policy for what the data
// does not cover is in dib_source.h).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/dib_source.h"
#include "platform/gdi/gdi.h"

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
    struct RowCursor;
    enum class RowEnd;

    // Reads the codes of the current row, setting no pixel: a row the draw does not show.
    template <bool kFourBits>
    void SkipRow();
    // Reads the codes of the current row, writes its pixels and hands its windows to `sink`.
    template <bool kFourBits>
    void StoreRow(RleRowSink& sink);

    // The steps of a row, in the order the codes meet them.
    RowCursor StartRow();
    RowEnd FirstRowEnd() const;
    void EnterWindow(RowCursor& row) const;
    template <bool kFourBits>
    static void StoreShortCodes(RowCursor& row);
    template <bool kFourBits>
    RowEnd StoreCode(RowCursor& row, RleRowSink& sink);
    template <class Pixels>
    void StorePixels(RowCursor& row, long long end, const Pixels& pixels, RleRowSink& sink);
    template <class Pixels>
    void StoreAcrossWindows(RowCursor& row, long long end, const Pixels& pixels, RleRowSink& sink);
    RowEnd Escape(RowCursor& row, BYTE code);
    void EndRow(RowCursor& row, RowEnd end);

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
