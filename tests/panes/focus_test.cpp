// Tab and Shift+Tab in the window: round the three panes and nothing else, each pane showing
// its focus cue when it has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTreeView>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"
#include "shell/main_frame.h"

namespace {

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        WritePicture(folder / "a.png", Gradient(12, 6));
        browser = std::make_unique<Browser>(Options{}, RamDiskAt(folder.path()));
        ASSERT_TRUE(browser->started());
        SelectFolder(*browser, folder.path());
        browser->frame()->activateWindow();
        QApplication::setActiveWindow(browser->frame());
        browser->Settle();
    }

    // The pane that holds the focus, or null when the focus is elsewhere.
    QWidget* FocusedPane() const {
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* pane : Panes()) {
            if (focus && (focus == pane || pane->isAncestorOf(focus))) return pane;
        }
        return nullptr;
    }
    std::vector<QWidget*> Panes() const { return {browser->image(), browser->tree(), browser->list()}; }

    // The focus cue: a frame of the highlight colour along the pane's edges, as the user sees
    // it on the screen.
    static bool ShowsFocusCue(QWidget* pane) {
        const QImage shot = pane->grab().toImage();
        const QRgb highlight = pane->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        const int ratio = static_cast<int>(shot.devicePixelRatio());
        const int width = shot.width(), height = shot.height();
        for (const QPoint point : {QPoint(0, height / 2), QPoint(width - ratio, height / 2), QPoint(width / 2, 0),
                                   QPoint(width / 2, height - ratio)}) {
            if ((shot.pixel(point) & 0xFFFFFF) != (highlight & 0xFFFFFF)) return false;
        }
        return true;
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        browser->Settle();
    }

    TempFolder folder;
    std::unique_ptr<Browser> browser;
};

TEST_F(FocusTest, TabAndShiftTabGoRoundTheThreePanesEachShowingItsCue) {
    browser->image()->setFocus(Qt::MouseFocusReason);
    browser->Settle();
    ASSERT_EQ(FocusedPane(), browser->image());
    const std::vector<QWidget*> panes = Panes();
    // Round twice forwards, then backwards round once and a step more.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Tab, 1}, {Qt::Key_Tab, 2}, {Qt::Key_Tab, 0}, {Qt::Key_Tab, 1}, {Qt::Key_Tab, 2}, {Qt::Key_Tab, 0},
        {Qt::Key_Backtab, 2}, {Qt::Key_Backtab, 1}, {Qt::Key_Backtab, 0}, {Qt::Key_Backtab, 2},
    };
    int step = 0;
    for (const auto& [key, pane] : steps) {
        SCOPED_TRACE("step " + std::to_string(step++));
        Press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focused = FocusedPane();
        ASSERT_EQ(focused, panes[static_cast<size_t>(pane)])
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
        EXPECT_TRUE(ShowsFocusCue(focused));
        for (QWidget* other : panes) {
            if (other == focused) continue;
            EXPECT_FALSE(ShowsFocusCue(other)) << other->metaObject()->className();
        }
        // The pane with the focus is the one the commands go to.
        EXPECT_EQ(browser->frame()->GetActiveView(), focused);
    }
    // The pane reached takes the keys: in the list, Home selects the first file.
    ASSERT_EQ(FocusedPane(), browser->list());
    Press(Qt::Key_Home);
    EXPECT_EQ(browser->list()->GetListCtrl().GetSelectedItem(), 0);
}

}  // namespace
