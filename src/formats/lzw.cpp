#include "formats/lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/gif.h"

static_assert(std::endian::native == std::endian::little, "string groups are stored little-endian");

namespace {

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
        const auto pixel = static_cast<std::uint16_t>(code & 0xFF);
        table[code] = {pixel, 0, 1, pixel};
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

void CLzwDecoder::WriteString(BYTE* out, const StringEntry& entry) const {
    const int length = entry.length;
    const int tail = ((length - 1) & 7) + 1;
    BYTE* at = out + (length - tail);
    Store8(at, entry.group);
    int code = entry.prefix;
    while (at > out) {
        at -= 8;
        Store8(at, table[code].group);
        code = table[code].prefix;
    }
}

BYTE* CLzwDecoder::WriteAcrossRows(BYTE* out, const StringEntry& entry) {
    WriteString(stringBuffer, entry);
    BYTE* row = writer.CurrentRow();
    const BYTE* from = stringBuffer;
    int left = entry.length;
    while (left > 0) {
        const int count = std::min(left, static_cast<int>(row + lineWidth - out));
        std::memcpy(out, from, static_cast<std::size_t>(count));
        out += count;
        from += count;
        left -= count;
        if (out == row + lineWidth) {
            writer.GifPutLine(row, lineWidth);
            row = writer.CurrentRow();
            if (!row) return nullptr;
            out = row;
        }
    }
    return out;
}

short CLzwDecoder::Decode(int width, int& badCodeCount) {
    badCodeCount = 0;
    const int size = reader.GifReadByte();
    if (size < 0) return static_cast<short>(size);
    if (size < 2 || size > 9) return kBadCodeSize;
    Init(size);

    BYTE* row = writer.CurrentRow();
    if (!row) return -1;
    if (width <= 0) return 0;
    lineWidth = width;
    // A string with 7 bytes of room behind it is written straight into the row, 8 bytes at a
    // time; one nearer the row's end goes through stringBuffer.
    BYTE* out = row;
    BYTE* rowEnd = row + width;
    long room = width - 7;  // bytes after `out` that a string and its 7 spare bytes may use

    // The bit reader's state lives in locals in the loop; the members are brought up to date
    // around the slow refill.
    std::uint64_t acc = bitBuffer;
    int bits = bitCount;
    const BYTE* pos = dataBlock + dataPos;
    int bitsPerCode = codeSize;
    unsigned freeCode = static_cast<unsigned>(nextFree);

    // Takes the next code into `code`; at the end of the data goes to endOfData. Refills the
    // bit buffer with 8 bytes at once while at least 8 are left.
#define QUILL_LZW_READ_CODE()                                                   \
    do {                                                                        \
        if (bits < bitsPerCode) {                                               \
            if (dataBlock + dataEnd - pos >= 8) {                               \
                acc |= Load8(pos) << bits;                                      \
                pos += (63 - bits) >> 3;                                        \
                bits |= 56;                                                     \
            } else {                                                            \
                bitBuffer = acc;                                                \
                bitCount = bits;                                                \
                dataPos = static_cast<int>(pos - dataBlock);                    \
                const bool loaded = LoadBits(bitsPerCode);                      \
                acc = bitBuffer;                                                \
                bits = bitCount;                                                \
                pos = dataBlock + dataPos;                                      \
                if (!loaded) goto endOfData;                                    \
            }                                                                   \
        }                                                                       \
        code = static_cast<unsigned>(acc) & ((1u << bitsPerCode) - 1);          \
        acc >>= bitsPerCode;                                                    \
        bits -= bitsPerCode;                                                    \
    } while (false)

    auto finish = [&](short result) -> short {
        bitBuffer = acc;
        bitCount = bits;
        dataPos = static_cast<int>(pos - dataBlock);
        codeSize = bitsPerCode;
        codeLimit = 1 << bitsPerCode;
        nextFree = static_cast<int>(freeCode);
        return result;
    };
    // Writes the string of `entry` at the current position; false when the picture has no
    // line left for it.
    auto emit = [&](const StringEntry& entry) -> bool {
        const long length = entry.length;
        if (length <= room) {
            if (length <= 8)
                Store8(out, entry.group);
            else
                WriteString(out, entry);
            out += length;
            room -= length;
            return true;
        }
        out = WriteAcrossRows(out, entry);
        if (!out) return false;
        rowEnd = writer.CurrentRow() + lineWidth;
        room = rowEnd - out - 7;
        return true;
    };

    unsigned code;
    unsigned oldCode;

restart:
    // The start of the data and every clear code: empty table, narrowest codes, and a first
    // code that adds no string.
    bitsPerCode = minimumSize + 1;
    freeCode = static_cast<unsigned>(firstFree);
    do {
        QUILL_LZW_READ_CODE();
    } while (code == static_cast<unsigned>(clearCode));
    if (code == static_cast<unsigned>(endCode)) goto endCodeSeen;
    // A code not yet defined stands for pixel 0.
    if (code >= freeCode) code = 0;
    oldCode = code;
    if (!emit(table[code])) return finish(0);

    for (;;) {
        QUILL_LZW_READ_CODE();
        const StringEntry& old = table[oldCode];
        std::uint64_t firstPixel;
        if (code < freeCode) {
            if (code - clearCode <= 1) {
                if (code == static_cast<unsigned>(clearCode)) goto restart;
                goto endCodeSeen;
            }
            firstPixel = table[code].firstPixel;
        } else {
            // A code not yet in the table: the previous string followed by its own first pixel.
            // One above the next free code is damage: it is counted, read the same way, and
            // from then on stands for the string it was read as, since it names none itself.
            if (code > freeCode) ++badCodeCount;
            firstPixel = old.firstPixel;
            code = freeCode;
        }
        // New string: the previous one and the first pixel of this one. While the table is
        // full it goes to the spare entry and is never used.
        const unsigned oldLength = old.length;
        const unsigned shift = (oldLength & 7u) * 8;  // 0: the pixel starts a new group
        StringEntry& added = table[freeCode];
        added.group = (shift ? old.group : 0) | (firstPixel << shift);
        added.prefix = static_cast<std::uint16_t>(shift ? old.prefix : oldCode);
        added.firstPixel = old.firstPixel;
        added.length = static_cast<std::uint16_t>(oldLength + 1);
        freeCode += freeCode < kTableSize;
        // The width grows when the next free code reaches a power of two, up to 12 bits.
        if ((freeCode & (freeCode - 1)) == 0 && bitsPerCode < kMaxCodeBits) ++bitsPerCode;
        oldCode = code;
        if (!emit(table[code])) return finish(0);
    }

#undef QUILL_LZW_READ_CODE

endCodeSeen:
    // A short last line keeps the pixels that came; the rest of its row stays 0.
    row = writer.CurrentRow();
    if (out > row) {
        std::memset(out, 0, static_cast<std::size_t>(rowEnd - out));
        return finish(static_cast<short>(writer.GifPutLine(row, static_cast<int>(out - row))));
    }
    return finish(0);

endOfData:
    // The unfinished line is dropped: its row goes back to 0.
    row = writer.CurrentRow();
    if (out > row) std::memset(row, 0, static_cast<std::size_t>(lineWidth));
    return finish(0);
}
