// Every dialog shows its texts whole, in any font: each text and button is at least as large as
// it needs, lies inside the dialog (and inside the frame it was drawn in), and no button lies
// over another. Each dialog is photographed into the build folder's screenshots, named by the
// scale factor of the run.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include "shell/resource.h"
#include "shell_fixture.h"

namespace {

using DialogTexts = ShellTest;

QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return QString();
}

// Empty when every text of `dialog` shows whole, else the first that does not.
std::string CutText(QWidget* dialog) {
    const QRect inside = dialog->rect();
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(dialog)) continue;
        auto* label = qobject_cast<QLabel*>(widget);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if ((!label || label->text().isEmpty()) && !button) continue;
        const QString text = label ? label->text() : button->text();
        QSize needed = widget->sizeHint();
        if (label && label->wordWrap()) needed = QSize(widget->width(), label->heightForWidth(widget->width()));
        // A button's text needs its width and a line; the style may want more room around it.
        if (button) needed.setHeight(button->fontMetrics().height());
        const QRect place(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
        if (needed.width() > widget->width() || needed.height() > widget->height())
            return text.toStdString() + ": needs " + std::to_string(needed.width()) + "x" +
                   std::to_string(needed.height()) + ", has " + std::to_string(widget->width()) + "x" +
                   std::to_string(widget->height());
        if (!inside.contains(place)) return text.toStdString() + ": reaches outside the dialog";
        // A button widened for its text must not reach over the next one (a check box's text
        // would hide under its neighbour's box).
        for (QWidget* sibling : widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!button || sibling == widget || !sibling->isVisibleTo(dialog)) continue;
            if (qobject_cast<QAbstractButton*>(sibling) && sibling->geometry().intersects(widget->geometry()))
                return text.toStdString() + ": overlaps " + TextOf(sibling).toStdString();
        }
        // A text drawn inside a frame stays inside it.
        if (label && widget->parentWidget() == dialog) {
            for (QGroupBox* box : dialog->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
                if (box->geometry().contains(place.topLeft()) && !box->geometry().contains(place))
                    return text.toStdString() + ": reaches outside its frame";
        }
    }
    return {};
}

void Photograph(QWidget* dialog, const QString& name) {
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    const QString folder = QStringLiteral(QUILL_SCREENSHOT_DIR "/dialogs");
    QDir().mkpath(folder);
    dialog->grab().save(folder + QStringLiteral("/%1-scale%2.png").arg(name, scale));
}

// Fonts of different widths and heights: the desktop's, a large one, a wide bold serif one.
std::vector<QFont> Fonts() {
    const QFont plain = QApplication::font();
    QFont large = plain;
    large.setPointSizeF(plain.pointSizeF() * 1.6);
    QFont serif(QStringLiteral("Serif"));
    serif.setPointSizeF(plain.pointSizeF() * 1.2);
    serif.setBold(true);
    return {plain, large, serif};
}

class FontGuard {
public:
    FontGuard() : saved(QApplication::font()) {}
    ~FontGuard() { QApplication::setFont(saved); }

private:
    QFont saved;
};

TEST_F(DialogTexts, AboutBoxShowsEveryTextWhole) {
    ASSERT_NE(Start(), nullptr);
    FontGuard guard;
    const std::vector<QFont> fonts = Fonts();
    for (std::size_t index = 0; index < fonts.size(); ++index) {
        QApplication::setFont(fonts[index]);
        std::string cut = "not shown";
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            Settle();
            cut = CutText(dialog);
            if (index == 0) Photograph(dialog, QStringLiteral("about"));
            dialog->close();
        });
        EXPECT_TRUE(m_frame->ExecuteCommand(ID_APP_ABOUT));
        EXPECT_EQ(cut, "") << fonts[index].toString().toStdString();
    }
}

TEST_F(DialogTexts, OptionsSheetShowsEveryTextWhole) {
    ASSERT_NE(Start(), nullptr);
    FontGuard guard;
    const std::vector<QFont> fonts = Fonts();
    for (std::size_t index = 0; index < fonts.size(); ++index) {
        QApplication::setFont(fonts[index]);
        std::vector<std::string> cuts;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!sheet) return;
            shown = true;
            auto* tabs = sheet->findChild<QTabWidget*>();
            for (int page = 0; tabs && page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                Settle();
                cuts.push_back(CutText(sheet));
                if (index == 0) Photograph(sheet, QStringLiteral("options-%1").arg(tabs->tabText(page).toLower()));
            }
            sheet->reject();
        });
        m_frame->ExecuteCommand(ID_VIEW_OPTIONS);
        EXPECT_TRUE(shown);
        for (const std::string& cut : cuts) EXPECT_EQ(cut, "") << fonts[index].toString().toStdString();
    }
}

}  // namespace
