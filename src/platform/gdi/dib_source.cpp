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
    mask_ = mask;
    shift_ = 0;
    max_ = 0;
    table_.clear();
    if (mask == 0) return true;
    shift_ = std::countr_zero(mask);
    max_ = mask >> shift_;
    if ((max_ & (max_ + 1)) != 0) return false;  // holes in the mask
    if (max_ <= 0xFFFF) {
        table_.resize(static_cast<std::size_t>(max_) + 1);
        for (DWORD v = 0; v <= max_; ++v)
            table_[v] = static_cast<BYTE>((std::uint64_t{v} * 255 + max_ / 2) / max_);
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
    : data_(source.bits),
      size_(source.bitsAvailable),
      width_(source.width),
      height_(source.height),
      fourBits_(source.layout == DibLayout::Rle4),
      columns_(columns),
      count_(count),
      contiguous_(true) {
    for (std::size_t i = 1; i < count && contiguous_; ++i) contiguous_ = columns[i] == columns[i - 1] + 1;
}

void RleDecoder::DecodeRow(long long row, BYTE* out, std::vector<RleSpan>& spans) {
    spans.clear();
    if (contiguous_) {
        const auto decode = fourBits_ ? &RleDecoder::DecodeStretchOfRow<true> : &RleDecoder::DecodeStretchOfRow<false>;
        while (!finished_ && row_ < row) (this->*decode)(nullptr, nullptr);
        if (!finished_ && row_ == row) (this->*decode)(out, &spans);
        return;
    }
    while (!finished_ && row_ < row) DecodeCurrentRow(nullptr, nullptr);
    if (!finished_ && row_ == row) DecodeCurrentRow(out, &spans);
}

template <bool kFourBits>
void RleDecoder::DecodeStretchOfRow(BYTE* out, std::vector<RleSpan>* spans) {
    // Pixel x lands at out[x - low]; only pixels in [low, high) are stored.
    const long long low = count_ ? columns_[0] : 0;
    const long long high = low + static_cast<long long>(count_);
    const long long row = row_;
    long long segment = x_;  // where the pixels set without a gap began
    const auto closeSegment = [&] {
        if (!out) return;
        const long long first = std::clamp(segment, low, high);
        const long long last = std::clamp(x_, low, high);
        Mark(spans, static_cast<std::size_t>(first - low), static_cast<std::size_t>(last - low));
    };
    while (row_ == row) {
        if (row_ >= height_ || !Has(2)) {
            closeSegment();
            finished_ = true;
            return;
        }
        const BYTE count = data_[position_];
        const BYTE code = data_[position_ + 1];
        position_ += 2;
        if (count > 0) {  // a run of one byte (two alternating nibbles for 4 bits)
            const long long end = std::min<long long>(x_ + count, width_);
            const long long first = std::max(x_, low);
            const long long last = std::min(end, high);
            if (out && first < last) {
                // For 4 bits, pixels at an even distance from the run's start take the high nibble.
                BYTE pattern[8];
                const BYTE even = kFourBits ? static_cast<BYTE>(code >> 4) : code;
                const BYTE odd = kFourBits ? static_cast<BYTE>(code & 0x0F) : code;
                const bool startsEven = ((first - x_) & 1) == 0;
                for (int i = 0; i < 8; ++i) pattern[i] = ((i & 1) == 0) == startsEven ? even : odd;
                // Whole words: what lands past the run is rewritten by the codes after it, or
                // lies outside the spans.
                for (BYTE* at = out + (first - low); at < out + (last - low); at += 8) std::memcpy(at, pattern, 8);
            }
            x_ = end;
            continue;
        }
        switch (code) {
            case 0:  // end of line
                closeSegment();
                x_ = 0;
                ++row_;
                break;
            case 1:  // end of bitmap
                closeSegment();
                finished_ = true;
                return;
            case 2:  // delta: move right and up
                closeSegment();
                if (!Has(2)) {
                    finished_ = true;
                    return;
                }
                x_ = std::min<long long>(x_ + data_[position_], width_);
                row_ += data_[position_ + 1];
                position_ += 2;
                segment = x_;
                break;
            default: {  // `code` literal pixels, padded to a 16-bit boundary
                const std::size_t bytes = kFourBits ? (code + 1u) / 2 : code;
                const std::size_t padded = (bytes + 1) & ~std::size_t{1};
                const std::size_t left = size_ - position_;
                const std::size_t present = kFourBits ? std::min<std::size_t>(code, 2 * left) : std::min<std::size_t>(code, left);
                const BYTE* literal = data_ + position_;
                const long long end = std::min<long long>(x_ + static_cast<long long>(present), width_);
                const long long first = std::max(x_, low);
                const long long last = std::min(end, high);
                if (out && first < last) {
                    BYTE* at = out + (first - low);
                    if constexpr (!kFourBits) {
                        std::memcpy(at, literal + (first - x_), static_cast<std::size_t>(last - first));
                    } else {
                        for (long long x = first; x < last; ++x, ++at) {
                            const long long i = x - x_;
                            const BYTE byte = literal[i / 2];
                            *at = (i & 1) ? (byte & 0x0F) : (byte >> 4);
                        }
                    }
                }
                x_ = end;
                if (present < code || !Has(padded)) {
                    closeSegment();
                    finished_ = true;
                    return;
                }
                position_ += padded;
                break;
            }
        }
    }
}

void RleDecoder::Reach(long long n, std::size_t& first, std::size_t& last) {
    const long long end = std::min<long long>(x_ + n, width_);
    if (contiguous_) {
        const long long base = count_ ? columns_[0] : 0;
        first = static_cast<std::size_t>(std::clamp<long long>(x_ - base, 0, static_cast<long long>(count_)));
        last = static_cast<std::size_t>(std::clamp<long long>(end - base, 0, static_cast<long long>(count_)));
    } else {
        while (next_ < count_ && columns_[next_] < x_) ++next_;
        first = next_;
        while (next_ < count_ && columns_[next_] < end) ++next_;
        last = next_;
    }
    x_ = end;  // nothing at or beyond the width is ever drawn, so x need not go further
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
    const long long start = x_;
    std::size_t first = 0;
    std::size_t last = 0;
    Reach(n, first, last);
    if (!out || first >= last) return;
    if (!fourBits_) {
        std::memset(out + first, code, last - first);
    } else {
        const BYTE nibbles[2] = {static_cast<BYTE>(code >> 4), static_cast<BYTE>(code & 0x0F)};
        for (std::size_t i = first; i < last; ++i) out[i] = nibbles[(columns_[i] - start) & 1];
    }
    Mark(spans, first, last);
}

// `n` literal pixels (for 4 bits, two to a byte, high nibble first).
void RleDecoder::Literal(BYTE* out, std::vector<RleSpan>* spans, long long n, const BYTE* literal) {
    const long long start = x_;
    std::size_t first = 0;
    std::size_t last = 0;
    Reach(n, first, last);
    if (!out || first >= last) return;
    if (!fourBits_ && contiguous_) {
        std::memcpy(out + first, literal + (columns_[first] - start), last - first);
    } else if (!fourBits_) {
        for (std::size_t i = first; i < last; ++i) out[i] = literal[columns_[i] - start];
    } else {
        for (std::size_t i = first; i < last; ++i) {
            const long long at = columns_[i] - start;
            const BYTE byte = literal[at / 2];
            out[i] = (at & 1) ? (byte & 0x0F) : (byte >> 4);
        }
    }
    Mark(spans, first, last);
}

void RleDecoder::DecodeCurrentRow(BYTE* out, std::vector<RleSpan>* spans) {
    const long long row = row_;
    next_ = 0;
    while (row_ == row) {
        if (row_ >= height_ || !Has(2)) {
            finished_ = true;
            return;
        }
        const BYTE count = data_[position_];
        const BYTE code = data_[position_ + 1];
        position_ += 2;
        if (count > 0) {  // a run of one byte (two alternating nibbles for 4 bits)
            Run(out, spans, count, code);
            continue;
        }
        switch (code) {
            case 0:  // end of line
                x_ = 0;
                ++row_;
                break;
            case 1:  // end of bitmap
                finished_ = true;
                return;
            case 2:  // delta: move right and up
                if (!Has(2)) {
                    finished_ = true;
                    return;
                }
                x_ = std::min<long long>(x_ + data_[position_], width_);
                row_ += data_[position_ + 1];
                position_ += 2;
                break;
            default: {  // `code` literal pixels, padded to a 16-bit boundary
                const std::size_t bytes = fourBits_ ? (code + 1u) / 2 : code;
                const std::size_t padded = (bytes + 1) & ~std::size_t{1};
                const std::size_t left = size_ - position_;
                const std::size_t present = fourBits_ ? std::min<std::size_t>(code, 2 * left) : std::min<std::size_t>(code, left);
                Literal(out, spans, static_cast<long long>(present), data_ + position_);
                if (present < code || !Has(padded)) {
                    finished_ = true;
                    return;
                }
                position_ += padded;
                break;
            }
        }
    }
}
