// Where the image pane puts a picture, from client size, picture size, scroll position and
// the stretch flag.
#include <gtest/gtest.h>

#include "picture/placement.h"

namespace {

// Feeds fixed client sizes, picture sizes and scroll positions to PlacePicture and checks the
// origin, drawn size and scroll range it returns. Every row of the table runs as a test of its own
// through a fixture without state, so a new case needs only a new row.
struct PlacementCase {
    const char* name;
    SIZE client;
    SIZE picture;
    POINT scroll;
    BOOL stretch;
    POINT origin;
    SIZE drawn;
    SIZE scrollRange;
};

// The axes are decided separately. Where the picture fits, the margin is halved and the scroll
// ignored: (101 - 50) / 2 gives 25. Where it is larger, the origin is the negated scroll.
// Stretching gives origin 0, 0, the client's size and an empty range.
const PlacementCase kCases[] = {
    {"FitsBothWaysCentred", {200, 100}, {50, 20}, {0, 0}, FALSE, {75, 40}, {50, 20}, {50, 20}},
    {"OddMarginDropsTheHalfPixel", {101, 101}, {50, 50}, {0, 0}, FALSE, {25, 25}, {50, 50}, {50, 50}},
    {"ExactlyAsWideSitsAtZero", {100, 100}, {100, 40}, {7, 0}, FALSE, {0, 30}, {100, 40}, {100, 40}},
    {"OnePixelWiderFollowsTheScroll", {100, 100}, {101, 40}, {1, 0}, FALSE, {-1, 30}, {101, 40}, {101, 40}},
    {"FitsAcrossScrollsDown", {300, 200}, {100, 500}, {0, 120}, FALSE, {100, -120}, {100, 500}, {100, 500}},
    {"FitsDownScrollsAcross", {300, 200}, {900, 50}, {250, 0}, FALSE, {-250, 75}, {900, 50}, {900, 50}},
    {"LargerBothWaysScrolled", {300, 200}, {900, 700}, {40, 60}, FALSE, {-40, -60}, {900, 700}, {900, 700}},
    {"EmptyClientScrolls", {0, 0}, {10, 10}, {0, 0}, FALSE, {0, 0}, {10, 10}, {10, 10}},
    {"StretchedFillsTheClient", {300, 200}, {900, 50}, {250, 0}, TRUE, {0, 0}, {300, 200}, {0, 0}},
    {"StretchedSmallPictureFillsTheClient", {101, 77}, {3, 2}, {0, 0}, TRUE, {0, 0}, {101, 77}, {0, 0}},
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, OriginDrawnSizeAndScrollRange) {
    const PlacementCase& c = GetParam();
    const PicturePlacement place = PlacePicture(c.client, c.picture, c.scroll, c.stretch);
    EXPECT_EQ(place.origin.x, c.origin.x);
    EXPECT_EQ(place.origin.y, c.origin.y);
    EXPECT_EQ(place.drawn.cx, c.drawn.cx);
    EXPECT_EQ(place.drawn.cy, c.drawn.cy);
    EXPECT_EQ(place.scrollRange.cx, c.scrollRange.cx);
    EXPECT_EQ(place.scrollRange.cy, c.scrollRange.cy);
}

// The row's name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PlacementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
