#include "platform/gdi/rle_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Bytes past a window that the decoder may write: runs and short literals are stored in
// whole 16-byte steps.
constexpr std::size_t kRowSlack = 32;

// The two pixel values of a 4-bit byte, high nibble first, for every byte.
constexpr auto kNibblePairs = [] {
    std::array<std::array<BYTE, 2>, 256> pairs{};
    for (int i = 0; i < 256; ++i) pairs[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i >> 4), static_cast<BYTE>(i & 0x0F)};
    return pairs;
}();

// The first 16 pixels of a run, for every code byte (4 bits: its nibbles in turn, high first).
template <bool kFourBits>
constexpr auto kRunPatterns = [] {
    std::array<std::array<BYTE, 16>, 256> runs{};
    for (int code = 0; code < 256; ++code)
        for (int i = 0; i < 16; ++i)
            runs[static_cast<std::size_t>(code)][static_cast<std::size_t>(i)] =
                static_cast<BYTE>(!kFourBits ? code : (i & 1) ? (code & 0x0F) : (code >> 4));
    return runs;
}();

// `n` pixels of a run at `at`; for 4 bits, `odd` when the first of them is the run's second
// pixel (the low nibble). Up to kRowSlack bytes past the run may be overwritten.
template <bool kFourBits>
void PutRun(BYTE* at, long long n, BYTE code, bool odd) {
    if (kFourBits && odd) code = static_cast<BYTE>((code << 4) | (code >> 4));
    const bool oneValue = !kFourBits || (code >> 4) == (code & 0x0F);
    const BYTE* pattern = kRunPatterns<kFourBits>[code].data();
    if (n > 16 && oneValue) {
        std::memset(at, pattern[0], static_cast<std::size_t>(n));
        return;
    }
    for (long long i = 0; i < n; i += 16) std::memcpy(at + i, pattern, 16);
}

// `n` literal pixels at `at`, starting at the literal's pixel `offset`; `literal` has `room`
// readable bytes. Up to kRowSlack bytes past them may be overwritten.
template <bool kFourBits>
void PutLiteral(BYTE* at, long long offset, long long n, const BYTE* literal, std::size_t room) {
    if constexpr (!kFourBits) {
        const BYTE* from = literal + offset;
        if (n <= 16 && room - static_cast<std::size_t>(offset) >= 16)
            std::memcpy(at, from, 16);
        else
            std::memcpy(at, from, static_cast<std::size_t>(n));
    } else {
        if (offset & 1) {  // starts on a low nibble
            *at++ = literal[offset / 2] & 0x0F;
            ++offset;
            --n;
        }
        const BYTE* from = literal + offset / 2;
        // An odd count writes one value past the last pixel, inside the slack.
        for (long long k = 0; 2 * k < n; ++k) std::memcpy(at + 2 * k, kNibblePairs[from[k]].data(), 2);
    }
}

// Enough data after a short code's two bytes for its literal bytes and a 16-byte load.
constexpr std::size_t kShortCodeRoom = 2 + 16;
// The same for any 8-bit literal, copied in 16-byte steps.
constexpr std::size_t kLiteralRoom = 2 + 256;

// A literal of at most 16 pixels from `literal` (16 bytes readable) as 16 bytes at `at`.
template <bool kFourBits>
void ShortLiteral(BYTE* at, const BYTE* literal) {
    if constexpr (!kFourBits) {
        std::memcpy(at, literal, 16);
    } else if constexpr (std::endian::native == std::endian::little) {
        // Each byte spread to a 16-bit lane holding its high nibble, then its low one.
        const auto spread = [](const BYTE* four) {
            std::uint32_t bytes = 0;
            std::memcpy(&bytes, four, 4);
            std::uint64_t lanes = bytes;
            lanes = (lanes | (lanes << 16)) & 0x0000FFFF0000FFFFull;
            lanes = (lanes | (lanes << 8)) & 0x00FF00FF00FF00FFull;
            return ((lanes >> 4) & 0x000F000F000F000Full) | ((lanes & 0x000F000F000F000Full) << 8);
        };
        const std::uint64_t head = spread(literal);
        const std::uint64_t tail = spread(literal + 4);
        std::memcpy(at, &head, 8);
        std::memcpy(at + 8, &tail, 8);
    } else {
        for (int i = 0; i < 8; ++i) std::memcpy(at + 2 * i, kNibblePairs[literal[i]].data(), 2);
    }
}

// The escapes: a code of count 0 followed by one of these.
constexpr BYTE kEndOfLine = 0;
constexpr BYTE kEndOfBitmap = 1;
constexpr BYTE kDelta = 2;  // two more bytes: columns right, rows up

// A run's or a literal's pixels as RleDecoder::StorePixels places them: Put(at, offset, n)
// writes n of them at `at`, from the code's pixel `offset` on.
template <bool kFourBits>
struct RunPixels {
    BYTE code;
    void Put(BYTE* at, long long offset, long long n) const { PutRun<kFourBits>(at, n, code, (offset & 1) != 0); }
};

template <bool kFourBits>
struct LiteralPixels {
    const BYTE* literal;  // the literal's first byte
    std::size_t room;     // readable bytes from there
    void Put(BYTE* at, long long offset, long long n) const { PutLiteral<kFourBits>(at, offset, n, literal, room); }
};

// A literal of `count` pixels starting at source column `x`, its bytes padded to a 16-bit
// boundary, with `left` bytes of data from its first one: where its pixels stop (cut at the
// row's end or where the data ends), its padded length, and whether all of it is there.
struct LiteralExtent {
    long long end;
    std::size_t padded;
    bool whole;
};

template <bool kFourBits>
LiteralExtent MeasureLiteral(BYTE count, std::size_t left, long long x, long long width) {
    const std::size_t bytes = kFourBits ? (count + 1u) / 2 : count;
    const std::size_t padded = (bytes + 1) & ~std::size_t{1};
    const std::size_t present = kFourBits ? std::min<std::size_t>(count, 2 * left) : std::min<std::size_t>(count, left);
    return {std::min<long long>(x + static_cast<long long>(present), width), padded, present == count && left >= padded};
}

}  // namespace

// The row being read. Held in a local while the row is read, not in members: the byte stores
// may alias anything, and members would be reloaded after each of them.
struct RleDecoder::RowCursor {
    const BYTE* data;
    std::size_t size;
    long long width;
    std::size_t position;  // of the next code
    long long x;           // source column of the next pixel
    long long segment;     // where the pixels set without a gap began
    long long rowEnd;      // where they stop when the row ends
    // The window being written: pixel x lands at values[x - low] when low <= x < high.
    long long low;
    long long high;
    BYTE* values;
};

// What a code leaves of the row.
enum class RleDecoder::RowEnd {
    Open,      // the row goes on with the next code
    Next,      // the row is done: end of line, or a delta that moves up
    Finished,  // nothing more is read: end of bitmap, or the data ends
};

RleDecoder::RleDecoder(const DibSource& source, const int* columns, std::size_t count)
    : m_data(source.bits),
      m_size(source.bitsAvailable),
      m_width(source.width),
      m_height(source.height),
      m_fourBits(source.layout == DibLayout::Rle4),
      m_columns(columns),
      m_contiguous(true) {
    for (std::size_t i = 1; i < count && m_contiguous; ++i) m_contiguous = columns[i] == columns[i - 1] + 1;
    // Greedy windows: each starts at a wanted column and reaches as far as the row allows.
    const long long reach = std::max(static_cast<long long>(count), kWindow);
    long long widest = 0;
    for (std::size_t first = 0; first < count;) {
        const long long low = columns[first];
        const std::size_t last = static_cast<std::size_t>(
            std::lower_bound(columns + first, columns + count, low + reach, [](int c, long long v) { return c < v; }) -
            columns);
        const long long high = static_cast<long long>(columns[last - 1]) + 1;
        m_windows.push_back({low, high, first, last});
        widest = std::max(widest, high - low);
        first = last;
    }
    m_values.resize(static_cast<std::size_t>(widest) + kRowSlack);
}

void RleDecoder::DecodeRow(long long row, RleRowSink& sink) {
    if (m_windows.empty()) return;
    while (!m_finished && m_row < row) {
        if (m_fourBits)
            SkipRow<true>();
        else
            SkipRow<false>();
    }
    if (m_finished || m_row != row) return;
    if (m_fourBits)
        StoreRow<true>(sink);
    else
        StoreRow<false>(sink);
}

RleDecoder::RowCursor RleDecoder::StartRow() {
    return {m_data, m_size, m_width, m_position, m_x, m_x, m_x, 0, 0, m_values.data()};
}

RleDecoder::RowEnd RleDecoder::FirstRowEnd() const { return m_row < m_height ? RowEnd::Open : RowEnd::Finished; }

void RleDecoder::EndRow(RowCursor& row, RowEnd end) {
    if (end == RowEnd::Finished) row.rowEnd = row.x;
    m_position = row.position;
    m_x = row.x;
    m_finished = end == RowEnd::Finished;
}

template <bool kFourBits>
void RleDecoder::SkipRow() {
    RowCursor row = StartRow();
    RowEnd end = FirstRowEnd();
    while (end == RowEnd::Open) {
        if (row.size - row.position < 2) {
            end = RowEnd::Finished;
            break;
        }
        const BYTE count = row.data[row.position];
        const BYTE code = row.data[row.position + 1];
        row.position += 2;
        if (count > 0) {
            row.x = std::min<long long>(row.x + count, row.width);
        } else if (code <= kDelta) {
            end = Escape(row, code);
        } else {
            const LiteralExtent literal = MeasureLiteral<kFourBits>(code, row.size - row.position, row.x, row.width);
            row.x = literal.end;
            if (literal.whole)
                row.position += literal.padded;
            else
                end = RowEnd::Finished;
        }
    }
    EndRow(row, end);
}

template <bool kFourBits>
void RleDecoder::StoreRow(RleRowSink& sink) {
    RowCursor row = StartRow();
    m_window = 0;
    m_spans.clear();
    EnterWindow(row);
    RowEnd end = FirstRowEnd();
    while (end == RowEnd::Open) {
        StoreShortCodes<kFourBits>(row);
        end = StoreCode<kFourBits>(row, sink);
    }
    EndRow(row, end);
    CloseSegment(row.segment, row.rowEnd);
    if (m_window < m_windows.size()) Flush(sink);
}

void RleDecoder::EnterWindow(RowCursor& row) const {
    const bool any = m_window < m_windows.size();
    row.low = any ? m_windows[m_window].low : std::numeric_limits<long long>::max();
    row.high = any ? m_windows[m_window].high : row.low;
}

// Codes wholly inside the window, while the data goes on for a while: runs of at most 16
// pixels and 4-bit literals of at most 16 stored as 16 bytes, 8-bit literals in 16-byte steps,
// with none of StoreCode's checks. Stops at the first code that needs them.
template <bool kFourBits>
[[gnu::always_inline]] inline void RleDecoder::StoreShortCodes(RowCursor& row) {
    if (row.x < row.low || row.size < kShortCodeRoom) return;
    const BYTE* const data = row.data;
    const std::size_t size = row.size;
    BYTE* const values = row.values;
    const long long room = std::min(row.width, row.high) - row.low;
    const std::size_t last = size - kShortCodeRoom;
    std::size_t position = row.position;
    long long at = row.x - row.low;  // the window index of x
    while (position <= last) {
        const BYTE count = data[position];
        const BYTE code = data[position + 1];
        if (count != 0) {
            if ((count > 16) | (at + count > room)) break;
            std::memcpy(values + at, kRunPatterns<kFourBits>[code].data(), 16);
            at += count;
            position += 2;
            continue;
        }
        if ((code <= kDelta) | (at + code > room)) break;
        if (code <= 16) {
            ShortLiteral<kFourBits>(values + at, data + position + 2);
        } else if (!kFourBits && size - position >= kLiteralRoom) {
            for (int i = 0; i < code; i += 16) std::memcpy(values + at + i, data + position + 2 + i, 16);
        } else {
            break;
        }
        at += code;
        const std::size_t bytes = kFourBits ? (code + 1u) / 2 : code;
        position += 2 + ((bytes + 1) & ~std::size_t{1});
    }
    row.position = position;
    row.x = at + row.low;
}

// One code of any kind, with every check: runs and literals cut at the row's end or where the
// data ends, pixels that cross windows, and the escapes.
template <bool kFourBits>
[[gnu::always_inline]] inline RleDecoder::RowEnd RleDecoder::StoreCode(RowCursor& row, RleRowSink& sink) {
    if (row.size - row.position < 2) return RowEnd::Finished;
    const BYTE count = row.data[row.position];
    const BYTE code = row.data[row.position + 1];
    row.position += 2;
    if (count > 0) {  // a run of one byte (two alternating nibbles for 4 bits)
        StorePixels(row, std::min<long long>(row.x + count, row.width), RunPixels<kFourBits>{code}, sink);
        return RowEnd::Open;
    }
    if (code <= kDelta) {
        if (code == kDelta) {  // the columns a delta passes keep their pixels: the segment ends here
            CloseSegment(row.segment, row.x);
            row.segment = row.x;
        }
        return Escape(row, code);
    }
    const std::size_t left = row.size - row.position;
    const LiteralExtent literal = MeasureLiteral<kFourBits>(code, left, row.x, row.width);
    StorePixels(row, literal.end, LiteralPixels<kFourBits>{row.data + row.position, left}, sink);
    if (!literal.whole) return RowEnd::Finished;
    row.position += literal.padded;
    return RowEnd::Open;
}

// Pixels from the cursor to `end`, of one code; the cursor moves past them.
template <class Pixels>
[[gnu::always_inline]] inline void RleDecoder::StorePixels(RowCursor& row, long long end, const Pixels& pixels,
                                                          RleRowSink& sink) {
    if (row.x >= row.low && end <= row.high) [[likely]]
        pixels.Put(row.values + (row.x - row.low), 0, end - row.x);
    else
        StoreAcrossWindows(row, end, pixels, sink);
    row.x = end;
}

// Pixels from the cursor to `end` that do not lie in the current window: the part inside each
// window they reach is written; the windows they pass are complete and handed over.
template <class Pixels>
void RleDecoder::StoreAcrossWindows(RowCursor& row, long long end, const Pixels& pixels, RleRowSink& sink) {
    const long long start = row.x;
    while (m_window < m_windows.size()) {
        const long long from = std::max(start, row.low);
        const long long to = std::min(end, row.high);
        if (from < to) pixels.Put(row.values + (from - row.low), from - start, to - from);
        if (end <= row.high) break;
        CloseSegment(row.segment, row.high);
        Flush(sink);
        ++m_window;
        EnterWindow(row);
    }
}

// End of line, end of bitmap or delta.
RleDecoder::RowEnd RleDecoder::Escape(RowCursor& row, BYTE code) {
    if (code == kEndOfLine) {
        row.rowEnd = row.x;
        row.x = 0;
        ++m_row;
        return RowEnd::Next;
    }
    if (code == kEndOfBitmap) return RowEnd::Finished;
    if (row.size - row.position < 2) return RowEnd::Finished;
    const BYTE right = row.data[row.position];
    const BYTE up = row.data[row.position + 1];
    row.position += 2;
    row.x = std::min<long long>(row.x + right, row.width);
    row.segment = row.x;
    if (up == 0) return RowEnd::Open;
    row.rowEnd = row.x;
    m_row += up;
    return RowEnd::Next;
}

void RleDecoder::CloseSegment(long long from, long long to) {
    if (m_window >= m_windows.size()) return;
    const Window& window = m_windows[m_window];
    from = std::max(from, window.low);
    to = std::min(to, window.high);
    if (from >= to) return;
    std::size_t first = 0;
    std::size_t last = 0;
    if (m_contiguous) {
        first = static_cast<std::size_t>(from - window.low);
        last = static_cast<std::size_t>(to - window.low);
    } else {
        const auto below = [](int c, long long v) { return c < v; };
        const int* begin = m_columns + window.first;
        const int* end = m_columns + window.last;
        first = static_cast<std::size_t>(std::lower_bound(begin, end, from, below) - m_columns);
        last = static_cast<std::size_t>(std::lower_bound(begin, end, to, below) - m_columns);
        if (first >= last) return;
    }
    if (!m_spans.empty() && m_spans.back().end == first)
        m_spans.back().end = last;
    else
        m_spans.push_back({first, last});
}

void RleDecoder::Flush(RleRowSink& sink) {
    if (!m_spans.empty()) sink.Draw(m_values.data(), m_windows[m_window].low, m_spans);
    m_spans.clear();
}
