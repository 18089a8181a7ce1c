// Maps red-green-blue rows onto a palette with Floyd-Steinberg dithering, the way libjpeg's
// two-pass quantiser does: rows alternately left to right and right to left, errors limited
// before they are added, and every colour looked up by the histogram cell it falls in, whose
// palette entry is the nearest one to the cell's centre.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/colour_histogram.h"
#include "formats/median_cut.h"

namespace quantiser {

// For every histogram cell, the palette entry nearest to the cell's centre (distances weighted
// red 2, green 3, blue 1; the lowest index wins a tie).
class InverseColourMap {
public:
    explicit InverseColourMap(const Palette& palette);
    std::uint8_t operator[](int cell) const { return entries[cell]; }
    const std::uint8_t* Entries() const { return entries.data(); }

private:
    void FillBlock(const Palette& palette, int redBlock, int greenBlock, int blueBlock);
    std::vector<std::uint8_t> entries;
};

class FloydSteinberg {
public:
    FloydSteinberg(const Palette& palette, int width);

    // The next row of the picture, from the top: `width` triples in, `width` indices out.
    void Row(const std::uint8_t* rgb, std::uint8_t* indices);

private:
    template <int kStep>
    void Walk(const std::uint8_t* __restrict rgb, std::uint8_t* __restrict indices);

    int width;
    bool rightToLeft = false;
    // Per histogram cell, its palette entry: index | red << 8 | green << 16 | blue << 24.
    std::vector<std::uint32_t> cellColours;
    // Per column (with one spare column at each end), the errors that the row above passes
    // down, in sixteenths: red, green, blue.
    std::vector<std::int16_t> errorsBelow;
};

}  // namespace quantiser
