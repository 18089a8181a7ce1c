// Zoom In, Zoom Out, Actual Size and Fit to Window in the real frame: what the pane draws at
// a zoom (averaged below 1:1, whole pixels above), the readout in picture pixels, the check
// marks beside the stretch, the keys and Ctrl with the wheel, and what a new picture is shown at.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "panes/image_view.h"
#include "picture/image.h"
#include "picture/zoom.h"
#include "shell/main_frame.h"
#include "shell/resource.h"
#include "support/image_pane_fixture.h"
#include "support/qt_pictures.h"

namespace {

class ZoomTest : public ImagePaneTest {
protected:
    void Command(UINT id) {
        ASSERT_TRUE(browser->Command(id, view));
        browser->Settle();
    }
    bool Checked(UINT id) { return browser->CheckState(id, view) == 1; }
    QString Info() const { return browser->frame()->GetStatusBar()->GetInfoText(); }
};

// Columns of one pixel, black and white by turns.
QImage Stripes(int width, int height) {
    QImage stripes(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return stripes;
}

TEST_F(ZoomTest, BelowOneToOneAveragesAboveItRepeatsWholePixels) {
    Show(Stripes(120, 80));
    Command(ID_IMAGE_ZOOMOUT);  // 75%
    Command(ID_IMAGE_ZOOMOUT);  // 50%
    EXPECT_DOUBLE_EQ(view->GetZoom(), 0.5);
    EXPECT_EQ(Info().left(4), "50% ");
    QImage shown = Paint();
    RECT drawn;
    ASSERT_TRUE(view->GetContentRect(&drawn));
    EXPECT_EQ(drawn.right - drawn.left, 60);
    EXPECT_EQ(drawn.bottom - drawn.top, 40);
    // Every drawn pixel covers a black and a white column: grey, not one of the two.
    for (int x = drawn.left; x < drawn.right; ++x) ASSERT_EQ(shown.pixel(x, drawn.top + 20), qRgb(128, 128, 128)) << x;

    const QImage picture = Show(50, 40);  // a new picture: back to Actual Size
    EXPECT_EQ(view->GetZoomMode(), ZoomMode::OwnSize);
    Command(ID_IMAGE_ZOOMIN);  // 150%
    Command(ID_IMAGE_ZOOMIN);  // 200%
    EXPECT_EQ(Info().left(5), "200% ");
    shown = Paint();
    ASSERT_TRUE(view->GetContentRect(&drawn));
    EXPECT_EQ(drawn.right - drawn.left, 100);
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(shown.pixel(drawn.left + x, drawn.top + y), picture.pixel(x / 2, y / 2)) << x << "," << y;
}

TEST_F(ZoomTest, FitShowsTheWholePictureWithItsProportionsAndNeverEnlarges) {
    const RECT client = Client();
    const SIZE big{2 * client.right + 31, client.bottom + 17};
    Show(static_cast<int>(big.cx), static_cast<int>(big.cy));
    Command(ID_IMAGE_FITTOWINDOW);
    Paint();
    RECT drawn;
    ASSERT_TRUE(view->GetContentRect(&drawn));
    const SIZE expected = ZoomedSize(big, FitZoom(SIZE{Client().right, Client().bottom}, big));
    EXPECT_EQ(drawn.right - drawn.left, expected.cx);
    EXPECT_EQ(drawn.bottom - drawn.top, expected.cy);
    EXPECT_LE(drawn.right - drawn.left, Client().right);
    EXPECT_LE(drawn.bottom - drawn.top, Client().bottom);
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    // A small picture stays at its own size while fitted, and a new picture is fitted too.
    Show(20, 10);
    EXPECT_EQ(view->GetZoomMode(), ZoomMode::Fit);
    Paint();
    ASSERT_TRUE(view->GetContentRect(&drawn));
    EXPECT_EQ(drawn.right - drawn.left, 20);
    EXPECT_EQ(Info().left(5), "100% ");
}

TEST_F(ZoomTest, ZoomAndStretchExcludeEachOtherAsTheCheckMarksShow) {
    Show(300, 200);
    struct Step {
        UINT command;
        bool stretch, actual, fit;
        ZoomMode mode;
    };
    const Step steps[] = {
        {0, false, true, false, ZoomMode::OwnSize},  // as started: the design's own size
        {ID_IMAGE_STRETCH, true, false, false, ZoomMode::OwnSize},
        {ID_IMAGE_FITTOWINDOW, false, false, true, ZoomMode::Fit},
        {ID_IMAGE_ZOOMIN, false, false, false, ZoomMode::ByHand},
        {ID_IMAGE_STRETCH, true, false, false, ZoomMode::ByHand},
        {ID_IMAGE_STRETCH, false, false, false, ZoomMode::ByHand},
        {ID_IMAGE_ACTUALSIZE, false, true, false, ZoomMode::OwnSize},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        if (step.command) Command(step.command);
        EXPECT_EQ(Checked(ID_IMAGE_STRETCH), step.stretch);
        EXPECT_EQ(Checked(ID_IMAGE_ACTUALSIZE), step.actual);
        EXPECT_EQ(Checked(ID_IMAGE_FITTOWINDOW), step.fit);
        EXPECT_EQ(view->GetZoomMode(), step.mode);
        // The toolbar's button is the menu item's action: both show the same state.
        EXPECT_EQ(browser->frame()->GetCommandAction(ID_IMAGE_FITTOWINDOW)->isChecked(), step.fit);
    }
    // Stretched, the pane draws as the design's stretch does, whatever the zoom.
    Command(ID_IMAGE_ZOOMIN);
    Command(ID_IMAGE_STRETCH);
    Paint();
    RECT drawn;
    ASSERT_TRUE(view->GetContentRect(&drawn));
    EXPECT_EQ(drawn.right, Client().right);
    EXPECT_EQ(drawn.bottom, Client().bottom);
}

TEST_F(ZoomTest, ANewPictureIsShownAsTheLastOfFitAndActualSizeChose) {
    Show(300, 200);
    Command(ID_IMAGE_FITTOWINDOW);
    Command(ID_IMAGE_ZOOMIN);
    Show(310, 200);
    EXPECT_EQ(view->GetZoomMode(), ZoomMode::Fit);
    Command(ID_IMAGE_ACTUALSIZE);
    Command(ID_IMAGE_ZOOMOUT);
    Show(320, 200);
    EXPECT_EQ(view->GetZoomMode(), ZoomMode::OwnSize);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1);
}

TEST_F(ZoomTest, ReadoutGivesPicturePixelsAtEveryZoom) {
    Show(200, 150);
    struct Case {
        UINT command;
        double zoom;
    };
    for (const Case& c : {Case{ID_IMAGE_ZOOMIN, 1.5}, Case{ID_IMAGE_ZOOMIN, 2}, Case{ID_IMAGE_ACTUALSIZE, 1},
                          Case{ID_IMAGE_ZOOMOUT, 0.75}, Case{ID_IMAGE_ZOOMOUT, 0.5}}) {
        Command(c.command);
        ASSERT_DOUBLE_EQ(view->GetZoom(), c.zoom);
        Paint();
        const POINT at = view->GetDrawOffset();
        // Over the drawn pixel 9, 5 from the picture's corner; and left of the picture.
        MovePointer(at.x + 9, at.y + 5);
        const int x = static_cast<int>(9 / c.zoom), y = static_cast<int>(5 / c.zoom);
        EXPECT_EQ(browser->StatusText().toStdString(),
                  "X = " + std::to_string(x) + "  Y = " + std::to_string(y))
            << c.zoom;
        if (at.x > 0) {
            MovePointer(at.x - 1, at.y + 5);
            EXPECT_EQ(browser->StatusText().toStdString(), " ") << c.zoom;
        }
    }
}

TEST_F(ZoomTest, PlainKeysInThePaneAndCtrlWithTheWheelZoom) {
    Show(60, 40);  // fits the pane: fitted, it stays at its own size
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ZoomMode mode;
        double zoom;
    };
    const Key keys[] = {
        {Qt::Key_Plus, Qt::KeypadModifier, ZoomMode::ByHand, 1.5}, {Qt::Key_Minus, Qt::NoModifier, ZoomMode::ByHand, 1},
        {Qt::Key_Equal, Qt::NoModifier, ZoomMode::ByHand, 1.5},    {Qt::Key_1, Qt::NoModifier, ZoomMode::OwnSize, 1},
        {Qt::Key_F, Qt::NoModifier, ZoomMode::Fit, 1},             {Qt::Key_Plus, Qt::ShiftModifier, ZoomMode::ByHand, 1.5},
        {Qt::Key_0, Qt::NoModifier, ZoomMode::Fit, 1},
    };
    for (const Key& k : keys) {
        QTest::keyClick(view, k.key, k.modifiers);
        browser->Settle();
        EXPECT_EQ(view->GetZoomMode(), k.mode) << QKeySequence(k.key).toString().toStdString();
        EXPECT_DOUBLE_EQ(view->GetZoom(), k.zoom) << QKeySequence(k.key).toString().toStdString();
    }
    // Ctrl with the wheel zooms at the pointer; the wheel alone does not zoom.
    const QPointF at(10, 10);
    QWheelEvent up(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &up);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
    QWheelEvent plain(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &plain);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
}

}  // namespace
