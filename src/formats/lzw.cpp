#include "formats/lzw.h"

#include <algorithm>
#include <cstring>

namespace {

inline void Store8(BYTE* out, std::uint64_t value) { std::memcpy(out, &value, 8); }

}  // namespace

CLzwDecoder::CLzwDecoder(CLzwByteSource& bytes, CLzwRowSink& lines) : source(bytes), sink(lines), data(bytes) {}

void CLzwDecoder::Init(int minimumCodeSize) {
    minimumSize = minimumCodeSize;
    codeSize = minimumCodeSize + 1;
    clearCode = 1 << minimumCodeSize;
    endCode = clearCode + 1;
    firstFree = clearCode + 2;
    data.Reset();
    bitReader = CLzwBitReader(data);
    // The single-pixel strings. With a minimum code size of 9 a pixel is the code's low byte.
    for (int code = 0; code < clearCode; ++code) {
        const auto pixel = static_cast<std::uint16_t>(code & 0xFF);
        table[code] = {pixel, 0, 1, pixel};
    }
}

short CLzwDecoder::ReadCode() {
    unsigned code = 0;
    if (!bitReader.Take(codeSize, code)) return kEndOfData;
    return static_cast<short>(code);
}

void CLzwDecoder::AddString(unsigned code, unsigned previous, std::uint64_t pixel) {
    const StringEntry& old = table[previous];
    const unsigned shift = (old.length & 7u) * 8;  // 0: the pixel starts a new group
    StringEntry& added = table[code];
    added.group = (shift ? old.group : 0) | (pixel << shift);
    added.prefix = static_cast<std::uint16_t>(shift ? old.prefix : previous);
    added.firstPixel = old.firstPixel;
    added.length = static_cast<std::uint16_t>(old.length + 1);
}

CLzwDecoder::RowCursor CLzwDecoder::CursorAt(BYTE* out) const {
    if (!out) return {nullptr, 0};
    return {out, sink.CurrentRow() + lineWidth - out - 7};
}

inline CLzwDecoder::RowCursor CLzwDecoder::Put(RowCursor at, const StringEntry& entry) {
    // A string with 7 bytes of room behind it is written straight into the row, 8 bytes at a
    // time; one nearer the row's end goes through stringBuffer.
    const long length = entry.length;
    if (length > at.room) return CursorAt(WriteAcrossRows(at.out, entry));
    if (length <= 8)
        Store8(at.out, entry.group);
    else
        WriteString(at.out, entry);
    return {at.out + length, at.room - length};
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
    BYTE* row = sink.CurrentRow();
    const BYTE* from = stringBuffer;
    int left = entry.length;
    for (;;) {
        const int count = std::min(left, static_cast<int>(row + lineWidth - out));
        std::memcpy(out, from, static_cast<std::size_t>(count));
        out += count;
        from += count;
        left -= count;
        if (left == 0) return out;
        sink.GifPutLine(row, lineWidth);
        row = sink.CurrentRow();
        if (!row) return nullptr;
        out = row;
    }
}

short CLzwDecoder::Decode(int width, int& badCodeCount) {
    badCodeCount = 0;
    const int size = source.GifReadByte();
    if (size < 0) return kEndOfData;
    if (size < 2 || size > 9) return kBadCodeSize;
    Init(size);
    BYTE* row = sink.CurrentRow();
    if (!row) return kNoRowLeft;
    if (width <= 0) return kDecoded;
    lineWidth = width;

    const StopPoint stop = DecodeStrings(badCodeCount);
    if (stop.reason == Stop::NoRowLeft) return kNoRowLeft;
    // The line that decoding stopped in: complete, short or unfinished.
    row = sink.CurrentRow();
    const auto pixels = static_cast<int>(stop.out - row);
    if (pixels == 0) return kDecoded;
    if (stop.reason == Stop::DataEnded && pixels < lineWidth) {
        // The unfinished line is dropped: its row goes back to 0.
        std::memset(row, 0, static_cast<std::size_t>(lineWidth));
        return kDecoded;
    }
    // A short last line keeps the pixels that came; the rest of its row stays 0.
    std::memset(stop.out, 0, static_cast<std::size_t>(lineWidth - pixels));
    return static_cast<short>(sink.GifPutLine(row, pixels));
}

CLzwDecoder::StopPoint CLzwDecoder::DecodeStrings(int& badCodeCount) {
    // The bit reader and the row position are copies in locals while decoding: the pixels are
    // written through byte pointers, which could alias any member and force reloads.
    CLzwBitReader bits = bitReader;
    RowCursor at = CursorAt(sink.CurrentRow());
    unsigned code = 0;
    const auto clear = static_cast<unsigned>(clearCode);
    for (;;) {
        // The start of the data and every clear code: an empty table, the narrowest codes, and
        // a first code that adds no string.
        int codeBits = minimumSize + 1;
        auto nextFree = static_cast<unsigned>(firstFree);
        do {
            if (!bits.Take(codeBits, code)) return {Stop::DataEnded, at.out};
        } while (code == clear);
        if (code == static_cast<unsigned>(endCode)) return {Stop::EndCode, at.out};
        // A code not yet defined stands for pixel 0.
        if (code >= nextFree) code = 0;
        unsigned oldCode = code;
        at = Put(at, table[code]);
        if (!at.out) return {Stop::NoRowLeft, nullptr};

        for (;;) {
            if (!bits.Take(codeBits, code)) return {Stop::DataEnded, at.out};
            std::uint64_t firstPixel;
            if (code < nextFree) {
                if (code - clear <= 1) {  // the clear code or the end code
                    if (code == clear) break;
                    return {Stop::EndCode, at.out};
                }
                firstPixel = table[code].firstPixel;
            } else {
                // A code not yet in the table: the previous string followed by its own first
                // pixel. One above the next free code is damage: it is counted, read the same
                // way, and from then on stands for the string it was read as, since it names
                // none itself.
                if (code > nextFree) ++badCodeCount;
                firstPixel = table[oldCode].firstPixel;
                code = nextFree;
            }
            // While the table is full the new string goes to the spare entry, never used.
            AddString(nextFree, oldCode, firstPixel);
            nextFree += nextFree < kTableSize;
            // The width grows when the next free code reaches a power of two, up to 12 bits.
            if ((nextFree & (nextFree - 1)) == 0 && codeBits < kMaxCodeBits) ++codeBits;
            oldCode = code;
            at = Put(at, table[code]);
            if (!at.out) return {Stop::NoRowLeft, nullptr};
        }
    }
}
