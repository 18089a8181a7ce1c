// Zooming the image pane: the series of zoom steps, the factor that fits a picture inside the
// pane, where a zoomed picture goes, and the scroll position that keeps the point under the
// pointer (or the pane's centre) in place across a zoom step.
#pragma once

#include "picture/placement.h"
#include "platform/types.h"

constexpr double kMinZoom = 1.0 / 32;
constexpr double kMaxZoom = 32;

// The steps are the powers of two and one and a half times each of them (..., 1/2, 3/4, 1,
// 1.5, 2, 3, 4, ...), from kMinZoom to kMaxZoom. The next step above `zoom` (at least 1%
// above it, so that a factor just below a step does not stop there), or kMaxZoom.
double ZoomInStep(double zoom);
// The next step below `zoom` (at least 1% below it), or kMinZoom.
double ZoomOutStep(double zoom);

// The whole picture inside `client` with its proportions kept, never enlarged past 1:1;
// 1 for an empty picture, and kMinZoom at least.
double FitZoom(SIZE client, SIZE picture);

// The size a picture is drawn at `zoom`: each side rounded to whole pixels, one at least.
SIZE ZoomedSize(SIZE picture, double zoom);

// As at the picture's own size, with the zoomed size: centred on each axis where it fits (an
// odd margin drops the half pixel), following the scroll position where it does not; the
// scroll range is the zoomed size.
PicturePlacement PlaceZoomed(SIZE client, SIZE picture, POINT scroll, double zoom);

// The scroll position after the zoom goes from `from` to `to` that keeps the picture point
// under `anchor` (client coordinates) under it, as far as the new scroll range allows; 0 on
// an axis where the zoomed picture fits.
POINT AnchoredScroll(SIZE client, SIZE picture, POINT scroll, double from, double to, POINT anchor);
