#include "picture/zoom.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps are 2^k and 1.5 * 2^k; k runs over the powers between the bounds.
constexpr int kLowestPower = -5;  // 1/32
constexpr int kHighestPower = 5;  // 32

template <typename Accept>
double FirstStep(bool upwards, Accept accept) {
    if (upwards) {
        for (int power = kLowestPower; power <= kHighestPower; ++power) {
            const double step = std::ldexp(1.0, power);
            if (accept(step)) return step;
            if (power < kHighestPower && accept(1.5 * step)) return 1.5 * step;
        }
        return kMaxZoom;
    }
    for (int power = kHighestPower; power >= kLowestPower; --power) {
        const double step = std::ldexp(1.0, power);
        if (power < kHighestPower && accept(1.5 * step)) return 1.5 * step;
        if (accept(step)) return step;
    }
    return kMinZoom;
}

// The scroll position on one axis that keeps picture point `point` (in picture pixels) under
// client position `anchor` at `zoom`, within the range of a drawn side `drawn`.
int AnchoredAxis(int client, int drawn, double point, double zoom, int anchor) {
    if (drawn <= client) return 0;
    const double scroll = point * zoom - anchor;
    return static_cast<int>(std::clamp(std::lround(scroll), 0L, static_cast<long>(drawn) - client));
}

}  // namespace

double ZoomInStep(double zoom) {
    return FirstStep(true, [zoom](double step) { return step >= zoom * 1.01; });
}

double ZoomOutStep(double zoom) {
    return FirstStep(false, [zoom](double step) { return step <= zoom / 1.01; });
}

double FitZoom(SIZE client, SIZE picture) {
    if (picture.cx <= 0 || picture.cy <= 0) return 1;
    const double across = static_cast<double>(std::max<LONG>(client.cx, 0)) / picture.cx;
    const double down = static_cast<double>(std::max<LONG>(client.cy, 0)) / picture.cy;
    return std::clamp(std::min({across, down, 1.0}), kMinZoom, 1.0);
}

SIZE ZoomedSize(SIZE picture, double zoom) {
    const auto side = [zoom](LONG length) { return static_cast<LONG>(std::max(1L, std::lround(length * zoom))); };
    return SIZE{side(picture.cx), side(picture.cy)};
}

PicturePlacement PlaceZoomed(SIZE client, SIZE picture, POINT scroll, double zoom) {
    return PlacePicture(client, ZoomedSize(picture, zoom), scroll, FALSE);
}

POINT AnchoredScroll(SIZE client, SIZE picture, POINT scroll, double from, double to, POINT anchor) {
    const PicturePlacement before = PlaceZoomed(client, picture, scroll, from);
    const SIZE after = ZoomedSize(picture, to);
    // The picture point under the anchor, in picture pixels (it may lie outside the picture
    // when the anchor is over a margin: the same point stays under it as far as possible).
    const double x = (anchor.x - before.origin.x) / (static_cast<double>(before.drawn.cx) / picture.cx);
    const double y = (anchor.y - before.origin.y) / (static_cast<double>(before.drawn.cy) / picture.cy);
    const double zoomX = static_cast<double>(after.cx) / picture.cx;
    const double zoomY = static_cast<double>(after.cy) / picture.cy;
    return POINT{AnchoredAxis(client.cx, after.cx, x, zoomX, anchor.x),
                 AnchoredAxis(client.cy, after.cy, y, zoomY, anchor.y)};
}
