// The browser without a mouse: menus by their mnemonics, and the tree and the list moved by the
// arrow, Home, End and Page keys (the tree tells the other panes as a click does; the list
// moves its selection and shows a file only on Enter).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"
#include "shell/main_frame.h"

namespace {

using Names = std::vector<std::string>;

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"Alpha", "Beta", "Gamma"}) MakeFolder(drive / folder);
        for (const char* file : {"a.png", "b.png", "c.png", "d.png"}) WriteFile(drive / file, "not a picture");
        browser = std::make_unique<Browser>(Options{}, RamDiskAt(drive.path()));
        ASSERT_TRUE(browser->started());
    }

    // The item view that takes the keys inside a pane's control.
    static QAbstractItemView* KeyTarget(QWidget* control) {
        for (QAbstractItemView* view : control->findChildren<QAbstractItemView*>())
            if (view->isVisible()) return view;
        return nullptr;
    }

    TempFolder drive;
    std::unique_ptr<Browser> browser;
};

// Menu-bar entries each have a letter of their own. Inside a menu two items may share one
// ("&Stretch", "&Slide Show"): the letter then moves between them and Enter runs the one reached.
TEST_F(KeyboardTest, EveryMenuAndItemHasAMnemonic) {
    QMenuBar* bar = browser->frame()->menuBar();
    ASSERT_NE(bar, nullptr);
    QSet<QString> barKeys;
    int menus = 0;
    for (QAction* entry : bar->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(entry->text());
        EXPECT_FALSE(key.isEmpty()) << entry->text().toStdString();
        EXPECT_FALSE(barKeys.contains(key.toString())) << entry->text().toStdString();
        barKeys.insert(key.toString());
        if (!entry->menu()) continue;
        ++menus;
        for (QAction* item : entry->menu()->actions()) {
            if (item->isSeparator()) continue;
            EXPECT_FALSE(QKeySequence::mnemonic(item->text()).isEmpty()) << item->text().toStdString();
        }
    }
    EXPECT_EQ(menus, 3);
    EXPECT_EQ(barKeys.size(), 4);  // Image, View, Help and the Exit command
}

TEST_F(KeyboardTest, TreeKeysMoveTheSelectionAndBroadcastLikeAClick) {
    CTreeCtrl& tree = browser->tree()->GetTreeCtrl();
    HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(tree.Expand(root, TVE_EXPAND));
    tree.SelectItem(root);
    browser->Settle();
    QAbstractItemView* keys = KeyTarget(&tree);
    ASSERT_NE(keys, nullptr);
    keys->setFocus();

    struct Step {
        Qt::Key key;
        std::string path;
    };
    const Step steps[] = {
        {Qt::Key_Down, drive / "Alpha"}, {Qt::Key_Down, drive / "Beta"}, {Qt::Key_Up, drive / "Alpha"},
        {Qt::Key_End, drive / "Gamma"},  {Qt::Key_Home, drive.path() + "/"}, {Qt::Key_PageDown, drive / "Gamma"},
        {Qt::Key_PageUp, drive.path() + "/"},
    };
    for (const Step& step : steps) {
        browser->spy().paths.clear();
        QTest::keyClick(keys, step.key);
        EXPECT_EQ(browser->spy().paths, Names{step.path}) << "key " << step.key;
        EXPECT_EQ(browser->spy().senders.back(), browser->tree());
    }
}

TEST_F(KeyboardTest, ListKeysMoveTheSelectionAndEnterShowsTheFile) {
    SelectFolder(*browser, drive.path());
    browser->Settle();
    ASSERT_EQ(ListedNames(browser->list()).size(), 4u);
    QAbstractItemView* keys = KeyTarget(&browser->list()->GetListCtrl());
    ASSERT_NE(keys, nullptr);
    keys->setFocus();
    browser->spy().paths.clear();

    struct Step {
        Qt::Key key;
        int row;
    };
    const Step steps[] = {{Qt::Key_End, 3}, {Qt::Key_Home, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2},
                          {Qt::Key_Up, 1},  {Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(keys, step.key);
        EXPECT_EQ(keys->currentIndex().row(), step.row) << "key " << step.key;
        EXPECT_TRUE(keys->selectionModel()->isRowSelected(step.row, QModelIndex())) << "key " << step.key;
    }
    EXPECT_TRUE(browser->spy().paths.empty()) << "moving the selection shows no file";
    // Enter shows the selected file, with the broadcast of a click on it.
    QTest::keyClick(keys, Qt::Key_Return);
    ASSERT_EQ(browser->spy().paths.size(), 1u);
    EXPECT_EQ(browser->spy().paths.back(), browser->list()->GetFolder() + ListedNames(browser->list())[0]);
}

}  // namespace

namespace {

// The tree and the list look different with the focus than without it, even with nothing in
// them. (The image pane shows the style's own focus cue.)
TEST_F(KeyboardTest, FocusShowsInTheTreeAndTheList) {
    QWidget* panes[] = {browser->tree(), browser->list()};
    browser->frame()->activateWindow();
    for (QWidget* pane : panes) {
        QWidget* target = pane->focusProxy() ? pane->focusProxy() : pane;
        browser->frame()->menuBar()->setFocus();
        browser->Settle();
        const QImage without = pane->grab().toImage();
        target->setFocus(Qt::TabFocusReason);
        browser->Settle();
        ASSERT_TRUE(target->hasFocus());
        const QImage with = pane->grab().toImage();
        EXPECT_NE(with, without) << "pane " << (pane == browser->tree() ? "tree" : "list");
    }
}

}  // namespace
