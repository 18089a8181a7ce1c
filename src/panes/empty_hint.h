// A short grey text painted inside an empty control, saying what would fill it. It is only
// painted: the control's items, notifications and counts never see it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractItemView;
class QPainter;
class QWidget;

// Paints `text` (lines separated by '\n', never wrapped) in grey at the top left of `viewport`,
// a little in from its edges.
void PaintEmptyHint(QPainter& painter, const QWidget& viewport, const QString& text);

class CEmptyHint : public QObject {
public:
    // Paints `text` on the viewports of `views` whenever `shown` says so at paint time. The
    // object belongs to `owner`.
    CEmptyHint(QObject* owner, std::initializer_list<QAbstractItemView*> views, QString text,
               std::function<bool()> shown);

    const QString& text() const { return m_strText; }
    // Repaints the viewports, for a change that `shown` depends on but they do not see.
    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QWidget*> m_viewports;
    QString m_strText;
    std::function<bool()> m_shown;
};
