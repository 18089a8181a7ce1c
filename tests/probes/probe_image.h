// Pictures the end-to-end helpers hand to the runs: the ink of a pane and its PPM file.
#pragma once

#include <QImage>
#include <QRect>

// The box of every pixel unlike the top-left one (the background), or a null rectangle.
QRect InkBox(const QImage& image);

// Writes the image as a binary 8-bit PPM; false when the file could not be written.
bool WritePpm(const QImage& image, const char* path);
