#include "panes/empty_hint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace {

// Distance of the text from the viewport's left and top edges.
constexpr int kHintMargin = 6;

}  // namespace

void PaintEmptyHint(QPainter& painter, const QWidget& viewport, const QString& text) {
    painter.save();
    painter.setFont(viewport.font());
    painter.setPen(viewport.palette().color(QPalette::Disabled, QPalette::Text));
    const QRect room = viewport.rect().adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
    painter.restore();
}

CEmptyHint::CEmptyHint(QObject* owner, std::initializer_list<QAbstractItemView*> views, QString text,
                       std::function<bool()> shown)
    : QObject(owner), m_strText(std::move(text)), m_shown(std::move(shown)) {
    for (QAbstractItemView* view : views) {
        m_viewports.push_back(view->viewport());
        view->viewport()->installEventFilter(this);
    }
}

void CEmptyHint::Update() {
    for (QWidget* viewport : m_viewports) viewport->update();
}

bool CEmptyHint::eventFilter(QObject* watched, QEvent* event) {
    // The viewport's background is already painted when its paint event arrives here, and an
    // empty view paints nothing over it: the hint goes under whatever the view draws next.
    if (event->type() == QEvent::Paint && m_shown && m_shown()) {
        auto* viewport = static_cast<QWidget*>(watched);
        QPainter painter(viewport);
        PaintEmptyHint(painter, *viewport, m_strText);
    }
    return QObject::eventFilter(watched, event);
}
