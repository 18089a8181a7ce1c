// Shared pieces of the fuzz targets: the input goes to a real file (the readers open paths),
// and whatever picture comes out is drawn 1:1 and stretched onto a small surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/image_impl.h"

// A file of this process that holds the current input; rewritten on every call.
const std::string& WriteInputFile(const std::uint8_t* data, std::size_t size, const char* extension);

// Draws the picture (when it has pixels) 1:1, 1:1 with an offset, and stretched, with its
// palette selected as the image pane does.
void DrawPicture(CImageImpl& image);

// Reads the input through a format class and draws the result.
template <class Reader>
int FuzzReader(const std::uint8_t* data, std::size_t size, const char* extension) {
    const std::string& path = WriteInputFile(data, size, extension);
    Reader reader(path);
    if (reader.Read(path)) DrawPicture(reader);
    return 0;
}
