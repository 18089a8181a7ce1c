// Pictures written by Qt's own writers, so that our readers meet files from another writer.
#pragma once

#include <QImage>

#include <string>

// A picture file in the format its name's extension says (PNG, JPEG or 24-bit BMP).
void WritePicture(const std::string& path, const QImage& picture);
// A picture of the given size whose every pixel differs from its neighbours: red = x, green =
// y, blue = x ^ y (all modulo 256).
QImage Gradient(int width, int height);
