// The reading side of the LZW decoder: where its bytes come from, the data sub-blocks joined
// into one run of bytes, and the codes taken from them least significant bit first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/types.h"

static_assert(std::endian::native == std::endian::little, "codes are taken from 8 bytes loaded at once");

// The bytes of the image data, from the length byte of the first data sub-block on.
class CLzwByteSource {
public:
    virtual ~CLzwByteSource() = default;
    // The next byte (0..255), or -1 at the end of the data.
    virtual int GifReadByte() = 0;
    // Up to `count` bytes into `destination`; fewer only at the end of the data.
    virtual int ReadBytes(BYTE* destination, int count) = 0;
};

// The data sub-blocks (a length byte, then that many bytes) joined, gathered many at a time.
class CLzwSubBlocks {
public:
    // Bytes not yet taken: [begin, end).
    struct Span {
        const BYTE* begin;
        const BYTE* end;
    };

    explicit CLzwSubBlocks(CLzwByteSource& source) : source(source) {}
    CLzwSubBlocks(const CLzwSubBlocks&) = delete;
    CLzwSubBlocks& operator=(const CLzwSubBlocks&) = delete;

    // Starts on a new stream of sub-blocks.
    void Reset() { ended = false; }
    // True once the empty sub-block, the end of the source or a cut-off sub-block was met.
    bool Ended() const { return ended; }
    // Moves the unread bytes [unread, end) to the front and appends whole sub-blocks behind
    // them until the buffer is nearly full or the data ends. The bytes now unread.
    Span Refill(const BYTE* unread, const BYTE* end);

private:
    static constexpr int kBytes = 32768;

    CLzwByteSource& source;
    bool ended = false;
    BYTE bytes[kBytes];
};

// Codes of up to 12 bits, packed least significant bit first across the joined sub-blocks.
// Small enough to be copied into a decoding loop and kept in registers there.
class CLzwBitReader {
public:
    CLzwBitReader() = default;
    explicit CLzwBitReader(CLzwSubBlocks& data) : data(&data) {}

    // The next `width` bits; false when the data ends before all of them.
    bool Take(int width, unsigned& code) {
        if (count < width && !Load(width)) return false;
        code = static_cast<unsigned>(bits) & ((1u << width) - 1);
        bits >>= width;
        count -= width;
        return true;
    }

private:
    // Brings at least `width` bits in: 7 bytes at once while the buffer holds 8, byte by
    // byte in the last few bytes of the data.
    bool Load(int width) {
        if (end - next < 8 && !data->Ended()) {
            const CLzwSubBlocks::Span unread = data->Refill(next, end);
            next = unread.begin;
            end = unread.end;
        }
        if (end - next >= 8) {
            std::uint64_t word;
            std::memcpy(&word, next, 8);
            bits |= word << count;
            next += (63 - count) >> 3;  // whole bytes that fit beside the `count` bits held
            count |= 56;
            return true;
        }
        while (count < width) {
            if (next == end) return false;
            bits |= static_cast<std::uint64_t>(*next++) << count;
            count += 8;
        }
        return true;
    }

    CLzwSubBlocks* data = nullptr;
    std::uint64_t bits = 0;  // `count` unread bits, lowest first; the bits above them are 0
    int count = 0;
    const BYTE* next = nullptr;
    const BYTE* end = nullptr;
};
