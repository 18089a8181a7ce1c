// A focus frame over a control that shows none of its own while it holds the keys (an item
// view with no current item, an empty list): a thin frame drawn by the style around the
// control's edge, shown while the control has the focus. It passes the pointer through.
#pragma once

#include <QWidget>

class QPainter;

// The frame itself: a line of the palette's highlight colour just inside `rect`. Drawn by us
// rather than by the style, which may show focus only after a key moved it.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette);

class FocusFrame : public QWidget {
public:
    // Watches `control` and draws over it; owned by it.
    explicit FocusFrame(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_pControl;
};
