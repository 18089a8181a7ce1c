// The image pane's zoom: the commands, the keys without a modifier, and Ctrl with the wheel.
#include <QKeyEvent>
#include <QWheelEvent>

#include <cmath>

#include "panes/image_view.h"
#include "panes/pane_host.h"
#include "picture/image.h"
#include "picture/zoom.h"

SIZE CImageView::ClientSize() const {
    RECT client;
    GetClientRect(&client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

double CImageView::GetZoom() const {
    if (!m_pImage) return 1;
    if (m_handZoom > 0) return m_handZoom;
    if (m_zoomBase == ZoomMode::Fit) return FitZoom(ClientSize(), SIZE{m_pImage->GetWidth(), m_pImage->GetHeight()});
    return 1;
}

void CImageView::ZoomIn() {
    const SIZE client = ClientSize();
    ZoomAt(true, POINT{client.cx / 2, client.cy / 2});
}

void CImageView::ZoomOut() {
    const SIZE client = ClientSize();
    ZoomAt(false, POINT{client.cx / 2, client.cy / 2});
}

void CImageView::ZoomAt(bool in, POINT anchor) {
    if (!m_pImage) return;
    const double from = GetZoom();
    const double to = in ? ZoomInStep(from) : ZoomOutStep(from);
    const SIZE picture{m_pImage->GetWidth(), m_pImage->GetHeight()};
    SetHandZoom(to, AnchoredScroll(ClientSize(), picture, GetScrollPosition(), from, to, anchor));
}

void CImageView::SetHandZoom(double zoom, POINT scroll) {
    m_handZoom = zoom;
    if (m_pImage) {
        // The new range first, so that the position is not held to the old one.
        SetScrollSizes(MM_TEXT, ZoomedSize(SIZE{m_pImage->GetWidth(), m_pImage->GetHeight()}, zoom));
        ScrollToPosition(scroll);
    }
    Refresh();
    if (m_pHost) m_pHost->PictureChanged();
}

void CImageView::ActualSize() {
    m_zoomBase = ZoomMode::OwnSize;
    m_handZoom = 0;
    Refresh();
    if (m_pHost) m_pHost->PictureChanged();
}

void CImageView::FitToWindow() {
    m_zoomBase = ZoomMode::Fit;
    m_handZoom = 0;
    Refresh();
    if (m_pHost) m_pHost->PictureChanged();
}

bool CImageView::ZoomKey(QKeyEvent* event) {
    // Only keys without Ctrl or Alt (Shift makes "+" on many keyboards, and the keypad's keys
    // count as plain): Ctrl+0 and the like are the frame's accelerators.
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomIn();
        return true;
    case Qt::Key_Minus:
        ZoomOut();
        return true;
    case Qt::Key_1:
        ActualSize();
        return true;
    case Qt::Key_F:
    case Qt::Key_0:
        FitToWindow();
        return true;
    default:
        return false;
    }
}

void CImageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier) || !m_pImage) {
        CScrollView::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        const qreal ratio = ClientPixelRatio();
        const QPointF at = event->position();
        ZoomAt(delta > 0, POINT{static_cast<LONG>(std::floor(at.x() * ratio)), static_cast<LONG>(std::floor(at.y() * ratio))});
    }
    event->accept();
}
