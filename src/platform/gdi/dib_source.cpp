#include "platform/gdi/dib_source.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

RleDecoder::RleDecoder(const DibSource& source, const int* columns, std::size_t count)
    : m_data(source.bits),
      m_size(source.bitsAvailable),
      m_width(source.width),
      m_height(source.height),
      m_fourBits(source.layout == DibLayout::Rle4),
      m_columns(columns),
      m_count(count),
      m_contiguous(true) {
    for (std::size_t i = 1; i < count && m_contiguous; ++i) m_contiguous = columns[i] == columns[i - 1] + 1;
}

void RleDecoder::DecodeRow(long long row, BYTE* out, std::vector<RleSpan>& spans) {
    spans.clear();
    if (m_contiguous) {
        const auto decode = m_fourBits ? &RleDecoder::DecodeStretchOfRow<true> : &RleDecoder::DecodeStretchOfRow<false>;
        while (!m_finished && m_row < row) (this->*decode)(nullptr, nullptr);
        if (!m_finished && m_row == row) (this->*decode)(out, &spans);
        return;
    }
    while (!m_finished && m_row < row) DecodeCurrentRow(nullptr, nullptr);
    if (!m_finished && m_row == row) DecodeCurrentRow(out, &spans);
}

template <bool kFourBits>
void RleDecoder::DecodeStretchOfRow(BYTE* out, std::vector<RleSpan>* spans) {
    // Pixel x lands at out[x - low]; only pixels in [low, high) are stored.
    const long long low = m_count ? m_columns[0] : 0;
    const long long high = low + static_cast<long long>(m_count);
    const long long row = m_row;
    long long segment = m_x;  // where the pixels set without a gap began
    const auto closeSegment = [&] {
        if (!out) return;
        const long long first = std::clamp(segment, low, high);
        const long long last = std::clamp(m_x, low, high);
        Mark(spans, static_cast<std::size_t>(first - low), static_cast<std::size_t>(last - low));
    };
    while (m_row == row) {
        if (m_row >= m_height || !Has(2)) {
            closeSegment();
            m_finished = true;
            return;
        }
        const BYTE count = m_data[m_position];
        const BYTE code = m_data[m_position + 1];
        m_position += 2;
        if (count > 0) {  // a run of one byte (two alternating nibbles for 4 bits)
            const long long end = std::min<long long>(m_x + count, m_width);
            const long long first = std::max(m_x, low);
            const long long last = std::min(end, high);
            if (out && first < last) {
                // For 4 bits, pixels at an even distance from the run's start take the high nibble.
                BYTE pattern[8];
                const BYTE even = kFourBits ? static_cast<BYTE>(code >> 4) : code;
                const BYTE odd = kFourBits ? static_cast<BYTE>(code & 0x0F) : code;
                const bool startsEven = ((first - m_x) & 1) == 0;
                for (int i = 0; i < 8; ++i) pattern[i] = ((i & 1) == 0) == startsEven ? even : odd;
                // Whole words: what lands past the run is rewritten by the codes after it, or
                // lies outside the spans.
                for (BYTE* at = out + (first - low); at < out + (last - low); at += 8) std::memcpy(at, pattern, 8);
            }
            m_x = end;
            continue;
        }
        switch (code) {
            case 0:  // end of line
                closeSegment();
                m_x = 0;
                ++m_row;
                break;
            case 1:  // end of bitmap
                closeSegment();
                m_finished = true;
                return;
            case 2:  // delta: move right and up
                closeSegment();
                if (!Has(2)) {
                    m_finished = true;
                    return;
                }
                m_x = std::min<long long>(m_x + m_data[m_position], m_width);
                m_row += m_data[m_position + 1];
                m_position += 2;
                segment = m_x;
                break;
            default: {  // `code` literal pixels, padded to a 16-bit boundary
                const std::size_t bytes = kFourBits ? (code + 1u) / 2 : code;
                const std::size_t padded = (bytes + 1) & ~std::size_t{1};
                const std::size_t left = m_size - m_position;
                const std::size_t present = kFourBits ? std::min<std::size_t>(code, 2 * left) : std::min<std::size_t>(code, left);
                const BYTE* literal = m_data + m_position;
                const long long end = std::min<long long>(m_x + static_cast<long long>(present), m_width);
                const long long first = std::max(m_x, low);
                const long long last = std::min(end, high);
                if (out && first < last) {
                    BYTE* at = out + (first - low);
                    if constexpr (!kFourBits) {
                        std::memcpy(at, literal + (first - m_x), static_cast<std::size_t>(last - first));
                    } else {
                        for (long long x = first; x < last; ++x, ++at) {
                            const long long i = x - m_x;
                            const BYTE byte = literal[i / 2];
                            *at = (i & 1) ? (byte & 0x0F) : (byte >> 4);
                        }
                    }
                }
                m_x = end;
                if (present < code || !Has(padded)) {
                    closeSegment();
                    m_finished = true;
                    return;
                }
                m_position += padded;
                break;
            }
        }
    }
}

void RleDecoder::Reach(long long n, std::size_t& first, std::size_t& last) {
    const long long end = std::min<long long>(m_x + n, m_width);
    if (m_contiguous) {
        const long long base = m_count ? m_columns[0] : 0;
        first = static_cast<std::size_t>(std::clamp<long long>(m_x - base, 0, static_cast<long long>(m_count)));
        last = static_cast<std::size_t>(std::clamp<long long>(end - base, 0, static_cast<long long>(m_count)));
    } else {
        while (m_next < m_count && m_columns[m_next] < m_x) ++m_next;
        first = m_next;
        while (m_next < m_count && m_columns[m_next] < end) ++m_next;
        last = m_next;
    }
    m_x = end;  // nothing at or beyond the width is ever drawn, so x need not go further
}

void RleDecoder::Mark(std::vector<RleSpan>* spans, std::size_t first, std::size_t last) {
    if (first >= last) return;
    if (!spans->empty() && spans->back().end == first)
        spans->back().end = last;
    else
        spans->push_back({first, last});
}

// `n` pixels of one byte (for 4 bits, its two nibbles in turn, high first).
void RleDecoder::Run(BYTE* out, std::vector<RleSpan>* spans, long long n, BYTE code) {
    const long long start = m_x;
    std::size_t first = 0;
    std::size_t last = 0;
    Reach(n, first, last);
    if (!out || first >= last) return;
    if (!m_fourBits) {
        std::memset(out + first, code, last - first);
    } else {
        const BYTE nibbles[2] = {static_cast<BYTE>(code >> 4), static_cast<BYTE>(code & 0x0F)};
        for (std::size_t i = first; i < last; ++i) out[i] = nibbles[(m_columns[i] - start) & 1];
    }
    Mark(spans, first, last);
}

// `n` literal pixels (for 4 bits, two to a byte, high nibble first).
void RleDecoder::Literal(BYTE* out, std::vector<RleSpan>* spans, long long n, const BYTE* literal) {
    const long long start = m_x;
    std::size_t first = 0;
    std::size_t last = 0;
    Reach(n, first, last);
    if (!out || first >= last) return;
    if (!m_fourBits && m_contiguous) {
        std::memcpy(out + first, literal + (m_columns[first] - start), last - first);
    } else if (!m_fourBits) {
        for (std::size_t i = first; i < last; ++i) out[i] = literal[m_columns[i] - start];
    } else {
        for (std::size_t i = first; i < last; ++i) {
            const long long at = m_columns[i] - start;
            const BYTE byte = literal[at / 2];
            out[i] = (at & 1) ? (byte & 0x0F) : (byte >> 4);
        }
    }
    Mark(spans, first, last);
}

void RleDecoder::DecodeCurrentRow(BYTE* out, std::vector<RleSpan>* spans) {
    const long long row = m_row;
    m_next = 0;
    while (m_row == row) {
        if (m_row >= m_height || !Has(2)) {
            m_finished = true;
            return;
        }
        const BYTE count = m_data[m_position];
        const BYTE code = m_data[m_position + 1];
        m_position += 2;
        if (count > 0) {  // a run of one byte (two alternating nibbles for 4 bits)
            Run(out, spans, count, code);
            continue;
        }
        switch (code) {
            case 0:  // end of line
                m_x = 0;
                ++m_row;
                break;
            case 1:  // end of bitmap
                m_finished = true;
                return;
            case 2:  // delta: move right and up
                if (!Has(2)) {
                    m_finished = true;
                    return;
                }
                m_x = std::min<long long>(m_x + m_data[m_position], m_width);
                m_row += m_data[m_position + 1];
                m_position += 2;
                break;
            default: {  // `code` literal pixels, padded to a 16-bit boundary
                const std::size_t bytes = m_fourBits ? (code + 1u) / 2 : code;
                const std::size_t padded = (bytes + 1) & ~std::size_t{1};
                const std::size_t left = m_size - m_position;
                const std::size_t present = m_fourBits ? std::min<std::size_t>(code, 2 * left) : std::min<std::size_t>(code, left);
                Literal(out, spans, static_cast<long long>(present), m_data + m_position);
                if (present < code || !Has(padded)) {
                    m_finished = true;
                    return;
                }
                m_position += padded;
                break;
            }
        }
    }
}
