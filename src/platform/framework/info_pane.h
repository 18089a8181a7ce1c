// A text pane of the status bar right of the message pane: it takes the width of its text
// while there is room and gives it up first when the window narrows, showing then as much of
// the text as fits, cut with "...". The status bar shows it while its text is not empty.
#pragma once

#include <QFrame>
#include <QString>

class CInfoPane : public QFrame {
public:
    // Hidden at first.
    explicit CInfoPane(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& GetText() const { return m_strText; }
    // What the pane shows at its present width: the whole text, or its beginning followed by
    // "..." (nothing at all when not even "..." fits).
    QString GetShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextWidthAvailable() const;
    QSize SizeForTextWidth(int width) const;

    QString m_strText;
};
