// The main window grown step by step on the X11 platform, as a drag of its edge does: the
// window system's memory for the window's pixels is made anew only now and then, not at every
// step, and the screen keeps showing exactly what the image pane paints. Run on a virtual
// display of its own by window_grow_xvfb.sh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>

#include <string>

#include "panes/image_view.h"
#include "shell/main_frame.h"
#include "support/browser.h"
#include "support/paint_counter.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

// Counts the shared memory segments of more than one pixel that Qt's X11 backing store makes,
// from its debug log (the frame empties the store to one pixel before it reserves room).
int g_segments = 0;
QtMessageHandler g_previousHandler = nullptr;

void CountSegments(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("creating shared memory"))) {
        if (!message.contains(QLatin1String("QSize(1, 1)"))) ++g_segments;
        return;
    }
    if (g_previousHandler != nullptr) g_previousHandler(type, context, message);
}

void ResizeAndPaint(QWidget* frame, PaintCounter& paints, QSize size) {
    const int before = paints.count;
    frame->resize(size);
    for (int round = 0; round < 200 && paints.count == before; ++round) QApplication::processEvents();
}

TEST(WindowGrow, DragMakesFewBackingSegmentsAndTheScreenShowsThePane) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X11 platform";
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.debug=true"));
    g_previousHandler = qInstallMessageHandler(CountSegments);

    TempFolder folder;
    const std::string path = folder / "wide.bmp";
    ASSERT_TRUE(WritePatternPicture(path, PictureKind::Bmp, 1600, 1200));
    Browser browser(Options{}, {});
    ASSERT_TRUE(browser.started());
    CMainFrame* frame = browser.frame();
    CImageView* pane = browser.image();
    pane->LoadImageFile(path.c_str());
    ASSERT_TRUE(WaitForPictures());
    ASSERT_NE(pane->GetImage(), nullptr);
    PaintCounter paints(pane);
    QSize size(900, 650);
    ResizeAndPaint(frame, paints, size);
    browser.Settle();
    if (g_segments == 0) GTEST_SKIP() << "the display offers no shared memory";

    const int before = g_segments;
    constexpr int kSteps = 30;
    for (int step = 0; step < kSteps; ++step) {
        size += QSize(8, 6);
        ResizeAndPaint(frame, paints, size);
        ASSERT_EQ(frame->size(), size) << "step " << step;
    }
    browser.Settle();
    // From 900 x 650 to 1140 x 830 the area grows by 1.6: room reserved once covers it.
    EXPECT_LE(g_segments - before, 1) << "new segments over " << kSteps << " steps";

    // What the window system shows of the pane is what the pane paints.
    const QImage painted = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect onFrame(pane->mapTo(frame, QPoint(0, 0)), pane->size());
    const QImage shown = frame->screen()->grabWindow(frame->winId()).toImage().copy(onFrame)
                             .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, painted);

    qInstallMessageHandler(g_previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

}  // namespace
