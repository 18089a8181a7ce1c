// Image lists cut from a strip with a transparent colour.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/framework/list_control.h"

TEST(ImageList, StripIsCutIntoImagesWithTheMaskColourTransparent) {
    // Five 16 x 15 images side by side; image i is filled with grey level 40 * i, and its top
    // left pixel is magenta, the mask colour.
    QImage strip(80, 15, QImage::Format_RGB32);
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) strip.setPixel(16 * i + x, y, qRgb(40 * i, 40 * i, 40 * i));
    for (int i = 0; i < 5; ++i) strip.setPixel(16 * i, 0, qRgb(255, 0, 255));

    CImageList images;
    ASSERT_TRUE(images.Create(strip, 16, 1, RGB(255, 0, 255)));
    ASSERT_EQ(images.GetImageCount(), 5);
    EXPECT_EQ(images.GetImageSize(), QSize(16, 15));
    for (int i = 0; i < 5; ++i) {
        QImage image = images.GetImage(i).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << i;
        EXPECT_EQ(image.pixel(5, 5), qRgb(40 * i, 40 * i, 40 * i)) << i;
    }
    EXPECT_TRUE(images.GetImage(5).isNull());
    EXPECT_TRUE(images.GetImage(-1).isNull());
    EXPECT_FALSE(images.Create(QImage(), 16, 1, RGB(255, 0, 255)));
    EXPECT_FALSE(images.Create(strip, 0, 1, RGB(255, 0, 255)));
}
