// The LZW decoder of GIF image data: variable-width codes (minimum code size + 1 bits, growing
// to 12), clear and end codes, packed least significant bit first across the data sub-blocks.
//
// Each table code keeps its string as the code of its leading whole groups of 8 pixels plus
// its last 1..8 pixels in one 64-bit word, so a string is written straight into the picture row
// a group at a time, without a pixel stack.
#pragma once

#include <cstdint>

#include "platform/types.h"

class CGifByteReader;
class CGifLineWriter;

class CLzwDecoder {
public:
    static constexpr int kMaxCodeBits = 12;
    static constexpr int kTableSize = 1 << kMaxCodeBits;  // codes 0..4095
    // Results of Decode.
    static constexpr short kBadCodeSize = -20;

    CLzwDecoder(CGifByteReader& source, CGifLineWriter& lines);
    CLzwDecoder(const CLzwDecoder&) = delete;
    CLzwDecoder& operator=(const CLzwDecoder&) = delete;

    // Code state for a stream whose minimum code size is `minimumCodeSize` (2..9).
    void Init(int minimumCodeSize);
    // The next code, or -1 at the end of the data (the end of the file or the sub-block that
    // ends the data, or a code whose bits are cut off).
    short ReadCode();
    // Reads the minimum code size byte and decodes lines of `width` pixels into the line
    // writer until the end code, the end of the data or the last line of the picture. 0 on
    // success and when the data ran out, kBadCodeSize for a minimum code size outside 2..9, -1
    // when the picture had no row for a line. badCodeCount counts codes above the next free code.
    short Decode(int width, int& badCodeCount);

private:
    // Moves the unread data to the front of dataBlock and appends the following sub-blocks.
    void FillData();
    // Brings at least `need` bits into the bit buffer; false at the end of the data.
    bool LoadBits(int need);
    // One string of the table: the code of its leading whole groups of 8 pixels (used when it
    // is longer than 8), its last 1..8 pixels (bytes beyond them are 0), length and first pixel.
    struct StringEntry {
        std::uint64_t group;
        std::uint16_t prefix;
        std::uint16_t length;
        std::uint16_t firstPixel;
    };
    // Writes the string of `entry` to `out`, backwards from its end a group at a time. Writes up
    // to 7 bytes beyond the string's end.
    void WriteString(BYTE* out, const StringEntry& entry) const;
    // Writes the string of `entry` at `out` in the writer's current row, going on in the next
    // rows where it runs past the row's end. The position after it, or null when the picture
    // has no line left.
    BYTE* WriteAcrossRows(BYTE* out, const StringEntry& entry);

    CGifByteReader& reader;
    CGifLineWriter& writer;

    int minimumSize = 0;
    int codeSize = 0;
    int clearCode = 0;
    int endCode = 0;
    int firstFree = 0;
    int codeLimit = 0;
    int nextFree = 0;
    int lineWidth = 0;

    // Bit buffer over the joined sub-block data: bitBuffer holds bitCount unread bits (lowest
    // first), dataBlock[dataPos, dataEnd) the bytes not yet in it.
    std::uint64_t bitBuffer = 0;
    int bitCount = 0;
    int dataPos = 0;
    int dataEnd = 0;
    int subBlockLeft = 0;  // bytes of the current sub-block not yet in dataBlock
    bool dataEnded = false;

    // The string table. The extra entry is written, never read, while the table is full.
    StringEntry table[kTableSize + 1] = {};

    static constexpr int kDataBytes = 32768;
    BYTE dataBlock[kDataBytes + 8] = {};
    // A string that runs across the end of a row is put together here first.
    BYTE stringBuffer[kTableSize + 16] = {};
};
