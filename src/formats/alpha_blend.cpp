/*
 * Flattens rows of straight-alpha pixels onto a fixed background through BlendOver, keeping no
 * state between calls.
 */
#include "formats/alpha_blend.h"

void BlendBgraRow(const BYTE* bgra, BYTE* bgr, int width) {
    for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        const int alpha = bgra[3];
        // Only a shortcut: BlendOver would give (value * 255 + 127) / 255, which is value again.
        if (alpha == 255) {
            bgr[0] = bgra[0];
            bgr[1] = bgra[1];
            bgr[2] = bgra[2];
        } else {
            bgr[0] = BlendOver(bgra[0], alpha, kPngBackgroundBlue);
            bgr[1] = BlendOver(bgra[1], alpha, kPngBackgroundGreen);
            bgr[2] = BlendOver(bgra[2], alpha, kPngBackgroundRed);
        }
    }
}

void BlendRgbaRow(const BYTE* rgba, BYTE* bgr, int width) {
    for (int x = 0; x < width; ++x, rgba += 4, bgr += 3) {
        const int alpha = rgba[3];
        // Writing blue first would destroy the red still needed from rgba[0] if both rows began at
        // the same address.
        bgr[0] = BlendOver(rgba[2], alpha, kPngBackgroundBlue);
        bgr[1] = BlendOver(rgba[1], alpha, kPngBackgroundGreen);
        bgr[2] = BlendOver(rgba[0], alpha, kPngBackgroundRed);
    }
}

void BlendGreyAlphaRow(const BYTE* greyAlpha, BYTE* grey, int width) {
    // Alpha 0 yields exactly the background grey.
    for (int x = 0; x < width; ++x, greyAlpha += 2) grey[x] = BlendOver(greyAlpha[0], greyAlpha[1], kPngBackgroundGrey);
}
