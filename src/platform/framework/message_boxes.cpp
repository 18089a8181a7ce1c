/*
 * Supplies the handler that turns message requests into a blocking Qt box with a single OK button.
 */
#include "platform/framework/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/framework/app.h"

namespace {

int ShowQtMessageBox(const char* text, const char* caption, UINT type) {
    // Qt allows no widget without an application object, so such a message is dropped unseen and
    // counts as confirmed.
    if (!qApp) return IDOK;
    QWidget* owner = QApplication::activeWindow();
    if (!owner) owner = AfxGetMainWnd();
    QMessageBox box(owner);
    box.setWindowTitle(QString::fromUtf8(caption));
    box.setText(QString::fromUtf8(text));
    box.setIcon((type & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();  // modal; timers keep firing in its loop
    // Escape and the close box also end here, so exec's result is not needed.
    return IDOK;
}

}  // namespace

MessageBoxHandler InstallMessageBoxes() { return SetMessageBoxHandler(ShowQtMessageBox); }
