// The tree control on the offscreen platform: items and navigation, deletion, expansion that
// the owner fills or cancels, and selection notifications.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/tree_control.h"

namespace {

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<CTreeCtrl>();
        tree->ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
        tree->resize(300, 400);
        tester = std::make_unique<QAbstractItemModelTester>(tree->View()->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        tree->SetExpandingHandler([this](const NMTREEVIEW& info) {
            events.push_back((info.action == TVE_EXPAND ? "expand " : "collapse ") + tree->GetItemText(info.itemNew.hItem));
            return onExpanding ? onExpanding(info) : FALSE;
        });
        tree->SetSelChangedHandler([this](const NMTREEVIEW& info) {
            events.push_back("select " + (info.itemOld.hItem ? tree->GetItemText(info.itemOld.hItem) : std::string("-")) +
                             " > " + tree->GetItemText(info.itemNew.hItem));
        });
    }

    void TearDown() override {
        tester.reset();
        tree.reset();
    }

    std::vector<std::string> Children(HTREEITEM parent) const {
        std::vector<std::string> names;
        for (HTREEITEM child = tree->GetChildItem(parent); child; child = tree->GetNextSiblingItem(child))
            names.push_back(tree->GetItemText(child));
        return names;
    }

    void Show() {
        tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    }

    // What the owner does on expanding: replace the placeholder by `names`, each with a
    // placeholder of its own, and cancel when there are none (the folder tree's rules).
    BOOL FillWith(const NMTREEVIEW& info, const std::vector<std::string>& names) {
        HTREEITEM item = info.itemNew.hItem;
        if (info.action != TVE_EXPAND) {
            while (HTREEITEM child = tree->GetChildItem(item)) tree->DeleteItem(child);
            tree->InsertItem("", 3, 3, item);
            return FALSE;
        }
        if (HTREEITEM placeholder = tree->GetChildItem(item)) tree->DeleteItem(placeholder);
        for (const std::string& name : names) tree->InsertItem("", 3, 3, tree->InsertItem(name.c_str(), 3, 4, item));
        return names.empty();
    }

    std::unique_ptr<CTreeCtrl> tree;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<std::string> events;
    std::function<BOOL(const NMTREEVIEW&)> onExpanding;
};

}  // namespace

TEST_F(TreeFixture, InsertLastAndNavigate) {
    HTREEITEM a = tree->InsertItem("/", 0, 0);
    HTREEITEM b = tree->InsertItem("/media/ann/CARD/", 1, 1, TVI_ROOT);
    HTREEITEM a1 = tree->InsertItem("etc", 3, 4, a);
    HTREEITEM a2 = tree->InsertItem("home", 3, 4, a);
    HTREEITEM a3 = tree->InsertItem("\xff\xfe-raw", 3, 4, a);  // bytes kept as they are
    ASSERT_TRUE(a && b && a1 && a2 && a3);
    EXPECT_EQ(tree->GetCount(), 5);
    EXPECT_EQ(tree->GetRootItem(), a);
    EXPECT_EQ(tree->GetNextSiblingItem(a), b);
    EXPECT_EQ(tree->GetNextSiblingItem(b), nullptr);
    EXPECT_EQ(Children(a), (std::vector<std::string>{"etc", "home", "\xff\xfe-raw"}));
    EXPECT_EQ(tree->GetParentItem(a2), a);
    EXPECT_EQ(tree->GetParentItem(a), nullptr);
    EXPECT_EQ(tree->GetChildItem(b), nullptr);
    EXPECT_TRUE(tree->ItemHasChildren(a));
    EXPECT_FALSE(tree->ItemHasChildren(b));
    int image = -1, selected = -1;
    EXPECT_TRUE(tree->GetItemImage(a2, image, selected));
    EXPECT_EQ(image, 3);
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(tree->InsertItem("x", 3, 4, reinterpret_cast<HTREEITEM>(&image)), nullptr);  // not an item
    // The view shows the same rows in the same order.
    QAbstractItemModel* model = tree->View()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 3);
    EXPECT_EQ(model->index(1, 0, model->index(0, 0)).data().toString(), QString("home"));
}

TEST_F(TreeFixture, DeletingFirstMiddleLastAndAll) {
    HTREEITEM root = tree->InsertItem("/", 0, 0);
    std::vector<HTREEITEM> items;
    for (const char* name : {"a", "b", "c", "d", "e"}) items.push_back(tree->InsertItem(name, 3, 4, root));
    tree->InsertItem("inner", 3, 4, items[2]);
    EXPECT_EQ(tree->GetCount(), 7);

    EXPECT_TRUE(tree->DeleteItem(items[2]));  // middle, with a child
    EXPECT_EQ(tree->GetCount(), 5);
    EXPECT_TRUE(tree->DeleteItem(items[0]));  // first
    EXPECT_TRUE(tree->DeleteItem(items[4]));  // last
    EXPECT_EQ(Children(root), (std::vector<std::string>{"b", "d"}));
    HTREEITEM f = tree->InsertItem("f", 3, 4, root);
    EXPECT_EQ(Children(root), (std::vector<std::string>{"b", "d", "f"}));
    EXPECT_EQ(tree->GetNextSiblingItem(items[3]), f);
    QAbstractItemModel* model = tree->View()->model();
    EXPECT_EQ(model->index(2, 0, model->index(0, 0)).data().toString(), QString("f"));
    EXPECT_EQ(model->parent(model->index(2, 0, model->index(0, 0))), model->index(0, 0));

    // Every first child deleted in turn, as a collapse clears a folder.
    while (HTREEITEM child = tree->GetChildItem(root)) EXPECT_TRUE(tree->DeleteItem(child));
    EXPECT_EQ(tree->GetCount(), 1);
    tree->InsertItem("again", 3, 4, root);
    EXPECT_TRUE(tree->DeleteItem(TVI_ROOT));
    EXPECT_EQ(tree->GetCount(), 0);
    EXPECT_EQ(tree->GetRootItem(), nullptr);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(TreeFixture, ExpansionFilledByTheOwner) {
    HTREEITEM root = tree->InsertItem("/", 0, 0);
    tree->InsertItem("", 3, 3, root);  // placeholder: the button
    Show();
    onExpanding = [this](const NMTREEVIEW& info) { return FillWith(info, {"bin", "home"}); };

    EXPECT_TRUE(tree->Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree->IsExpanded(root));
    EXPECT_EQ(Children(root), (std::vector<std::string>{"bin", "home"}));
    QApplication::processEvents();
    EXPECT_FALSE(tree->GetItemRect(tree->GetChildItem(root)).isEmpty());  // shown

    // Collapsing: the owner drops the children and puts the placeholder back.
    EXPECT_TRUE(tree->Expand(root, TVE_COLLAPSE));
    EXPECT_FALSE(tree->IsExpanded(root));
    EXPECT_EQ(Children(root), (std::vector<std::string>{""}));
    EXPECT_EQ(events, (std::vector<std::string>{"expand /", "collapse /"}));
}

TEST_F(TreeFixture, CancelledExpansionLeavesTheItemCollapsed) {
    HTREEITEM root = tree->InsertItem("/media/cd/", 2, 2);
    tree->InsertItem("", 3, 3, root);
    Show();
    onExpanding = [this](const NMTREEVIEW& info) { return FillWith(info, {"files-only"}); };
    ASSERT_TRUE(tree->Expand(root, TVE_EXPAND));
    HTREEITEM folder = tree->GetChildItem(root);
    ASSERT_TRUE(tree->ItemHasChildren(folder));

    // A folder without subfolders: the placeholder goes, nothing comes, the expansion is
    // cancelled: collapsed and without a button.
    onExpanding = [this](const NMTREEVIEW& info) { return FillWith(info, {}); };
    EXPECT_FALSE(tree->Expand(folder, TVE_EXPAND));
    EXPECT_FALSE(tree->IsExpanded(folder));
    EXPECT_FALSE(tree->ItemHasChildren(folder));

    // A root whose search fails: cancelled, the placeholder put back, the button stays.
    HTREEITEM disc = tree->InsertItem("/media/disc/", 2, 2);
    tree->InsertItem("", 3, 3, disc);
    onExpanding = [this](const NMTREEVIEW& info) {
        tree->DeleteItem(tree->GetChildItem(info.itemNew.hItem));
        tree->InsertItem("", 3, 3, info.itemNew.hItem);
        return TRUE;
    };
    EXPECT_FALSE(tree->Expand(disc, TVE_EXPAND));
    EXPECT_FALSE(tree->IsExpanded(disc));
    EXPECT_EQ(Children(disc), (std::vector<std::string>{""}));
    // ... and can be tried again.
    EXPECT_FALSE(tree->Expand(disc, TVE_EXPAND));
    EXPECT_EQ(std::count(events.begin(), events.end(), "expand /media/disc/"), 2);

    // A cancelled collapse leaves the item open.
    onExpanding = [](const NMTREEVIEW& info) { return info.action == TVE_COLLAPSE; };
    EXPECT_FALSE(tree->Expand(root, TVE_COLLAPSE));
    EXPECT_TRUE(tree->IsExpanded(root));
}

TEST_F(TreeFixture, UserExpansionByKeyboardOpensOneLevel) {
    HTREEITEM root = tree->InsertItem("/", 0, 0);
    tree->InsertItem("", 3, 3, root);
    Show();
    // Every folder holds another, as a folder with a link to itself does.
    onExpanding = [this](const NMTREEVIEW& info) { return FillWith(info, {"loop"}); };
    tree->SelectItem(root);
    tree->View()->setFocus();

    QTest::keyClick(tree->View(), Qt::Key_Asterisk);  // would open every level below
    EXPECT_TRUE(tree->IsExpanded(root));
    HTREEITEM loop = tree->GetChildItem(root);
    ASSERT_NE(loop, nullptr);
    EXPECT_FALSE(tree->IsExpanded(loop));
    EXPECT_EQ(Children(loop), (std::vector<std::string>{""}));

    QTest::keyClick(tree->View(), Qt::Key_Left);  // closes the current item
    EXPECT_FALSE(tree->IsExpanded(root));
    QTest::keyClick(tree->View(), Qt::Key_Right);
    EXPECT_TRUE(tree->IsExpanded(root));
    EXPECT_EQ(events, (std::vector<std::string>{"select - > /", "expand /", "collapse /", "expand /"}));
}

TEST_F(TreeFixture, UserExpansionByMouse) {
    HTREEITEM root = tree->InsertItem("/", 0, 0);
    tree->InsertItem("", 3, 3, root);
    HTREEITEM empty = tree->InsertItem("/mnt/empty/", 0, 0);
    tree->InsertItem("", 3, 3, empty);
    Show();
    onExpanding = [this](const NMTREEVIEW& info) {
        return FillWith(info, tree->GetItemText(info.itemNew.hItem) == "/" ? std::vector<std::string>{"home"}
                                                                          : std::vector<std::string>{});
    };
    QWidget* viewport = tree->View()->viewport();
    // The expand button sits in the indentation left of the item's text.
    QRect rect = tree->GetItemRect(root);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(rect.left() - tree->View()->indentation() / 2, rect.center().y()));
    EXPECT_TRUE(tree->IsExpanded(root));
    EXPECT_EQ(Children(root), std::vector<std::string>{"home"});
    // A double click on an item whose folder turns out empty: cancelled, collapsed, no button.
    QApplication::processEvents();
    // As the window system delivers a double click: press, release, double click, release.
    QPoint onEmpty = tree->GetItemRect(empty).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onEmpty);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, onEmpty, viewport->mapToGlobal(onEmpty), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &doubleClick);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onEmpty);
    EXPECT_FALSE(tree->IsExpanded(empty));
    EXPECT_FALSE(tree->ItemHasChildren(empty));
    EXPECT_EQ(std::count(events.begin(), events.end(), "expand /mnt/empty/"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "expand /"), 1);
}

TEST_F(TreeFixture, SelectionNotifications) {
    HTREEITEM root = tree->InsertItem("/", 0, 0);
    tree->InsertItem("", 3, 3, root);
    Show();
    onExpanding = [this](const NMTREEVIEW& info) { return FillWith(info, {"home", "srv"}); };
    ASSERT_TRUE(tree->Expand(root, TVE_EXPAND));
    HTREEITEM home = tree->GetChildItem(root);
    HTREEITEM srv = tree->GetNextSiblingItem(home);
    events.clear();

    EXPECT_TRUE(tree->SelectItem(home));
    EXPECT_EQ(tree->GetSelectedItem(), home);
    // A click selects too.
    QTest::mouseClick(tree->View()->viewport(), Qt::LeftButton, {}, tree->GetItemRect(srv).center());
    EXPECT_EQ(tree->GetSelectedItem(), srv);
    // Collapsing the item that holds the selection selects it first, then the owner is told.
    EXPECT_TRUE(tree->Expand(root, TVE_COLLAPSE));
    EXPECT_EQ(tree->GetSelectedItem(), root);
    EXPECT_EQ(events, (std::vector<std::string>{"select - > home", "select home > srv", "select srv > /", "collapse /"}));

    // Deleting the selected item leaves nothing selected, quietly.
    events.clear();
    EXPECT_TRUE(tree->DeleteItem(root));
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    HTREEITEM other = tree->InsertItem("/srv/", 0, 0);
    EXPECT_TRUE(tree->SelectItem(other));
    EXPECT_TRUE(tree->DeleteItem(TVI_ROOT));
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"select - > /srv/"}));
}

TEST_F(TreeFixture, SelectedImageShowsWhileSelected) {
    CImageList images;
    ASSERT_TRUE(images.Create(16, 15));
    for (QColor colour : {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan}) {
        QPixmap pixmap(16, 15);
        pixmap.fill(colour);
        images.Add(pixmap);
    }
    EXPECT_EQ(tree->SetImageList(&images, TVSIL_NORMAL), nullptr);
    HTREEITEM folder = tree->InsertItem("Photos", 3, 4);
    QAbstractItemModel* model = tree->View()->model();
    auto shownColour = [&] {
        QIcon icon = model->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(16, 15).toImage().pixelColor(8, 7);
    };
    EXPECT_EQ(shownColour(), QColor(Qt::yellow));
    tree->SelectItem(folder);
    EXPECT_EQ(shownColour(), QColor(Qt::cyan));
}

// An expansion that inserts 10,000 folders, each with its placeholder, in one go.
TEST_F(TreeFixture, TenThousandFoldersInOneExpansion) {
    HTREEITEM root = tree->InsertItem("/", 0, 0);
    tree->InsertItem("", 3, 3, root);
    Show();
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) names.push_back("folder" + std::to_string(i));
    tester.reset();  // the model checker re-walks the tree on every change
    onExpanding = [&](const NMTREEVIEW& info) { return FillWith(info, names); };
    ASSERT_TRUE(tree->Expand(root, TVE_EXPAND));
    EXPECT_EQ(tree->GetCount(), 1 + 2 * 10000);
    QApplication::processEvents();
    EXPECT_EQ(tree->View()->model()->rowCount(tree->View()->model()->index(0, 0)), 10000);
    EXPECT_TRUE(tree->Expand(root, TVE_COLLAPSE));
    EXPECT_EQ(tree->GetCount(), 2);
}
