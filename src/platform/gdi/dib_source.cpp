/*
 * Checks a DIB header against the memory it lies in and turns it, with its pixel block, into a
 * DibSource from which rows can be read. OpenDibSource chooses the layout from compression and
 * depth, then prepares channel masks or a colour table as that layout needs. Pixels are not
 * copied: the result points into the caller's block, which must outlive it. Row and PixelsInRow
 * work from the sizes recorded at opening, so a block shorter than the header implies still opens
 * and merely has missing or shortened rows.
 */
#include "platform/gdi/dib_source.h"

#include <algorithm>
#include <bit>

#include "platform/gdi/device_context.h"
#include "platform/kernel/memory.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// Reads low byte first and needs no alignment.
DWORD ReadDword(const BYTE* at) {
    return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) | (static_cast<DWORD>(at[2]) << 16) |
           (static_cast<DWORD>(at[3]) << 24);
}

// Pixel value -> colour for the indexed layouts. Only the part of the colour table inside the
// header's block is read; values beyond it stay black.
void FillColours(DibSource& source, const BYTE* table, std::size_t tableRoom, DWORD count, UINT usage,
                const PaletteObject& palette) {
    source.colours.fill(kBlack);
    const std::size_t entryBytes = usage == DIB_PAL_COLORS ? 2 : 4;
    // The count comes from the header and is not to be relied on: with 1000 colours declared but
    // 40 bytes of room, four-byte entries give 10. A partial entry at the end is dropped.
    const std::size_t entries = std::min<std::size_t>({count, source.colours.size(), tableRoom / entryBytes});
    for (std::size_t i = 0; i < entries; ++i) {
        const BYTE* entry = table + i * entryBytes;
        if (usage == DIB_PAL_COLORS) {
            const std::size_t index = static_cast<std::size_t>(entry[0]) | (static_cast<std::size_t>(entry[1]) << 8);
            // An index beyond the palette leaves this value black, and later entries are still
            // read.
            if (index >= palette.entries.size()) continue;
            const PALETTEENTRY& colour = palette.entries[index];
            source.colours[i] = ToSurfacePixel(RGB(colour.peRed, colour.peGreen, colour.peBlue));
        } else {
            // Table entries are stored blue, green, red, hence the reversed order.
            source.colours[i] = ToSurfacePixel(RGB(entry[2], entry[1], entry[0]));
        }
    }
}

}  // namespace

// Resets everything first, so it may be called again. A zero mask is accepted and leaves a maximum
// of 0 with an empty table; a mask whose set bits are not adjacent is refused.
bool ColourChannel::Init(DWORD mask) {
    m_mask = mask;
    m_shift = 0;
    m_max = 0;
    m_table.clear();
    if (mask == 0) return true;
    m_shift = std::countr_zero(mask);
    m_max = mask >> m_shift;
    // An unbroken run of ones shares no bit with its successor: 0x1F & 0x20 is 0, while 0x1B &
    // 0x1C is 0x18. A full 32-bit mask passes too, because the addition wraps to 0.
    if ((m_max & (m_max + 1)) != 0) return false;  // holes in the mask
    // Wider channels get no table, which caps it at 65536 bytes.
    if (m_max <= 0xFFFF) {
        m_table.resize(static_cast<std::size_t>(m_max) + 1);
        // Scales to 0..255, rounded to nearest: for a 5-bit channel, 16 becomes (4080 + 15) / 31 =
        // 132.
        for (DWORD v = 0; v <= m_max; ++v)
            m_table[v] = static_cast<BYTE>((std::uint64_t{v} * 255 + m_max / 2) / m_max);
    }
    return true;
}

// Takes a memory row of the whole picture, not of the block: with firstRow 10, row 12 starts at 2
// * rowBytes. A non-null result promises only that the row begins inside the block, so ask
// PixelsInRow how much of it may be read.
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
    // Only whole pixels count: 10 bytes left at 24 bits give 80 / 24 = 3. The cut to width below
    // matters because the leftover bytes can include row padding.
    const std::size_t pixels = left * 8 / static_cast<std::size_t>(bitsPerPixel);
    return pixels < static_cast<std::size_t>(width) ? static_cast<int>(pixels) : width;
}

// A negative rowCount means that the block holds the whole picture. Any header it cannot handle
// gives nullopt.
std::optional<DibSource> OpenDibSource(const BITMAPINFO* info, const void* bits, UINT usage,
                                       const PaletteObject& palette, long long firstRow, long long rowCount) {
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return std::nullopt;
    const auto headerRoom = BlockBytesFrom(info);
    const auto bitsRoom = BlockBytesFrom(bits);
    // Must come before any header field is read, as it establishes that the fixed part of the
    // header is there.
    if (!headerRoom || *headerRoom < sizeof(BITMAPINFOHEADER) || !bitsRoom) return std::nullopt;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > *headerRoom) return std::nullopt;
    // Negative heights, which mark top-down DIBs, are refused, so memory row 0 is the bottom row
    // throughout.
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
                    // 16-bit pixels without explicit masks are 5-5-5, with the top bit unused.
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
            // These 32-bit masks describe the plain blue, green, red byte order, so the direct
            // fetch replaces the per-channel lookup.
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
    // Run-length data can only be decoded from its start, so a partial scan range is ignored for
    // it.
    if (source.IsRle() || rowCount < 0) {
        source.firstRow = 0;
        source.rowCount = source.height;
    } else {
        source.firstRow = firstRow;
        source.rowCount = rowCount;
    }

    if (source.IsIndexed()) {
        // Zero means a full table, for example 16 entries at 4 bits.
        const DWORD count = header.biClrUsed != 0 ? header.biClrUsed : (DWORD{1} << depth);
        // The table starts after the header's own stated size, and the subtraction cannot wrap
        // because biSize was checked against headerRoom.
        FillColours(source, base + header.biSize, *headerRoom - header.biSize, count, usage, palette);
    }
    return source;
}
