/*
 * Appends test file bytes to one growing vector, the wider integers passing through U8. Each
 * writer returns the object, so a chain lays out the file in reading order. Sizes and offsets are
 * written as given, unchecked, which lets tests build cut or contradictory files.
 */
#include "bmp_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/gdi/cdc.h"

ByteWriter& ByteWriter::U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
}

ByteWriter& ByteWriter::U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }

// Low half first, as in U16: 0x12345678 becomes 78 56 34 12.
ByteWriter& ByteWriter::U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }

ByteWriter& ByteWriter::Fill(std::size_t count, std::uint8_t v) {
    bytes.insert(bytes.end(), count, v);
    return *this;
}

ByteWriter& ByteWriter::Bytes(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

ByteWriter& ByteWriter::FileHeader(std::uint32_t fileSize, std::uint32_t offBits) {
    return U8('B').U8('M').U32(fileSize).U16(0).U16(0).U32(offBits);
}

ByteWriter& ByteWriter::InfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                   std::uint32_t compression, std::uint32_t sizeImage,
                                   std::uint32_t clrUsed, std::uint32_t size, std::uint16_t planes) {
    // The eleven fields take 40 bytes whatever `size` says; a height of -3 is stored as FD FF FF
    // FF.
    return U32(size)            // biSize
        .I32(width)             // biWidth
        .I32(height)            // biHeight
        .U16(planes)            // biPlanes
        .U16(bitCount)          // biBitCount
        .U32(compression)       // biCompression
        .U32(sizeImage)         // biSizeImage
        .I32(2835)              // biXPelsPerMeter
        .I32(2835)              // biYPelsPerMeter
        .U32(clrUsed)           // biClrUsed
        .U32(0);                // biClrImportant
}

int OpenDescriptorCount() {
    int count = 0;
    // The folder being listed is itself open and counted, which cancels out when two counts are
    // compared.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}
