// Helpers for BMP tests: little-endian byte builders and open descriptors counted; pictures
// are drawn as the pane draws them by support/pane_drawing.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image/image_impl.h"
#include "support/pane_drawing.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

class ByteWriter {
public:
    ByteWriter& U8(std::uint8_t v);
    ByteWriter& U16(std::uint16_t v);
    ByteWriter& U32(std::uint32_t v);
    ByteWriter& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    ByteWriter& Fill(std::size_t count, std::uint8_t v);
    ByteWriter& Bytes(const std::vector<std::uint8_t>& more);
    std::size_t Size() const { return bytes.size(); }
    const std::vector<std::uint8_t>& Data() const { return bytes; }

    // The 14-byte "BM" file header.
    ByteWriter& FileHeader(std::uint32_t fileSize, std::uint32_t offBits);
    // A 40-byte info header (or, with `size` above 40, its first 40 bytes: the caller adds
    // the rest).
    ByteWriter& InfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                           std::uint32_t compression = 0, std::uint32_t sizeImage = 0,
                           std::uint32_t clrUsed = 0, std::uint32_t size = 40,
                           std::uint16_t planes = 1);

private:
    std::vector<std::uint8_t> bytes;
};

// Number of file descriptors this process holds open.
int OpenDescriptorCount();
