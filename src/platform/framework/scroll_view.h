// A view that scrolls over a total size given in pixels: scroll bars show where the total
// exceeds the client area. Drawing stays in client coordinates; the view reads the position.
// Its pixels are device pixels: on a screen of device pixel ratio 2 the client area, the total
// size, the scroll position and pointer positions all count device pixels, so a picture drawn
// pixel for pixel stays sharp and its arithmetic stays exact.
#pragma once

#include <QScrollBar>

#include <algorithm>

#include "platform/framework/view.h"

constexpr int MM_TEXT = 1;
// Page one tenth of the total, line one tenth of the page (the usual defaults).
constexpr SIZE sizeDefault = {0, 0};

class CScrollView : public CView {
public:
    CScrollView();

    // Sets the scrollable size; only MM_TEXT (pixels) is known. The position is kept within
    // the new range. Calling it with unchanged sizes changes nothing (it is safe inside OnDraw).
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = sizeDefault, SIZE line = sizeDefault);
    // Top-left of the visible part of the total, in pixels.
    POINT GetScrollPosition() const;
    void ScrollToPosition(POINT position);
    SIZE GetTotalSize() const { return m_totalSize; }
    // One line of scrolling on each axis, as SetScrollSizes set it (at least one pixel).
    SIZE GetLineSize() const { return SIZE{std::max<LONG>(m_lineSize.cx, 1), std::max<LONG>(m_lineSize.cy, 1)}; }

    void GetClientRect(RECT* rect) const override;
    qreal ClientPixelRatio() const override { return devicePixelRatioF(); }

protected:
    bool event(QEvent* event) override;
    // Paints the client area, then the corner between the two scroll bars, which belongs to
    // neither bar and would otherwise keep whatever was drawn there before they showed.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateBars();
    // A length in the widget's pixels as device pixels.
    int ToClient(int logical) const;

    QScrollBar m_horizontal;
    QScrollBar m_vertical;
    SIZE m_totalSize = {0, 0};
    SIZE m_pageSize = {0, 0};
    SIZE m_lineSize = {0, 0};
    bool m_updatingBars = false;
};
