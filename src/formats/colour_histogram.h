// The colour histogram that the 128-colour palette is chosen from: red and blue kept to 5 bits,
// green to 6, one 16-bit count per cell. A count stops at 65535 (it never wraps), so a picture
// of any size gives the same histogram however its rows were split between counters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quantiser {

constexpr int kRedCells = 32;    // 5 bits
constexpr int kGreenCells = 64;  // 6 bits
constexpr int kBlueCells = 32;   // 5 bits
constexpr int kRedShift = 3;
constexpr int kGreenShift = 2;
constexpr int kBlueShift = 3;
constexpr int kCells = kRedCells * kGreenCells * kBlueCells;
constexpr std::uint32_t kMaxCount = 65535;

// The cell of a colour: red outermost, blue innermost.
constexpr int CellOf(int red, int green, int blue) {
    return ((red >> kRedShift) * kGreenCells + (green >> kGreenShift)) * kBlueCells + (blue >> kBlueShift);
}

// Exact counts of some of the picture's rows (a picture the program holds has fewer than
// 2^32 pixels); Histogram::Add stops them at 65535.
struct RowCounts {
    std::uint32_t cells[kCells] = {};

    // `pixels` red-green-blue triples.
    void AddPixels(const std::uint8_t* rgb, std::size_t pixels) {
        for (std::size_t i = 0; i < pixels; ++i, rgb += 3) ++cells[CellOf(rgb[0], rgb[1], rgb[2])];
    }
};

// The histogram the palette is chosen from.
struct Histogram {
    std::uint16_t cells[kCells] = {};

    void Add(const RowCounts& counts) {
        for (int i = 0; i < kCells; ++i) {
            const std::uint32_t sum = cells[i] + counts.cells[i];
            cells[i] = static_cast<std::uint16_t>(sum > kMaxCount ? kMaxCount : sum);
        }
    }
    std::uint16_t At(int red, int green, int blue) const {
        return cells[(red * kGreenCells + green) * kBlueCells + blue];
    }
};

}  // namespace quantiser
