#include "formats/lzw.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "formats/gif.h"

static_assert(std::endian::native == std::endian::little, "string groups are stored little-endian");

namespace {

constexpr std::uint32_t kPrefixMask = 0xFFF;

inline std::uint32_t StringLength(std::uint32_t meta) { return ((meta >> 12) & 0xFFF) + 1; }

inline void Store8(BYTE* out, std::uint64_t value) { std::memcpy(out, &value, 8); }

inline std::uint64_t Load8(const BYTE* in) {
    std::uint64_t value;
    std::memcpy(&value, in, 8);
    return value;
}

}  // namespace

CLzwDecoder::CLzwDecoder(CGifByteReader& source, CGifLineWriter& lines) : reader(source), writer(lines) {}

void CLzwDecoder::Init(int minimumCodeSize) {
    minimumSize = minimumCodeSize;
    codeSize = minimumCodeSize + 1;
    codeLimit = 1 << codeSize;
    clearCode = 1 << minimumCodeSize;
    endCode = clearCode + 1;
    firstFree = nextFree = clearCode + 2;
    bitBuffer = 0;
    bitCount = 0;
    dataPos = dataEnd = 0;
    dataEnded = false;
    // The single-pixel strings. With a minimum code size of 9 a pixel is the code's low byte.
    for (int code = 0; code < clearCode; ++code) {
        const auto pixel = static_cast<std::uint32_t>(code & 0xFF);
        metaTable[code] = pixel << 24;
        groupTable[code] = pixel;
    }
}

void CLzwDecoder::FillData() {
    const int unread = dataEnd - dataPos;
    std::memmove(dataBlock, dataBlock + dataPos, static_cast<std::size_t>(unread));
    dataPos = 0;
    dataEnd = unread;
    // Whole sub-blocks only: one that the end of the file cuts off gives no data.
    while (!dataEnded && kDataBytes - dataEnd >= 255) {
        const int length = reader.GifReadByte();
        // The end of the file, or the empty sub-block that closes the image data.
        if (length <= 0) {
            dataEnded = true;
            break;
        }
        if (reader.ReadBytes(dataBlock + dataEnd, length) < length) {
            dataEnded = true;
            break;
        }
        dataEnd += length;
    }
}

bool CLzwDecoder::LoadBits(int need) {
    while (bitCount < need) {
        if (dataPos >= dataEnd) {
            if (dataEnded) return false;
            FillData();
            continue;
        }
        bitBuffer |= static_cast<std::uint64_t>(dataBlock[dataPos++]) << bitCount;
        bitCount += 8;
    }
    return true;
}

short CLzwDecoder::ReadCode() {
    if (bitCount < codeSize && !LoadBits(codeSize)) return -1;
    const int code = static_cast<int>(bitBuffer & ((std::uint64_t{1} << codeSize) - 1));
    bitBuffer >>= codeSize;
    bitCount -= codeSize;
    return static_cast<short>(code);
}

void CLzwDecoder::WriteString(BYTE* out, std::uint32_t meta, std::uint64_t group) const {
    const int length = static_cast<int>(StringLength(meta));
    const int tail = ((length - 1) & 7) + 1;
    BYTE* at = out + (length - tail);
    Store8(at, group);
    std::uint32_t code = meta & kPrefixMask;
    while (at > out) {
        at -= 8;
        Store8(at, groupTable[code]);
        code = metaTable[code] & kPrefixMask;
    }
}

short CLzwDecoder::Decode(int lineWidth, int& badCodeCount) {
    badCodeCount = 0;
    const int size = reader.GifReadByte();
    if (size < 0) return static_cast<short>(size);
    if (size < 2 || size > 9) return kBadCodeSize;
    Init(size);

    BYTE* row = writer.CurrentRow();
    if (!row) return -1;
    if (lineWidth <= 0) return 0;
    const int width = lineWidth;
    int x = 0;  // pixels of the current line already written

    // The bit reader's state lives in locals in the loop; the members are brought up to date
    // around the slow refill.
    std::uint64_t acc = bitBuffer;
    int bits = bitCount;
    const BYTE* pos = dataBlock + dataPos;
    const BYTE* end = dataBlock + dataEnd;
    int width12 = codeSize;
    std::uint64_t mask = 0;
    int growAt = 0;
    int freeCode = nextFree;

    auto readCode = [&]() -> int {
        if (bits < width12) {
            if (end - pos >= 8) {
                acc |= Load8(pos) << bits;
                pos += (63 - bits) >> 3;
                bits |= 56;
            } else {
                bitBuffer = acc;
                bitCount = bits;
                dataPos = static_cast<int>(pos - dataBlock);
                codeSize = width12;
                const bool loaded = LoadBits(width12);
                acc = bitBuffer;
                bits = bitCount;
                pos = dataBlock + dataPos;
                end = dataBlock + dataEnd;
                if (!loaded) return -1;
            }
        }
        const int code = static_cast<int>(acc & mask);
        acc >>= width12;
        bits -= width12;
        return code;
    };
    auto finish = [&](short result) -> short {
        bitBuffer = acc;
        bitCount = bits;
        dataPos = static_cast<int>(pos - dataBlock);
        codeSize = width12;
        codeLimit = growAt == INT_MAX ? kTableSize : growAt;
        nextFree = freeCode;
        return result;
    };
    // Writes a string at the current position; false when the picture has no line left.
    auto emit = [&](std::uint32_t meta, std::uint64_t group) -> bool {
        const int length = static_cast<int>(StringLength(meta));
        if (x + length + 7 <= width) {
            if (length <= 8)
                Store8(row + x, group);
            else
                WriteString(row + x, meta, group);
            x += length;
            return true;
        }
        WriteString(stringBuffer, meta, group);
        const BYTE* from = stringBuffer;
        int left = length;
        while (left > 0) {
            const int count = std::min(left, width - x);
            std::memcpy(row + x, from, static_cast<std::size_t>(count));
            x += count;
            from += count;
            left -= count;
            if (x == width) {
                writer.GifPutLine(row, width);
                row = writer.CurrentRow();
                x = 0;
                if (!row) return false;
            }
        }
        return true;
    };

    int code;
    int oldCode;
    std::uint32_t oldMeta;
    std::uint64_t oldGroup;

restart:
    // The start of the data and every clear code: empty table, narrowest codes, and a first
    // code that adds no string.
    width12 = minimumSize + 1;
    mask = (std::uint64_t{1} << width12) - 1;
    growAt = 1 << width12;
    freeCode = firstFree;
    do {
        code = readCode();
        if (code < 0) goto endOfData;
    } while (code == clearCode);
    if (code == endCode) goto endCodeSeen;
    // A code not yet defined stands for pixel 0.
    if (code >= freeCode) code = 0;
    oldCode = code;
    oldMeta = metaTable[code];
    oldGroup = groupTable[code];
    if (!emit(oldMeta, oldGroup)) return finish(0);

    for (;;) {
        code = readCode();
        if (code < 0) goto endOfData;
        std::uint32_t meta = 0;
        std::uint64_t group = 0;
        std::uint32_t firstPixel;
        if (code < freeCode) {
            if (static_cast<unsigned>(code - clearCode) <= 1) {
                if (code == clearCode) goto restart;
                goto endCodeSeen;
            }
            meta = metaTable[code];
            group = groupTable[code];
            firstPixel = meta >> 24;
        } else {
            // A code not yet in the table: the previous string followed by its own first pixel.
            // One above the next free code is damage; it is read the same way.
            if (code > freeCode) ++badCodeCount;
            firstPixel = oldMeta >> 24;
        }
        // New string: the previous one and the first pixel of this one. While the table is
        // full it goes to the spare entry and is never used.
        const std::uint32_t oldLength = StringLength(oldMeta);
        // Byte of the last group where the new pixel goes; 0 starts a new group.
        const std::uint32_t shift = (oldLength & 7) * 8;
        const std::uint64_t newGroup =
            (oldGroup & ((std::uint64_t{1} << shift) - 1)) | (static_cast<std::uint64_t>(firstPixel) << shift);
        const std::uint32_t newPrefix = shift ? (oldMeta & kPrefixMask) : static_cast<std::uint32_t>(oldCode);
        const std::uint32_t newMeta = (oldMeta & 0xFF000000u) | ((oldLength & 0xFFF) << 12) | newPrefix;
        metaTable[freeCode] = newMeta;
        groupTable[freeCode] = newGroup;
        if (code >= freeCode) {
            code = freeCode;
            meta = newMeta;
            group = newGroup;
        }
        freeCode += freeCode < kTableSize;
        if (freeCode == growAt) {
            ++width12;
            mask = (std::uint64_t{1} << width12) - 1;
            growAt = width12 < kMaxCodeBits ? growAt << 1 : INT_MAX;
        }
        oldCode = code;
        oldMeta = meta;
        oldGroup = group;
        if (!emit(meta, group)) return finish(0);
    }

endCodeSeen:
    // A short last line keeps the pixels that came; the rest of its row stays 0.
    if (x > 0) {
        std::memset(row + x, 0, static_cast<std::size_t>(width - x));
        return finish(static_cast<short>(writer.GifPutLine(row, x)));
    }
    return finish(0);

endOfData:
    // The unfinished line is dropped: its row goes back to 0.
    if (x > 0) std::memset(row, 0, static_cast<std::size_t>(width));
    return finish(0);
}
