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

// Reads the input through a format class, with the options given, and draws the result.
template <class Reader>
int FuzzReader(const std::uint8_t* data, std::size_t size, const char* extension, const ReadOptions& options = {}) {
    const std::string& path = WriteInputFile(data, size, extension);
    Reader reader(path);
    reader.SetReadOptions(options);
    if (reader.Read(path)) DrawPicture(reader);
    return 0;
}

// The same, in 128 colours and in True Colour (which looks for colour profiles).
template <class Reader>
int FuzzReaderBothColourModes(const std::uint8_t* data, std::size_t size, const char* extension) {
    ReadOptions trueColour;
    trueColour.trueColour = true;
    FuzzReader<Reader>(data, size, extension);
    return FuzzReader<Reader>(data, size, extension, trueColour);
}
