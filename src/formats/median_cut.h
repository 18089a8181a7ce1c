// Heckbert's median cut over the colour histogram, as libjpeg's two-pass quantiser makes it, so
// that the palette is the library's to the last entry and in the same order.
#pragma once

#include <cstdint>

#include "formats/colour_histogram.h"

namespace quantiser {

struct Palette {
    int count = 0;
    std::uint8_t red[256] = {};
    std::uint8_t green[256] = {};
    std::uint8_t blue[256] = {};
};

// At most `colours` (1..256) entries, each the mean colour of one box of the histogram.
Palette MedianCut(const Histogram& histogram, int colours);

}  // namespace quantiser
