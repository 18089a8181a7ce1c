// Where the image pane puts a picture, in client pixels: the rule that painting, the pointer
// readout and the render tool share.
#pragma once

#include "platform/types.h"

struct PicturePlacement {
    POINT origin;      // where the picture's top-left pixel goes
    SIZE drawn;        // the size it is drawn at: its own, or the client's while stretched
    SIZE scrollRange;  // the scroll sizes: the picture's own, or none while stretched
};

// At its own size the picture is centred on each axis where it fits (an odd margin drops
// the half pixel) and follows the scroll position where it does not. Stretched, it fills
// the client area exactly, at the origin, with no scroll range.
PicturePlacement PlacePicture(SIZE client, SIZE picture, POINT scroll, BOOL stretch);
