// The words of the information pane: pixel size, file size in decimal units, the slide's place.
#include <gtest/gtest.h>

#include "shell/picture_info.h"

namespace {

TEST(PictureInfo, FileSizeInDecimalUnitsToTheNearestTenth) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1.0 kB"},
        {1049, "1.0 kB"},
        {1050, "1.1 kB"},  // halves go up
        {99949, "99.9 kB"},
        {999949, "999.9 kB"},
        {999950, "1.0 MB"},  // rounds to 1000.0 kB: the next unit
        {5400000, "5.4 MB"},
        {5449999, "5.4 MB"},
        {5450000, "5.5 MB"},
        {2147483648LL, "2.1 GB"},
        {1000000000000LL, "1.0 TB"},
        {9223372036854775807LL, "9.2 EB"},
        {-5, "0 bytes"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatFileSize(bytes), text) << bytes;
}

TEST(PictureInfo, PixelSizeSlidePlaceAndTheirJoin) {
    EXPECT_EQ(FormatPixelSize(6000, 4000), "6000 x 4000");
    EXPECT_EQ(FormatSlidePosition(2, 12), "Slide 3 of 12");
    EXPECT_EQ(JoinInfoParts({"sunset.jpg", "6000 x 4000", "5.4 MB"}), "sunset.jpg   6000 x 4000   5.4 MB");
    EXPECT_EQ(JoinInfoParts({"", "", "", "Slide 1 of 2"}), "Slide 1 of 2");
    EXPECT_EQ(JoinInfoParts({"", ""}), "");
}

}  // namespace
