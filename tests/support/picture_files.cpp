/*
 * Writes test pictures as GIF, BMP, PNG and JPEG files. The pattern writers compute each pixel
 * from its position, so a test can work out what a reader should find. The bomb writers make files
 * that are small for their pixel count by repeating one uniform content, coded directly for each
 * format. Both GIF writers send their codes through GifCodeWriter and wrap them with GifFile.
 * Failure is reported as false.
 */
#include "picture_files.h"

#include "jpeg_writer.h"
#include "png_writer.h"
#include "test_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <zlib.h>


namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first, as GIF and BMP store their numbers.
void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// High byte first, as PNG stores its numbers.
void PutBigEndian32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// The cast keeps the low byte, so red and green repeat every 64 pixels: x = 65 gives 260, stored
// as 4.
unsigned char Red(int x, int) { return static_cast<unsigned char>(x * 4); }
unsigned char Green(int, int y) { return static_cast<unsigned char>(y * 4); }
unsigned char Blue(int x, int y) { return static_cast<unsigned char>(255 - x - y); }
// Grey levels 1..255: no pixel of a pattern GIF is 0.
unsigned char Level(int x, int y) { return static_cast<unsigned char>((x + 3 * y) % 255 + 1); }

// ---- GIF ------------------------------------------------------------------------------

// Codes packed least significant bit first into data sub-blocks, with the widths the decoder
// expects: one bit more than the minimum code size after each clear code, growing whenever
// the next free code reaches a power of two, at most 12 bits.
class GifCodeWriter {
public:
    // The width is set before the body runs because Clear already sends a code with it. For a
    // minimum size of 8, the clear code is 256, the end code 257, the first free code 258 and the
    // width 9 bits.
    explicit GifCodeWriter(int minimumCodeSize)
        : minimum(minimumCodeSize), clearCode(1 << minimumCodeSize), width(minimumCodeSize + 1) {
        Clear();
    }

    void Clear() {
        // Sent at the old width, since the decoder goes back to the short codes only after it has
        // read this one.
        Emit(clearCode);
        width = minimum + 1;
        freeCode = clearCode + 2;
        firstSinceClear = true;
    }
    // A code of the data; the decoder adds a string for every one but the first after a clear.
    void Code(int code) {
        Emit(code);
        // The first code has no predecessor to extend, so the decoder adds nothing and the free
        // code stays where it is.
        if (firstSinceClear) {
            firstSinceClear = false;
            return;
        }
        if (freeCode < 4096) ++freeCode;
        // When the free code goes from 511 to 512, the next code takes 10 bits. At 4096 the table
        // is full and the width stays at 12.
        if ((freeCode & (freeCode - 1)) == 0 && width < 12) ++width;
    }
    int FreeCode() const { return freeCode; }

    // The end code, then the data in sub-blocks with the closing empty one.
    Bytes Finish() {
        Emit(clearCode + 1);
        // The last byte may be partly filled; its upper bits stay zero.
        if (bitCount > 0) packed.push_back(static_cast<unsigned char>(bits));
        Bytes out;
        // 600 packed bytes become blocks of 255, 255 and 90, each behind its length byte.
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, packed.size() - at);
            out.push_back(static_cast<unsigned char>(length));
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        out.push_back(0);
        return out;
    }

private:
    void Emit(int code) {
        // At most 7 bits wait here between calls and a code adds at most 12, so 32 bits are
        // enough.
        bits |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            packed.push_back(static_cast<unsigned char>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    }

    int minimum;
    int clearCode;
    // Width in bits of the next code sent; it has to keep step with the decoder's.
    int width;
    // The code the decoder will give to its next string; 4096 means that the table is full.
    int freeCode = 0;
    bool firstSinceClear = true;
    std::uint32_t bits = 0;
    int bitCount = 0;
    Bytes packed;
};

// Header, a global table of 256 grey levels, one image, the trailer.
Bytes GifFile(int width, int height, bool interlaced, const Bytes& imageData) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    // The top bit of 0xF7 announces the global table, and its low three bits, 7, give 2^(7+1) =
    // 256 entries.
    out.insert(out.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) out.insert(out.end(), 3, static_cast<unsigned char>(i));
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    out.push_back(interlaced ? 0x40 : 0x00);
    // The minimum code size, which has to match the 8 given to GifCodeWriter.
    out.push_back(8);
    out.insert(out.end(), imageData.begin(), imageData.end());
    out.push_back(0x3B);
    return out;
}

bool WritePatternGif(const std::string& path, int width, int height, bool interlaced) {
    std::vector<int> lines;
    // Start line and step of the four interlace passes: ten lines are sent as 0, 8, 4, 2, 6, 1, 3,
    // 5, 7, 9.
    const int first[4] = {0, 4, 2, 1};
    const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? first[pass] : 0; y < height; y += interlaced ? step[pass] : 1) lines.push_back(y);
    // Every pixel a code of its own, with a clear code before the codes grow past 9 bits.
    GifCodeWriter codes(8);
    for (int y : lines) {
        for (int x = 0; x < width; ++x) {
            // The free code reaches 511 after 254 pixels, and the clear code then sets it back to
            // 258, so all codes keep 9 bits.
            if (codes.FreeCode() == 511) codes.Clear();
            codes.Code(Level(x, y));
        }
    }
    return WriteBytes(path, GifFile(width, height, interlaced, codes.Finish()));
}

// ---- BMP ------------------------------------------------------------------------------

bool WritePatternBmp(const std::string& path, int width, int height) {
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const auto pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
    Bytes out = {'B', 'M'};
    // The pixels start after 54 bytes, the 14 of the file header and the 40 of the info header.
    Put32(out, 54 + pixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // A positive height in the header means that the bottom row is stored first; within a pixel,
    // blue comes first.
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) out.insert(out.end(), {Blue(x, row), Green(x, row), Red(x, row)});
        out.insert(out.end(), static_cast<std::size_t>(rowBytes - width * 3), 0);
    }
    return WriteBytes(path, out);
}

// ---- PNG ------------------------------------------------------------------------------

bool WritePatternPng(const std::string& path, int width, int height, bool interlaced) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.interlaced = interlaced;
    layout.rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            layout.rows[static_cast<std::size_t>(y)].insert(layout.rows[static_cast<std::size_t>(y)].end(),
                                                            {Red(x, y), Green(x, y), Blue(x, y)});
    return WritePng(path, layout);
}

// ---- JPEG -----------------------------------------------------------------------------

bool WritePatternJpeg(const std::string& path, int width, int height, bool grey) {
    // JPEG is lossy, so a reader gets these samples back only approximately.
    JpegSamples picture{width, height, grey ? 1 : 3, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (grey)
                picture.samples.push_back(Level(x, y));
            else
                picture.samples.insert(picture.samples.end(), {Red(x, y), Green(x, y), Blue(x, y)});
        }
    }
    return WriteJpeg(path, picture);
}

// Offset of the marker 0xFF `code` at or after `from`, or npos.
std::size_t FindMarker(const Bytes& bytes, unsigned char code, std::size_t from = 0) {
    // The position returned is that of the 0xFF byte; the bound keeps the second byte inside, also
    // for empty input.
    for (std::size_t i = from; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == code) return i;
    return std::string::npos;
}

}  // namespace

bool WritePatternPicture(const std::string& path, PictureKind kind, int width, int height) {
    switch (kind) {
    case PictureKind::Bmp: return WritePatternBmp(path, width, height);
    case PictureKind::Gif: return WritePatternGif(path, width, height, false);
    case PictureKind::GifInterlaced: return WritePatternGif(path, width, height, true);
    case PictureKind::Jpeg: return WritePatternJpeg(path, width, height, false);
    case PictureKind::JpegGrey: return WritePatternJpeg(path, width, height, true);
    case PictureKind::Png: return WritePatternPng(path, width, height, false);
    case PictureKind::PngInterlaced: return WritePatternPng(path, width, height, true);
    }
    // Reached only for a value that is none of the kinds above.
    return false;
}

bool WriteGifBomb(const std::string& path, int width, int height) {
    // Strings of level 0 one pixel longer each time (every code names the string it adds),
    // until the table is full; then its longest string over and over.
    GifCodeWriter codes(8);
    // Widened before the multiplication, so that large sizes do not overflow int.
    const long long pixels = static_cast<long long>(width) * height;
    long long sent = 0;
    codes.Code(0);
    sent = 1;
    int length = 1;
    while (sent < pixels) {
        // Sending the code that is just being defined means the previous string plus its own first
        // pixel. After the single 0, code 258 stands for 2 pixels and 259 for 3, up to 4095 for
        // 3839. From then on, each 12-bit code adds 3839 pixels.
        const int code = std::min(codes.FreeCode(), 4095);
        if (codes.FreeCode() < 4096) ++length;
        codes.Code(code);
        // The last string may run past the end of the picture by up to length - 1 pixels.
        sent += length;
    }
    return WriteBytes(path, GifFile(width, height, false, codes.Finish()));
}

bool WritePngBomb(const std::string& path, int width, int height) {
    // Every row: filter 0 and zero samples, deflated in one stream.
    Bytes compressed;
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) return false;
    const std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> out(1 << 20);
    // One filter byte and width grey samples a row. As all of them are zero, the blocks fed in
    // need not follow the row borders.
    unsigned long long left = static_cast<unsigned long long>(height) * (static_cast<unsigned>(width) + 1);
    int status = Z_OK;
    do {
        const auto take = static_cast<uInt>(std::min<unsigned long long>(left, zeros.size()));
        stream.next_in = const_cast<unsigned char*>(zeros.data());
        stream.avail_in = take;
        left -= take;
        // A 2000 x 2000 picture has 4002000 bytes: three full blocks without a flush, then 856272
        // bytes with Z_FINISH.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, flush);
            compressed.insert(compressed.end(), out.data(), out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (left > 0);
    deflateEnd(&stream);
    // Only this status shows that the stream was completed with its checksum.
    if (status != Z_STREAM_END) return false;

    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const Bytes& data) {
        PutBigEndian32(file, static_cast<std::uint32_t>(data.size()));
        // The checksum covers the type and the data but not the length, so its start is noted
        // after the length is written.
        const std::size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        const uLong crc = crc32(0, file.data() + start, static_cast<uInt>(file.size() - start));
        PutBigEndian32(file, static_cast<std::uint32_t>(crc));
    };
    Bytes header;
    PutBigEndian32(header, static_cast<std::uint32_t>(width));
    PutBigEndian32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, deflate, no filter, no interlace
    chunk("IHDR", header);
    // Decoders join the IDAT chunks into one stream, so the cuts may fall anywhere in it.
    for (std::size_t at = 0; at < compressed.size(); at += 1 << 20) {
        const std::size_t end = std::min(compressed.size(), at + (1 << 20));
        chunk("IDAT", Bytes(compressed.begin() + static_cast<std::ptrdiff_t>(at),
                            compressed.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    chunk("IEND", {});
    return WriteBytes(path, file);
}

bool WriteJpegBomb(const std::string& path, int width, int height) {
    // An MCU covers 16 x 16 pixels here, so only multiples of 16 give whole MCUs.
    if (width % 16 != 0 || height % 16 != 0) return false;
    // One 16 x 16 block of mid-grey from libjpeg: every coefficient is 0, so every MCU of the
    // scan (four luminance blocks, then Cb and Cr) has the same 32 bits.
    Bytes small = EncodeJpeg({16, 16, 3, std::vector<std::uint8_t>(16 * 16 * 3, 128)});
    const std::size_t frame = FindMarker(small, 0xC0);
    const std::size_t scan = FindMarker(small, 0xDA);
    // Searched from the scan onwards, so that the end found lies behind the scan's data.
    const std::size_t end = FindMarker(small, 0xD9, scan == std::string::npos ? 0 : scan);
    if (frame == std::string::npos || scan == std::string::npos || end == std::string::npos) return false;
    // The segment's length includes its own two bytes but not the marker, so marker plus length
    // leads to the first coded byte.
    const std::size_t data = scan + 2 + ((small[scan + 2] << 8) | small[scan + 3]);
    const Bytes mcu(small.begin() + static_cast<std::ptrdiff_t>(data), small.begin() + static_cast<std::ptrdiff_t>(end));
    if (mcu.size() != 4) return false;  // not the layout this bomb is built on
    // Height and width lie behind the marker, the length and the precision byte, high byte first;
    // each has 16 bits.
    small[frame + 5] = static_cast<unsigned char>(height >> 8);
    small[frame + 6] = static_cast<unsigned char>(height & 0xFF);
    small[frame + 7] = static_cast<unsigned char>(width >> 8);
    small[frame + 8] = static_cast<unsigned char>(width & 0xFF);

    Bytes file(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(data));
    const std::size_t mcus = static_cast<std::size_t>(width / 16) * static_cast<std::size_t>(height / 16);
    file.reserve(file.size() + mcus * 4 + 2);
    // The MCU fills exactly four bytes, so copies join without shifting bits. A 64 x 32 picture
    // needs 4 * 2 = 8 of them, 32 bytes in all.
    for (std::size_t i = 0; i < mcus; ++i) file.insert(file.end(), mcu.begin(), mcu.end());
    file.insert(file.end(), {0xFF, 0xD9});
    return WriteBytes(path, file);
}
