// Pixels with an alpha channel made opaque: composited over the colour that transparent PNG
// pictures show (formats/png.h), so that every format shows transparency alike.
#pragma once

#include "formats/png.h"
#include "platform/types.h"

// `value` at straight (not premultiplied) alpha over `background`, rounded to nearest.
constexpr BYTE BlendOver(int value, int alpha, int background) {
    return static_cast<BYTE>((value * alpha + background * (255 - alpha) + 127) / 255);
}

// A premultiplied `value` (already scaled by its alpha) over `background`.
constexpr BYTE BlendPremultipliedOver(int value, int alpha, int background) {
    const int sum = value + (background * (255 - alpha) + 127) / 255;
    return static_cast<BYTE>(sum > 255 ? 255 : sum);
}

// One row of `width` straight-alpha pixels, blue-green-red-alpha, to blue-green-red.
void BlendBgraRow(const BYTE* bgra, BYTE* bgr, int width);
// One row of straight-alpha red-green-blue-alpha pixels to blue-green-red.
void BlendRgbaRow(const BYTE* rgba, BYTE* bgr, int width);
// One row of grey levels with a straight alpha per pixel (grey, alpha pairs) to grey levels,
// over the grey that transparent grey PNG pictures show.
void BlendGreyAlphaRow(const BYTE* greyAlpha, BYTE* grey, int width);
