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
class CInverseColourMap {
public:
    explicit CInverseColourMap(const Palette& palette);
    std::uint8_t operator[](int cell) const { return entries[cell]; }
    const std::uint8_t* Entries() const { return entries.data(); }

private:
    void FillBlock(const Palette& palette, int redBlock, int greenBlock, int blueBlock);
    std::vector<std::uint8_t> entries;
};

class CFloydSteinberg {
public:
    CFloydSteinberg(const Palette& palette, int width);

    // The next row of the picture, from the top: `width` triples in, `width` indices out.
    void Row(const std::uint8_t* rgb, std::uint8_t* indices);

    // A histogram cell's palette entry, its colour kept as 112 times each sample (7/16 of an
    // error, in sixteenths of a level, as sixteenths again: see Walk).
    struct Cell {
        std::int16_t red;
        std::int16_t green;
        std::int16_t blue;
        std::uint8_t index;
        std::uint8_t unused;
    };

private:
    void SpreadErrors();
    template <int kLeftWeight, int kRightWeight>
    void SpreadErrors();
    template <int kStep>
    void Walk(const std::uint8_t* __restrict rgb, std::uint8_t* __restrict indices);

    int width;
    bool rightToLeft = false;
    bool firstRow = true;
    std::vector<Cell> cells;
    // Per column (with one spare column at each end), 112 times the error each pixel of the
    // last row made: red, green, blue.
    std::vector<std::int16_t> errors;
    // Per column, what the last row passes down to this one, in sixteenths of a level, plus
    // kErrorBias: red, green, blue.
    std::vector<std::int16_t> passedDown;
};

}  // namespace quantiser
