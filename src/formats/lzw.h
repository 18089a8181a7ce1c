// The LZW decoder of GIF image data: variable-width codes (minimum code size + 1 bits, growing
// to 12), clear and end codes, packed least significant bit first across the data sub-blocks.
// It takes its bytes from a CLzwByteSource and writes its lines into a CLzwRowSink; it knows
// nothing else of the file or the picture.
//
// Each table code keeps its string as the code of its leading whole groups of 8 pixels plus
// its last 1..8 pixels in one 64-bit word, so a string is written straight into the picture row
// a group at a time, without a pixel stack. The tables belong to the decoder object: one object
// per decode, so decodes on different threads share nothing.
#pragma once

#include <cstdint>

#include "formats/lzw_bit_reader.h"
#include "platform/types.h"

// Where decoded lines go. The decoder writes a line's pixels straight into CurrentRow() and
// then hands the line over with GifPutLine.
class CLzwRowSink {
public:
    virtual ~CLzwRowSink() = default;
    // The row that the next line goes to, or null when the picture has no line left. It holds
    // at least the line width of bytes.
    virtual BYTE* CurrentRow() = 0;
    // Takes `count` pixels (fewer than the line width only for a short last line) as the
    // current line and moves on to the next one. 0, or -1 when there was no row for the line.
    virtual int GifPutLine(const BYTE* pixels, int count) = 0;
};

class CLzwDecoder {
public:
    static constexpr int kMaxCodeBits = 12;
    static constexpr int kTableSize = 1 << kMaxCodeBits;  // codes 0..4095

    // Results of Decode and ReadCode.
    static constexpr short kDecoded = 0;        // the end code came, or the data ran out
    static constexpr short kEndOfData = -1;     // no code left; for Decode: no code size byte
    static constexpr short kNoRowLeft = -1;     // the picture had no row left for a line
    static constexpr short kBadCodeSize = -20;  // the minimum code size is outside 2..9

    CLzwDecoder(CLzwByteSource& source, CLzwRowSink& sink);
    CLzwDecoder(const CLzwDecoder&) = delete;
    CLzwDecoder& operator=(const CLzwDecoder&) = delete;

    // Code state for a stream whose minimum code size is `minimumCodeSize` (2..9).
    void Init(int minimumCodeSize);
    // The next code, or kEndOfData (the end of the source or the sub-block that ends the data,
    // or a code whose bits are cut off).
    short ReadCode();
    // Reads the minimum code size byte and decodes lines of `width` pixels into the sink until
    // the end code, the end of the data or the last line of the picture. A short last line
    // before the end code is handed over as it is; an unfinished line at the end of the data
    // is dropped (its row goes back to 0). badCodeCount counts codes above the next free code.
    short Decode(int width, int& badCodeCount);

private:
    // One string of the table: the code of its leading whole groups of 8 pixels (used when it
    // is longer than 8), its last 1..8 pixels (bytes beyond them are 0), length and first pixel.
    struct StringEntry {
        std::uint64_t group;
        std::uint16_t prefix;
        std::uint16_t length;
        std::uint16_t firstPixel;
    };
    // Where the next pixel goes in the sink's current row, and how many bytes after it a string
    // and the 7 spare bytes of its last group may use. A full row stays current until a pixel
    // needs the next one. A null `out` means the picture had no row left for a pixel.
    struct RowCursor {
        BYTE* out;
        long room;
    };
    enum class Stop { EndCode, DataEnded, NoRowLeft };
    struct StopPoint {
        Stop reason;
        BYTE* out;  // the position in the current row where decoding stopped
    };

    // Decodes codes into the sink until the end code, the end of the data or of the picture.
    StopPoint DecodeStrings(int& badCodeCount);
    // Adds to the table at `code` the string of `previous` followed by `pixel`.
    void AddString(unsigned code, unsigned previous, std::uint64_t pixel);
    // Writes the string of `entry` at the cursor; the cursor after it. Runs once per code, so
    // it is always inlined into the decoding loop.
    [[gnu::always_inline]] inline RowCursor Put(RowCursor at, const StringEntry& entry);
    RowCursor CursorAt(BYTE* out) const;
    // Writes the string of `entry` to `out`, backwards from its end a group at a time. Writes up
    // to 7 bytes beyond the string's end.
    void WriteString(BYTE* out, const StringEntry& entry) const;
    // Writes the string of `entry` at `out` in the sink's current row, handing full rows over
    // and going on in the next ones where it runs past the row's end. The position after it,
    // or null when the picture has no row left for its pixels.
    BYTE* WriteAcrossRows(BYTE* out, const StringEntry& entry);

    CLzwByteSource& source;
    CLzwRowSink& sink;
    CLzwSubBlocks data;
    CLzwBitReader bitReader;

    int minimumSize = 0;
    int codeSize = 0;
    int clearCode = 0;
    int endCode = 0;
    int firstFree = 0;
    int lineWidth = 0;

    // The string table. The extra entry is written, never read, while the table is full.
    StringEntry table[kTableSize + 1] = {};
    // A string that runs across the end of a row is put together here first.
    BYTE stringBuffer[kTableSize + 16] = {};
};
