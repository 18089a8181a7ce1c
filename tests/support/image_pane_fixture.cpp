/*
 * Drives the image pane inside a started Browser whose only drive is the picture folder. Pictures
 * are written there, loaded through the pane and waited for, and Paint then grabs what the pane
 * shows.
 */
#include "image_pane_fixture.h"

#include <QApplication>
#include <QMouseEvent>

#include "panes/image_view.h"
#include "qt_pictures.h"

void ImagePaneTest::SetUp() {
    browser = std::make_unique<Browser>(Options{}, RamDiskAt(pictures.path()));
    ASSERT_TRUE(browser->started());
    view = browser->image();
    ASSERT_NE(view, nullptr);
}

QImage ImagePaneTest::Paint() {
    browser->Settle();
    view->grab();  // a first paint may bring scroll bars and so a second one
    browser->Settle();
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

RECT ImagePaneTest::Client() const {
    RECT client;
    view->GetClientRect(&client);
    return client;
}

void ImagePaneTest::MovePointer(qreal x, qreal y) {
    const QPointF position(x, y);
    QMouseEvent move(QEvent::MouseMove, position, view->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the event can live on the stack.
    QApplication::sendEvent(view, &move);
}

QImage ImagePaneTest::Show(const QImage& picture) {
    // The counter gives each picture a path of its own: shown1.bmp, then shown2.bmp.
    const std::string path = pictures / ("shown" + std::to_string(++shown) + ".bmp");
    WritePicture(path, picture);
    EXPECT_TRUE(Open(path));
    return picture;
}

bool ImagePaneTest::Open(const std::string& path) {
    view->LoadImageFile(path.c_str());
    // The read ends on a worker, so GetImage is asked only after this wait.
    EXPECT_TRUE(WaitForPictures()) << "no end to the read of " << path;
    return view->GetImage() != nullptr;
}

QImage ImagePaneTest::Show(int width, int height) { return Show(Gradient(width, height)); }
