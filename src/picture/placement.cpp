/*
 * Works out each axis on its own, so a picture can be centred across while it scrolls down.
 */
#include "picture/placement.h"

PicturePlacement PlacePicture(SIZE client, SIZE picture, POINT scroll, BOOL stretch) {
    if (stretch) return PicturePlacement{POINT{0, 0}, client, SIZE{0, 0}};
    POINT origin{-scroll.x, -scroll.y};
    // Client 101, picture 50: 51 / 2 gives 25.
    if (client.cx >= picture.cx) origin.x = (client.cx - picture.cx) / 2;
    if (client.cy >= picture.cy) origin.y = (client.cy - picture.cy) / 2;
    return PicturePlacement{origin, picture, picture};
}
