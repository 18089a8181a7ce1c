/*
 * Keeps two child scroll bars in step with the total size and the widget's size. New scroll sizes,
 * a resize and a screen change all lead to UpdateBars, which decides which bars show, places them,
 * sets their ranges and reports a changed client area through OnSize. The scroll position is held
 * only in the bars' values, so moving a bar is what scrolls, and its valueChanged signal asks for
 * the repaint. Bar placement counts widget pixels while ranges and positions count device pixels,
 * with ToClient converting between them.
 */
#include "platform/framework/scroll_view.h"

#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

CScrollView::CScrollView() : m_horizontal(Qt::Horizontal, this), m_vertical(Qt::Vertical, this) {
    // Hidden explicitly, because Qt would otherwise show child widgets together with their parent.
    m_horizontal.hide();
    m_vertical.hide();
    m_horizontal.setFocusPolicy(Qt::NoFocus);
    m_vertical.setFocusPolicy(Qt::NoFocus);
    auto repaint = [this](int) {
        // Setting a range can clamp the value and emit this signal; UpdateBars asks for one
        // repaint itself when it is done.
        if (!m_updatingBars) Invalidate(TRUE);
    };
    QObject::connect(&m_horizontal, &QScrollBar::valueChanged, this, repaint);
    QObject::connect(&m_vertical, &QScrollBar::valueChanged, this, repaint);
}

void CScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line) {
    if (mapMode != MM_TEXT) return;
    total.cx = std::max<LONG>(total.cx, 0);
    total.cy = std::max<LONG>(total.cy, 0);
    // The page is settled before the line, which derives from it: a total of 2000 gives a page of
    // 200 and a line of 20.
    if (page.cx == 0) page.cx = total.cx / 10;
    if (page.cy == 0) page.cy = total.cy / 10;
    if (line.cx == 0) line.cx = page.cx / 10;
    if (line.cy == 0) line.cy = page.cy / 10;
    // Compared after the defaults are filled in, so repeated calls with sizeDefault match. Without
    // this return, a call made while drawing would request another repaint each time.
    if (total.cx == m_totalSize.cx && total.cy == m_totalSize.cy && page.cx == m_pageSize.cx &&
        page.cy == m_pageSize.cy && line.cx == m_lineSize.cx && line.cy == m_lineSize.cy)
        return;
    m_totalSize = total;
    m_pageSize = page;
    m_lineSize = line;
    UpdateBars();
}

POINT CScrollView::GetScrollPosition() const {
    return POINT{m_horizontal.value(), m_vertical.value()};
}

void CScrollView::ScrollToPosition(POINT position) {
    // The bar clamps the value to its range, so a position outside it lands on the nearer end.
    m_horizontal.setValue(position.x);
    m_vertical.setValue(position.y);
}

int CScrollView::ToClient(int logical) const {
    // Rounds to the nearest device pixel: 101 at ratio 1.5 is 151.5 and becomes 152.
    return static_cast<int>(std::lround(logical * ClientPixelRatio()));
}

void CScrollView::GetClientRect(RECT* rect) const {
    if (!rect) return;
    int clientWidth = width();
    int clientHeight = height();
    // isHidden reports the bar's own state, which holds even while the view itself is not on
    // screen; isVisible would be false then.
    if (!m_vertical.isHidden()) clientWidth -= m_vertical.sizeHint().width();
    if (!m_horizontal.isHidden()) clientHeight -= m_horizontal.sizeHint().height();
    *rect = RECT{0, 0, ToClient(std::max(clientWidth, 0)), ToClient(std::max(clientHeight, 0))};
}

void CScrollView::UpdateBars() {
    // A bar shows where the total exceeds the room left beside the other bar. The bars are
    // placed in the widget's pixels; the total and the ranges count client (device) pixels.
    const int barWidth = m_vertical.sizeHint().width();
    const int barHeight = m_horizontal.sizeHint().height();
    const int fullWidth = width();
    const int fullHeight = height();
    bool needHorizontal = m_totalSize.cx > ToClient(fullWidth);
    bool needVertical = m_totalSize.cy > ToClient(fullHeight);
    // One bar can force the other. In a 500 by 300 widget with bars 15 thick at ratio 1, a total
    // of 600 by 290 needs the horizontal bar; only 285 rows remain, so the vertical one shows too.
    // No third test is needed, as each bar is rechecked once the other is known.
    if (needHorizontal && !needVertical) needVertical = m_totalSize.cy > ToClient(fullHeight - barHeight);
    if (needVertical && !needHorizontal) needHorizontal = m_totalSize.cx > ToClient(fullWidth - barWidth);
    const int clientWidth = std::max(fullWidth - (needVertical ? barWidth : 0), 0);
    const int clientHeight = std::max(fullHeight - (needHorizontal ? barHeight : 0), 0);
    const int clientPixelsWide = ToClient(clientWidth);
    const int clientPixelsHigh = ToClient(clientHeight);

    m_updatingBars = true;
    // Has to be read before setVisible below changes the state it compares with.
    const bool visibilityChanged =
        m_horizontal.isHidden() == needHorizontal || m_vertical.isHidden() == needVertical;
    m_horizontal.setGeometry(0, clientHeight, clientWidth, barHeight);
    m_vertical.setGeometry(clientWidth, 0, barWidth, clientHeight);
    // The largest position puts the total's far edge at the client's edge: 600 wide with 485
    // visible gives 0 to 115.
    m_horizontal.setRange(0, needHorizontal ? m_totalSize.cx - clientPixelsWide : 0);
    m_vertical.setRange(0, needVertical ? m_totalSize.cy - clientPixelsHigh : 0);
    // The page step is the visible extent, which also makes the slider's length show the visible
    // share.
    m_horizontal.setPageStep(std::max(clientPixelsWide, 1));
    m_vertical.setPageStep(std::max(clientPixelsHigh, 1));
    m_horizontal.setSingleStep(std::max<int>(m_lineSize.cx, 1));
    m_vertical.setSingleStep(std::max<int>(m_lineSize.cy, 1));
    if (!needHorizontal) m_horizontal.setValue(0);
    if (!needVertical) m_vertical.setValue(0);
    m_horizontal.setVisible(needHorizontal);
    m_vertical.setVisible(needVertical);
    m_updatingBars = false;
    if (visibilityChanged) {
        // The client area changed: the view hears of its new size.
        RECT client;
        GetClientRect(&client);
        // Called with the bars in place and the flag cleared, so OnSize may itself set new scroll
        // sizes and run this method again.
        OnSize(0, client.right, client.bottom);
    }
    Invalidate(TRUE);
}

void CScrollView::paintEvent(QPaintEvent* event) {
    CView::paintEvent(event);
    if (m_horizontal.isHidden() || m_vertical.isHidden()) return;
    QPainter painter(this);
    painter.fillRect(QRect(m_vertical.x(), m_horizontal.y(), m_vertical.width(), m_horizontal.height()),
                     palette().color(QPalette::Window));
}

bool CScrollView::event(QEvent* event) {
    const bool handled = CView::event(event);
    // Moved to a screen of another pixel ratio: the same widget size is another device size.
    if (event->type() == QEvent::ScreenChangeInternal) UpdateBars();
    return handled;
}

void CScrollView::resizeEvent(QResizeEvent* event) {
    // Runs before the base class so that GetClientRect already reflects the new bars while it
    // handles the resize.
    UpdateBars();
    CView::resizeEvent(event);
}

void CScrollView::wheelEvent(QWheelEvent* event) {
    // Shift or a purely sideways wheel selects the horizontal bar if it is showing; otherwise the
    // vertical bar is used.
    QScrollBar& bar = (event->angleDelta().y() == 0 || event->modifiers() & Qt::ShiftModifier) &&
                              !m_horizontal.isHidden()
                          ? m_horizontal
                          : m_vertical;
    if (bar.isHidden()) {
        // An ignored wheel event passes on to the parent widget.
        event->ignore();
        return;
    }
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // One notch is 120 units and moves three lines, so with a line of 20 it scrolls 60 pixels.
    // Turning the wheel up gives a positive delta, hence the subtraction.
    bar.setValue(bar.value() - delta / 120 * 3 * bar.singleStep());
    event->accept();
}
