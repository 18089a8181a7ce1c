// The words the window uses for the picture it shows: its size in pixels, its file's size
// and the slide show's place, as the status bar's information pane and the title give them.
#pragma once

#include <initializer_list>
#include <string>

// "6000 x 4000".
std::string FormatPixelSize(int width, int height);

// A file's size in decimal units, as file managers give it: below 1000 bytes the exact count
// ("0 bytes", "1 byte", "999 bytes"); from there on the largest unit (kB = 1000 bytes, MB,
// GB, TB, PB, EB) that gives at least 1, rounded to the nearest tenth with halves going up
// ("1.0 kB", "5.4 MB"), and the next unit up when the rounding reaches 1000 ("999999 bytes"
// is "1.0 MB").
std::string FormatFileSize(long long bytes);

// The scale a picture is shown at as a percentage: whole ("25%", "150%") or to a tenth
// ("13.3%", "4.7%").
std::string FormatZoom(double zoom);

// "Slide 3 of 12" for the slide of index 2 (counted from 0) in a show of 12.
std::string FormatSlidePosition(int index, int count);

// The parts, as the information pane shows them: each present part, in the order given (zoom,
// name, pixel size, file size, slide), with three blanks between two.
std::string JoinInfoParts(std::initializer_list<std::string> parts);
