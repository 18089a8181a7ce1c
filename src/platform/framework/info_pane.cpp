/*
 * Draws one line of text in a sunken frame and shortens it at paint time to the width the layout
 * left. SetText stores the full text and asks for a new layout and a repaint; the size hint then
 * wants room for all of it, the minimum only for the cut mark.
 */
#include "platform/framework/info_pane.h"

#include <QPainter>

namespace {

// Room on either side of the text inside the frame, as the indicator panes leave it.
constexpr int kMargin = 6;
const QString kCut = QStringLiteral("...");

}  // namespace

CInfoPane::CInfoPane(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hide();
}

void CInfoPane::SetText(const QString& text) {
    if (text == m_strText) return;
    m_strText = text;
    updateGeometry();
    update();
}

int CInfoPane::TextWidthAvailable() const { return contentsRect().width() - 2 * kMargin; }

QString CInfoPane::GetShownText() const {
    const QFontMetrics metrics = fontMetrics();
    const int available = TextWidthAvailable();
    if (metrics.horizontalAdvance(m_strText) <= available) return m_strText;
    // The longest beginning that still fits with the cut mark after it.
    qsizetype fits = 0;
    // `fits` is a count taken to fit and `tooLong` one known not to, so the search ends when they
    // are neighbours: for 10 units with room for 6, `middle` runs 5, 7, 6 and `fits` ends at 6.
    qsizetype tooLong = m_strText.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(m_strText.left(middle) + kCut) <= available)
            fits = middle;
        else
            tooLong = middle;
    }
    // Never half of a character made of two UTF-16 units.
    if (fits > 0 && m_strText.at(fits - 1).isHighSurrogate()) --fits;
    const QString shown = m_strText.left(fits) + kCut;
    // A `fits` of 0 was never measured, so the bare cut mark is checked here.
    return metrics.horizontalAdvance(shown) <= available ? shown : QString();
}

QSize CInfoPane::SizeForTextWidth(int width) const {
    const int frame = 2 * frameWidth();
    return QSize(width + 2 * kMargin + frame, fontMetrics().height() + frame);
}

QSize CInfoPane::sizeHint() const { return SizeForTextWidth(fontMetrics().horizontalAdvance(m_strText)); }

QSize CInfoPane::minimumSizeHint() const { return SizeForTextWidth(fontMetrics().horizontalAdvance(kCut)); }

void CInfoPane::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect text = contentsRect().adjusted(kMargin, 0, -kMargin, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, GetShownText());
}
