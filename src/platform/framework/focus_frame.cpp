/*
 * Follows a control through an event filter: focus changes show or hide the frame, a resize refits
 * it, and events are passed on so the control still gets them.
 */
#include "platform/framework/focus_frame.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

FocusFrame::FocusFrame(QWidget* control) : QWidget(control), m_pControl(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    setVisible(control->hasFocus());
    control->installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pControl) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            setVisible(m_pControl->hasFocus());
            // Brings it above child widgets the control may have gained since.
            raise();
            break;
        case QEvent::Resize:
            setGeometry(m_pControl->rect());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DrawFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette) {
    painter.save();
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Highlight), 0));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the size it is given, so a 100 by
    // 20 rectangle is drawn as 99 by 19 to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawFocusFrame(painter, rect(), m_pControl->palette());
}
