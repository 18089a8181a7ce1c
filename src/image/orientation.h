// How a picture stored in a file is turned for showing: the eight values of the EXIF
// orientation tag, and where a stored pixel lands.
#pragma once

enum class Orientation {
    AsStored = 1,
    Mirrored = 2,          // left and right swapped
    HalfTurn = 3,
    Flipped = 4,           // top and bottom swapped
    Transposed = 5,        // mirrored, then a quarter turn anticlockwise
    QuarterTurn = 6,       // a quarter turn clockwise
    Transversed = 7,       // mirrored, then a quarter turn clockwise
    ThreeQuarterTurn = 8,  // a quarter turn anticlockwise
};

// The turn a tag value asks for; every value other than 2 to 8 shows the picture as stored.
inline Orientation OrientationFromTag(int tag) {
    return tag >= 2 && tag <= 8 ? static_cast<Orientation>(tag) : Orientation::AsStored;
}

// Whether the shown picture's width is the stored one's height.
inline bool SwapsAxes(Orientation orientation) { return static_cast<int>(orientation) >= 5; }

struct ShownPoint {
    int x;
    int y;
};

// Where the stored pixel (x, y) of a picture `width` by `height` (stored, top-down) is shown.
inline ShownPoint ShownPosition(Orientation orientation, int width, int height, int x, int y) {
    switch (orientation) {
    case Orientation::AsStored: return {x, y};
    case Orientation::Mirrored: return {width - 1 - x, y};
    case Orientation::HalfTurn: return {width - 1 - x, height - 1 - y};
    case Orientation::Flipped: return {x, height - 1 - y};
    case Orientation::Transposed: return {y, x};
    case Orientation::QuarterTurn: return {height - 1 - y, x};
    case Orientation::Transversed: return {height - 1 - y, width - 1 - x};
    case Orientation::ThreeQuarterTurn: return {y, width - 1 - x};
    }
    return {x, y};
}
