/*
 * Builds display strings from plain values, with no state kept between calls. Scaled numbers are
 * rounded to whole tenths before a unit or precision is chosen, so the choice fits the digits
 * shown.
 */
#include "shell/picture_info.h"

#include <cmath>
#include <cstdio>
#include <iterator>

std::string FormatPixelSize(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string FormatFileSize(long long bytes) {
    if (bytes < 0) bytes = 0;
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    // Whole tenths of the unit, in integers: a tenth of kB is 100 bytes, of MB 100000, ...
    long long tenth = 100;
    for (const char* unit : kUnits) {
        long long tenths = bytes / tenth;
        // 1250 bytes give 12 tenths with 50 left over; doubled, that reaches 100, so the result is
        // 1.3 kB.
        if ((bytes % tenth) * 2 >= tenth) ++tenths;  // halves go up
        const bool last = unit == kUnits[std::size(kUnits) - 1];
        // 999999 bytes round to 10000 tenths of kB, so MB starts again from the bytes and gives
        // 1.0.
        if (tenths < 10000 || last)
            return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + unit;
        tenth *= 1000;
    }
    return {};  // not reached: the last unit always answers
}

std::string FormatZoom(double zoom) {
    const double percent = zoom * 100;
    const double tenths = std::round(percent * 10);
    char text[32];
    // 0.24999 rounds to 250 tenths and prints as 25%, not 25.0%.
    if (static_cast<long long>(tenths) % 10 == 0)
        std::snprintf(text, sizeof text, "%.0f%%", tenths / 10);
    else
        std::snprintf(text, sizeof text, "%.1f%%", tenths / 10);
    return text;
}

std::string FormatSlidePosition(int index, int count) {
    return "Slide " + std::to_string(index + 1) + " of " + std::to_string(count);
}

std::string JoinInfoParts(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        // The text so far decides, not the position: an empty first part leaves no leading blanks.
        if (!text.empty()) text += "   ";
        text += part;
    }
    return text;
}
