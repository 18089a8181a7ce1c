// PNG files written with libpng at test time, in the layout given.
#pragma once

#include <png.h>

#include <string>
#include <vector>

struct PngLayout {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    std::vector<std::vector<png_byte>> rows;  // packed as the file stores them
    std::vector<png_color> palette;           // PLTE, when not empty
    std::vector<png_byte> paletteAlpha;       // tRNS of a palette file
    int transparentGrey = -1;                 // tRNS of a grey file
    // What the file says of its colours.
    std::vector<png_byte> iccProfile;         // iCCP, when not empty
    double fileGamma = 0;                     // gAMA, when above 0
    bool srgb = false;                        // sRGB (perceptual)
};

// Writes the file; false when libpng refuses the picture or the file could not be written.
bool WritePng(const std::string& path, const PngLayout& layout);
