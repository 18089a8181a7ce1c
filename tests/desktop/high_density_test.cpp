// The image pane on a doubled screen: pictures drawn pixel for pixel on device pixels, centring,
// scroll range and pointer readout exact in picture pixels, stretched pictures over every device
// pixel of the pane.
#include <gtest/gtest.h>

#include <QApplication>

#include "panes/image_view.h"
#include "shell/main_frame.h"
#include "shell/resource.h"
#include "support/image_pane_fixture.h"
#include "support/qt_pictures.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

class HighDensityTest : public ImagePaneTest {
protected:
    void SetUp() override {
        ImagePaneTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(view->devicePixelRatioF(), 2.0) << "the screen is doubled";
    }

    // What the pane put on screen, one image pixel per device pixel.
    QImage Paint() {
        QImage shown = ImagePaneTest::Paint();
        EXPECT_EQ(shown.width(), view->width() * 2);
        return shown;
    }

    // The pointer over the middle of device pixel (x, y): the widget sees half of that.
    void PointAtDevicePixel(int x, int y) { MovePointer((x + 0.5) / 2, (y + 0.5) / 2); }
};

TEST_F(HighDensityTest, ClientAreaCountsDevicePixels) {
    Paint();
    const RECT client = Client();
    EXPECT_EQ(client.right, view->width() * 2);
    EXPECT_EQ(client.bottom, view->height() * 2);
}

TEST_F(HighDensityTest, ThreeByThreePictureCoversThreeByThreeDevicePixelsCentred) {
    const QImage picture = Show(Gradient(3, 3));
    const QImage shown = Paint();
    const RECT client = Client();
    const int x = (client.right - 3) / 2;
    const int y = (client.bottom - 3) / 2;
    EXPECT_EQ(view->GetDrawOffset().x, x);
    EXPECT_EQ(view->GetDrawOffset().y, y);
    // The picture's nine pixels and a white ring of device pixels around them.
    for (int dy = -1; dy <= 3; ++dy) {
        for (int dx = -1; dx <= 3; ++dx) {
            const bool inside = dx >= 0 && dx < 3 && dy >= 0 && dy < 3;
            const QRgb expected = inside ? picture.pixel(dx, dy) | 0xFF000000 : kWhite;
            EXPECT_EQ(shown.pixel(x + dx, y + dy), expected) << "device pixel " << dx << ", " << dy << " from the offset";
        }
    }
}

TEST_F(HighDensityTest, ReadoutNamesThePicturePixelUnderTheDevicePixel) {
    Show(Gradient(3, 3));
    Paint();
    const POINT offset = view->GetDrawOffset();
    struct Case {
        int dx, dy;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "X = 1  Y = 1"},  // the middle pixel
        {0, 0, "X = 0  Y = 0"},
        {2, 2, "X = 2  Y = 2"},
        {2, 0, "X = 2  Y = 0"},
        {3, 1, " "},   // one device pixel right of the picture
        {1, -1, " "},  // one above
    };
    for (const Case& c : cases) {
        PointAtDevicePixel(offset.x + c.dx, offset.y + c.dy);
        EXPECT_EQ(browser->StatusText(), c.text) << "device pixel " << c.dx << ", " << c.dy << " from the offset";
    }
}

TEST_F(HighDensityTest, ScrollRangeIsThePictureLessTheClientInDevicePixels) {
    Paint();
    const RECT before = Client();
    // Wider than the pane by 7 device pixels: less than one of the widget's pixels per side.
    const QImage picture = Show(Gradient(before.right + 7, 20));
    Paint();
    const RECT client = Client();
    view->ScrollToPosition(POINT{1 << 20, 0});
    const QImage shown = Paint();
    const int range = picture.width() - client.right;
    EXPECT_EQ(view->GetScrollPosition().x, range);
    EXPECT_EQ(view->GetDrawOffset().x, -range);
    const int y = view->GetDrawOffset().y;
    EXPECT_EQ(shown.pixel(0, y), picture.pixel(range, 0) | 0xFF000000);
    EXPECT_EQ(shown.pixel(client.right - 1, y), picture.pixel(picture.width() - 1, 0) | 0xFF000000);

    PointAtDevicePixel(0, y + 5);
    EXPECT_EQ(browser->StatusText(), QString("X = %1  Y = 5").arg(range));
}

TEST_F(HighDensityTest, StretchedPictureFillsEveryDevicePixel) {
    const QImage picture = Show(Gradient(4, 2));
    ASSERT_TRUE(browser->Command(ID_IMAGE_STRETCH, view));
    const QImage shown = Paint();
    const RECT client = Client();
    const int cw = client.right, ch = client.bottom;
    ASSERT_EQ(cw, view->width() * 2);
    EXPECT_EQ(shown.pixel(0, 0), picture.pixel(0, 0) | 0xFF000000);
    EXPECT_EQ(shown.pixel(cw - 1, 0), picture.pixel(3, 0) | 0xFF000000);
    EXPECT_EQ(shown.pixel(cw - 1, ch - 1), picture.pixel(3, 1) | 0xFF000000);
    EXPECT_EQ(shown.pixel(0, ch - 1), picture.pixel(0, 1) | 0xFF000000);

    PointAtDevicePixel(cw - 1, ch - 1);
    EXPECT_EQ(browser->StatusText().left(5), "X = 4");  // 3.99.. prints rounded, tests as 3
    PointAtDevicePixel(cw / 2, ch / 2);
    EXPECT_EQ(browser->StatusText(), "X = 2  Y = 1");
}

}  // namespace

namespace {

// Every art pixel of a toolbar button covers exactly 2 by 2 device pixels, with its own colour.
TEST_F(HighDensityTest, ToolbarArtIsEnlargedByWholePixels) {
    for (UINT command : {ID_IMAGE_STRETCH, ID_IMAGE_SLIDESHOW}) {
        QAction* action = browser->frame()->GetCommandAction(command);
        ASSERT_NE(action, nullptr);
        const QImage art = action->icon().pixmap(QSize(16, 15), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage doubled = action->icon().pixmap(QSize(16, 15), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(art.size(), QSize(16, 15));
        ASSERT_EQ(doubled.size(), QSize(32, 30));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(doubled.pixel(x, y), art.pixel(x / 2, y / 2)) << "command " << command << " at " << x << ", " << y;
    }
}

}  // namespace
