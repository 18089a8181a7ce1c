// Reference renders of the BMP suite, decoded with libpng into 8-bit RGBA.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReferenceImage {
    int width = 0;
    int height = 0;
    // True when the file holds 16-bit samples: scaling them to 8 bits rounds once more than
    // a drawing from the picture's own channel widths does.
    bool sixteenBit = false;
    std::vector<std::uint8_t> rgba;  // row-major, top row first

    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

std::optional<ReferenceImage> ReadReferencePng(const std::string& path);
