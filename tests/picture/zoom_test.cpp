// Zoom steps, the fitted factor, the zoomed placement and the scroll that keeps the anchor's
// picture point in place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "picture/zoom.h"

namespace {

TEST(ZoomSteps, InAndOutWalkTheWholeSeriesBothWays) {
    const std::vector<double> series = {1.0 / 32, 3.0 / 64, 1.0 / 16, 3.0 / 32, 1.0 / 8, 3.0 / 16, 0.25,
                                        0.375,    0.5,      0.75,     1,        1.5,      2,        3,
                                        4,        6,        8,        12,       16,       24,       32};
    double zoom = kMinZoom;
    for (std::size_t i = 1; i < series.size(); ++i) {
        zoom = ZoomInStep(zoom);
        EXPECT_DOUBLE_EQ(zoom, series[i]);
    }
    EXPECT_DOUBLE_EQ(ZoomInStep(kMaxZoom), kMaxZoom);
    for (std::size_t i = series.size() - 1; i-- > 0;) {
        zoom = ZoomOutStep(zoom);
        EXPECT_DOUBLE_EQ(zoom, series[i]);
    }
    EXPECT_DOUBLE_EQ(ZoomOutStep(kMinZoom), kMinZoom);
}

TEST(ZoomSteps, AFactorBetweenStepsGoesToTheNeighbours) {
    EXPECT_DOUBLE_EQ(ZoomInStep(0.372), 0.5);    // 0.375 is within 1% above
    EXPECT_DOUBLE_EQ(ZoomInStep(0.36), 0.375);
    EXPECT_DOUBLE_EQ(ZoomOutStep(0.378), 0.25);  // 0.375 is within 1% below
    EXPECT_DOUBLE_EQ(ZoomOutStep(0.6), 0.5);
    EXPECT_DOUBLE_EQ(ZoomInStep(100), kMaxZoom);
    EXPECT_DOUBLE_EQ(ZoomOutStep(0.001), kMinZoom);
}

struct FitCase {
    const char* name;
    SIZE client;
    SIZE picture;
    double zoom;
};

const FitCase kFitCases[] = {
    {"SmallPictureStaysAtItsOwnSize", {800, 600}, {200, 100}, 1},
    {"WideLimitedByWidth", {800, 600}, {6000, 1000}, 800.0 / 6000},
    {"TallLimitedByHeight", {800, 600}, {1000, 4000}, 600.0 / 4000},
    {"ExactlyTheClient", {800, 600}, {800, 600}, 1},
    {"HugePictureBoundedBelow", {10, 10}, {100000, 100000}, kMinZoom},
    {"EmptyClientBoundedBelow", {0, 0}, {100, 100}, kMinZoom},
    {"EmptyPicture", {800, 600}, {0, 0}, 1},
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, WholePictureInsideNeverEnlarged) {
    const FitCase& c = GetParam();
    EXPECT_DOUBLE_EQ(FitZoom(c.client, c.picture), c.zoom);
    if (c.picture.cx > 0 && c.client.cx > 0 && c.zoom > kMinZoom) {
        const SIZE drawn = ZoomedSize(c.picture, c.zoom);
        EXPECT_LE(drawn.cx, c.client.cx);
        EXPECT_LE(drawn.cy, c.client.cy);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FitTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ZoomPlacementCase {
    const char* name;
    SIZE client;
    SIZE picture;
    POINT scroll;
    double zoom;
    POINT origin;
    SIZE drawn;
};

const ZoomPlacementCase kPlacementCases[] = {
    {"HalfSizeCentred", {400, 300}, {600, 400}, {0, 0}, 0.5, {50, 50}, {300, 200}},
    {"DoubleScrolled", {400, 300}, {600, 400}, {100, 40}, 2, {-100, -40}, {1200, 800}},
    {"OddSidesRoundToWholePixels", {400, 300}, {101, 33}, {0, 0}, 1.5, {124, 125}, {152, 50}},
    {"ThinPictureKeepsAPixel", {400, 300}, {1000, 3}, {0, 0}, 1.0 / 32, {184, 149}, {31, 1}},
    {"OneToOneIsTheOwnSizePlacement", {101, 101}, {50, 50}, {0, 0}, 1, {25, 25}, {50, 50}},
};

class ZoomPlacementTest : public ::testing::TestWithParam<ZoomPlacementCase> {};

TEST_P(ZoomPlacementTest, OriginAndDrawnSize) {
    const ZoomPlacementCase& c = GetParam();
    const PicturePlacement place = PlaceZoomed(c.client, c.picture, c.scroll, c.zoom);
    EXPECT_EQ(place.origin.x, c.origin.x);
    EXPECT_EQ(place.origin.y, c.origin.y);
    EXPECT_EQ(place.drawn.cx, c.drawn.cx);
    EXPECT_EQ(place.drawn.cy, c.drawn.cy);
    EXPECT_EQ(place.scrollRange.cx, c.drawn.cx);
    EXPECT_EQ(place.scrollRange.cy, c.drawn.cy);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomPlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnchorCase {
    const char* name;
    SIZE client;
    SIZE picture;
    POINT scroll;
    double from;
    double to;
    POINT anchor;
    POINT expected;
};

const AnchorCase kAnchorCases[] = {
    // Centre of a fitted 600 x 400 picture (drawn 300 x 200 at 50, 50) to 2x: picture point
    // (300, 200) goes to 600, 400, the pane's centre 200, 150 keeps it.
    {"FromFittedToDoubleAtTheCentre", {400, 300}, {600, 400}, {0, 0}, 0.5, 2, {200, 150}, {400, 250}},
    // The picture's top-left corner under the anchor stays there: nothing to scroll.
    {"TopLeftCornerStays", {400, 300}, {600, 400}, {0, 0}, 1, 2, {0, 0}, {0, 0}},
    // Scrolled at 2x, the pointer over picture point (250, 100): at 4x it is 1000, 400 from
    // the picture's corner, under the pointer at 100, 60.
    {"ScrolledAtThePointer", {400, 300}, {600, 400}, {400, 140}, 2, 4, {100, 60}, {900, 340}},
    // Bounded by the new range: the pointer past the fitted picture's bottom-right corner,
    // over picture point (698, 498), cannot keep it at 2x: the scroll stops at 800 x 500.
    {"BoundedByTheRange", {400, 300}, {600, 400}, {0, 0}, 0.5, 2, {399, 299}, {800, 500}},
    // Zooming out until the picture fits: no scroll.
    {"FitsAfterwards", {400, 300}, {600, 400}, {300, 200}, 2, 0.5, {200, 150}, {0, 0}},
};

class AnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorTest, ThePointUnderTheAnchorStays) {
    const AnchorCase& c = GetParam();
    const POINT scroll = AnchoredScroll(c.client, c.picture, c.scroll, c.from, c.to, c.anchor);
    EXPECT_EQ(scroll.x, c.expected.x);
    EXPECT_EQ(scroll.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnchorTest, ::testing::ValuesIn(kAnchorCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
