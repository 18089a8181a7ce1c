#include "platform/gdi/dib_source.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/gdi/device_context.h"
#include "platform/kernel/memory.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

DWORD ReadDword(const BYTE* at) {
    return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) | (static_cast<DWORD>(at[2]) << 16) |
           (static_cast<DWORD>(at[3]) << 24);
}

// Pixel value -> colour for the indexed layouts. Only the part of the colour table inside the
// header's block is read; values beyond it stay black.
void FillColors(DibSource& source, const BYTE* table, std::size_t tableRoom, DWORD count, UINT usage,
                const PaletteObject& palette) {
    source.colors.fill(kBlack);
    const std::size_t entryBytes = usage == DIB_PAL_COLORS ? 2 : 4;
    const std::size_t entries = std::min<std::size_t>({count, source.colors.size(), tableRoom / entryBytes});
    for (std::size_t i = 0; i < entries; ++i) {
        const BYTE* entry = table + i * entryBytes;
        if (usage == DIB_PAL_COLORS) {
            const std::size_t index = static_cast<std::size_t>(entry[0]) | (static_cast<std::size_t>(entry[1]) << 8);
            if (index >= palette.entries.size()) continue;
            const PALETTEENTRY& color = palette.entries[index];
            source.colors[i] = ToSurfacePixel(RGB(color.peRed, color.peGreen, color.peBlue));
        } else {
            source.colors[i] = ToSurfacePixel(RGB(entry[2], entry[1], entry[0]));
        }
    }
}

}  // namespace

bool ColorChannel::Init(DWORD mask) {
    m_mask = mask;
    m_shift = 0;
    m_max = 0;
    m_table.clear();
    if (mask == 0) return true;
    m_shift = std::countr_zero(mask);
    m_max = mask >> m_shift;
    if ((m_max & (m_max + 1)) != 0) return false;  // holes in the mask
    if (m_max <= 0xFFFF) {
        m_table.resize(static_cast<std::size_t>(m_max) + 1);
        for (DWORD v = 0; v <= m_max; ++v)
            m_table[v] = static_cast<BYTE>((std::uint64_t{v} * 255 + m_max / 2) / m_max);
    }
    return true;
}

const BYTE* DibSource::Row(long long row) const {
    if (row < 0 || row >= height || row < firstRow || row - firstRow >= rowCount) return nullptr;
    const auto offset = static_cast<std::size_t>(row - firstRow) * rowBytes;
    if (offset >= bitsAvailable) return nullptr;
    return bits + offset;
}

int DibSource::PixelsInRow(long long row) const {
    if (!Row(row)) return 0;
    const std::size_t left = bitsAvailable - static_cast<std::size_t>(row - firstRow) * rowBytes;
    if (left >= rowBytes) return width;
    const std::size_t pixels = left * 8 / static_cast<std::size_t>(bitsPerPixel);
    return pixels < static_cast<std::size_t>(width) ? static_cast<int>(pixels) : width;
}

std::optional<DibSource> OpenDibSource(const BITMAPINFO* info, const void* bits, UINT usage,
                                       const PaletteObject& palette, long long firstRow, long long rowCount) {
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return std::nullopt;
    const auto headerRoom = BlockBytesFrom(info);
    const auto bitsRoom = BlockBytesFrom(bits);
    if (!headerRoom || *headerRoom < sizeof(BITMAPINFOHEADER) || !bitsRoom) return std::nullopt;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > *headerRoom) return std::nullopt;
    if (header.biWidth <= 0 || header.biHeight <= 0) return std::nullopt;

    DibSource source;
    source.width = header.biWidth;
    source.height = header.biHeight;
    source.bitsPerPixel = header.biBitCount;
    source.bits = static_cast<const BYTE*>(bits);
    source.bitsAvailable = *bitsRoom;

    const auto* base = reinterpret_cast<const BYTE*>(info);
    const WORD depth = header.biBitCount;
    switch (header.biCompression) {
        case BI_RGB:
            switch (depth) {
                case 1: source.layout = DibLayout::Indexed1; break;
                case 4: source.layout = DibLayout::Indexed4; break;
                case 8: source.layout = DibLayout::Indexed8; break;
                case 16:
                    source.layout = DibLayout::Masked16;
                    source.red.Init(0x7C00);
                    source.green.Init(0x03E0);
                    source.blue.Init(0x001F);
                    break;
                case 24: source.layout = DibLayout::Rgb24; break;
                case 32: source.layout = DibLayout::Rgb32; break;
                default: return std::nullopt;
            }
            break;
        case BI_RLE8:
            if (depth != 8) return std::nullopt;
            source.layout = DibLayout::Rle8;
            break;
        case BI_RLE4:
            if (depth != 4) return std::nullopt;
            source.layout = DibLayout::Rle4;
            break;
        case BI_BITFIELDS: {
            if (depth != 16 && depth != 32) return std::nullopt;
            // The masks sit right after the 40-byte header (inside the larger headers).
            if (*headerRoom < sizeof(BITMAPINFOHEADER) + 12) return std::nullopt;
            const DWORD redMask = ReadDword(base + 40);
            const DWORD greenMask = ReadDword(base + 44);
            const DWORD blueMask = ReadDword(base + 48);
            if (!source.red.Init(redMask) || !source.green.Init(greenMask) || !source.blue.Init(blueMask))
                return std::nullopt;
            if (depth == 16)
                source.layout = DibLayout::Masked16;
            else if (redMask == 0x00FF0000 && greenMask == 0x0000FF00 && blueMask == 0x000000FF)
                source.layout = DibLayout::Rgb32;
            else
                source.layout = DibLayout::Masked32;
            break;
        }
        default:
            return std::nullopt;
    }

    if (!source.IsRle()) {  // RLE data has no fixed rows
        const auto rowBytes = DibRowBytes(source.width, depth);
        if (!rowBytes) return std::nullopt;
        source.rowBytes = *rowBytes;
    }
    if (source.IsRle() || rowCount < 0) {
        source.firstRow = 0;
        source.rowCount = source.height;
    } else {
        source.firstRow = firstRow;
        source.rowCount = rowCount;
    }

    if (source.IsIndexed()) {
        const DWORD count = header.biClrUsed != 0 ? header.biClrUsed : (DWORD{1} << depth);
        FillColors(source, base + header.biSize, *headerRoom - header.biSize, count, usage, palette);
    }
    return source;
}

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

}  // namespace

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
    const auto skip = m_fourBits ? &RleDecoder::DecodeCurrentRow<true, false> : &RleDecoder::DecodeCurrentRow<false, false>;
    const auto store = m_fourBits ? &RleDecoder::DecodeCurrentRow<true, true> : &RleDecoder::DecodeCurrentRow<false, true>;
    while (!m_finished && m_row < row) (this->*skip)(nullptr);
    if (!m_finished && m_row == row) (this->*store)(&sink);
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

template <bool kFourBits, bool kStore>
void RleDecoder::DecodeCurrentRow(RleRowSink* sink) {
    // Locals, not members: the byte stores below may alias anything.
    const BYTE* const data = m_data;
    const std::size_t size = m_size;
    const long long width = m_width;
    std::size_t position = m_position;
    long long x = m_x;
    long long segment = x;  // where the pixels set without a gap began
    long long rowEnd = x;   // where they stop when the row ends
    // The window being written: pixel x lands at values[x - low] when low <= x < high.
    long long low = 0;
    long long high = 0;
    BYTE* values = m_values.data();
    const auto enter = [&] {
        const bool any = m_window < m_windows.size();
        low = any ? m_windows[m_window].low : std::numeric_limits<long long>::max();
        high = any ? m_windows[m_window].high : low;
    };
    if constexpr (kStore) {
        m_window = 0;
        m_spans.clear();
        enter();
    }
    // Pixels [start, end) of one code, in every window they reach; windows they pass are
    // complete and handed over. put(at, offset, n) writes n of them from the code's `offset`.
    const auto spread = [&](long long start, long long end, auto put) {
        while (m_window < m_windows.size()) {
            const long long from = std::max(start, low);
            const long long to = std::min(end, high);
            if (from < to) put(values + (from - low), from - start, to - from);
            if (end <= high) break;
            CloseSegment(segment, high);
            Flush(*sink);
            ++m_window;
            enter();
        }
    };
    bool finished = m_row >= m_height;
    while (!finished) {
        if constexpr (kStore) {
            // Codes wholly inside the window, while the data goes on for a while: runs of at
            // most 16 pixels and 4-bit literals of at most 16 stored as 16 bytes, 8-bit
            // literals in 16-byte steps, with none of the checks below. `at` is the window
            // index of x.
            if (x >= low && size >= kShortCodeRoom) {
                const long long room = std::min(width, high) - low;
                const std::size_t last = size - kShortCodeRoom;
                long long at = x - low;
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
                    if ((code < 3) | (at + code > room)) break;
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
                x = at + low;
            }
        }
        if (size - position < 2) {
            finished = true;
            break;
        }
        const BYTE count = data[position];
        const BYTE code = data[position + 1];
        position += 2;
        if (count > 0) {  // a run of one byte (two alternating nibbles for 4 bits)
            const long long end = std::min<long long>(x + count, width);
            if constexpr (kStore) {
                if (x >= low && end <= high) [[likely]]
                    PutRun<kFourBits>(values + (x - low), end - x, code, false);
                else
                    spread(x, end, [code](BYTE* at, long long offset, long long n) { PutRun<kFourBits>(at, n, code, offset & 1); });
            }
            x = end;
            continue;
        }
        if (code == 0) {  // end of line
            rowEnd = x;
            x = 0;
            ++m_row;
            break;
        }
        if (code == 1) {  // end of bitmap
            finished = true;
            break;
        }
        if (code == 2) {  // delta: move right and up
            if (size - position < 2) {
                finished = true;
                break;
            }
            const BYTE right = data[position];
            const BYTE up = data[position + 1];
            position += 2;
            if constexpr (kStore) CloseSegment(segment, x);
            x = std::min<long long>(x + right, width);
            segment = x;
            if (up > 0) {
                rowEnd = x;
                m_row += up;
                break;
            }
            continue;
        }
        // `code` literal pixels, padded to a 16-bit boundary
        const std::size_t bytes = kFourBits ? (code + 1u) / 2 : code;
        const std::size_t padded = (bytes + 1) & ~std::size_t{1};
        const std::size_t left = size - position;
        const std::size_t present = kFourBits ? std::min<std::size_t>(code, 2 * left) : std::min<std::size_t>(code, left);
        const long long end = std::min<long long>(x + static_cast<long long>(present), width);
        if constexpr (kStore) {
            const BYTE* literal = data + position;
            if (x >= low && end <= high) [[likely]] {
                PutLiteral<kFourBits>(values + (x - low), 0, end - x, literal, left);
            } else {
                spread(x, end, [literal, left](BYTE* at, long long offset, long long n) {
                    PutLiteral<kFourBits>(at, offset, n, literal, left);
                });
            }
        }
        x = end;
        if (present < code || left < padded) {
            finished = true;
            break;
        }
        position += padded;
    }
    if (finished) rowEnd = x;
    m_position = position;
    m_x = x;
    m_finished = finished;
    if constexpr (kStore) {
        CloseSegment(segment, rowEnd);
        if (m_window < m_windows.size()) Flush(*sink);
    }
}
