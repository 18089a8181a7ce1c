// Picture files written at test time (GIF and BMP by hand, JPEG and PNG through the libraries): small pictures of every format
// the program reads (each pixel different from its neighbours), and "bombs", small files that
// claim a huge picture and would keep a reader busy for many seconds.
#pragma once

#include <string>

// A pattern picture: pixel (x, y) of the top-down picture has red = x * 4, green = y * 4 and
// blue = 255 - x - y (modulo 256); nowhere is a whole row black. Returns false when the file
// could not be written.
enum class PictureKind {
    Bmp,            // 24-bit, bottom-up
    Gif,            // 8-bit grey levels, rows in order
    GifInterlaced,  // the same in the four interlace passes
    Jpeg,           // colour, quantised by the reader
    JpegGrey,       // one component
    Png,            // 8-bit RGB
    PngInterlaced,  // the same, Adam7
};
bool WritePatternPicture(const std::string& path, PictureKind kind, int width, int height);

// Bombs: valid files whose pictures are uniform, so they compress to little.
// A GIF of width x height pixels of one level (46340 x 46340 fits the 2 GiB block guard).
bool WriteGifBomb(const std::string& path, int width, int height);
// A grey 8-bit PNG of width x height.
bool WritePngBomb(const std::string& path, int width, int height);
// A colour JPEG (4:2:0, mid-grey) of width x height; both multiples of 16.
bool WriteJpegBomb(const std::string& path, int width, int height);
