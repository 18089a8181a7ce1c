// What each pane does with each broadcast: the tree's selections and rebuilds, the list's
// clicks and slide steps, as the panes of the real frame receive them through the document.
#include <gtest/gtest.h>

#include "picture/image.h"
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"

namespace {

using Names = std::vector<std::string>;

int ShownWidth(Browser& browser) {
    WaitForPictures();
    CImage* image = browser.image()->GetImage();
    return image ? image->GetWidth() : 0;
}

TEST(Notifications, EachSenderAndPathDoWhatThePanesPromise) {
    TempFolder drive;
    MakeFolder(drive / "Trips");
    WritePicture(drive / "Trips/a.png", Gradient(5, 5));
    WritePicture(drive / "Trips/b.bmp", Gradient(8, 5));
    WritePicture(drive / "top.png", Gradient(3, 3));
    Browser browser(Options{}, RamDiskAt(drive.path()));
    ASSERT_TRUE(browser.started());
    CTreeCtrl& tree = browser.tree()->GetTreeCtrl();
    CFileView* list = browser.list();
    UpdateSpy& spy = browser.spy();

    // The initial update leaves the list and the image pane empty.
    EXPECT_TRUE(ListedNames(list).empty());
    EXPECT_EQ(browser.image()->GetImage(), nullptr);

    // Tree, root selected: its path with the trailing '/'; the list lists it.
    HTREEITEM root = tree.GetRootItem();
    tree.SelectItem(root);
    browser.Settle();
    EXPECT_EQ(spy.paths.back(), drive.path() + "/");
    EXPECT_EQ(spy.senders.back(), browser.tree());
    EXPECT_EQ(ListedNames(list), Names{"top.png"});
    EXPECT_EQ(browser.image()->GetImage(), nullptr);

    // File list, click on a file: folder + name; the image pane shows it; the tree is not
    // changed by it.
    ClickList(list, ItemCentre(list, 0));
    EXPECT_EQ(spy.paths.back(), drive / "top.png");
    EXPECT_EQ(spy.senders.back(), list);
    EXPECT_EQ(ShownWidth(browser), 3);
    EXPECT_EQ(tree.GetSelectedItem(), root);

    // Tree, folder selected: the folder without a trailing '/'; the image pane tries it as a
    // file and ends empty.
    ASSERT_TRUE(tree.Expand(root, TVE_EXPAND));
    HTREEITEM trips = tree.GetChildItem(root);
    tree.SelectItem(trips);
    browser.Settle();
    EXPECT_EQ(spy.paths.back(), drive / "Trips");
    EXPECT_EQ(ListedNames(list), (Names{"a.png", "b.bmp"}));
    EXPECT_EQ(browser.image()->GetImage(), nullptr);

    // Slide step: folder + name, shown.
    list->StartSlideShow();
    EXPECT_EQ(spy.paths.back(), drive / "Trips/a.png");
    EXPECT_EQ(ShownWidth(browser), 5);
    list->NextSlide();
    EXPECT_EQ(ShownWidth(browser), 8);
    list->StopSlideShow();

    // File list, click on no item: the folder alone; the image pane empties.
    const QRect last = list->GetListCtrl().GetItemRect(1);
    ClickList(list, QPoint(last.left() + 2, last.bottom() + 40));
    EXPECT_EQ(spy.paths.back(), drive / "Trips/");
    EXPECT_EQ(browser.image()->GetImage(), nullptr);
    EXPECT_EQ(ListedNames(list), (Names{"a.png", "b.bmp"})) << "the sender is not told";

    // Tree, after a rebuild: the empty path; the list lists the root folder, the image pane
    // ends empty.
    ClickList(list, ItemCentre(list, 0));
    ASSERT_EQ(ShownWidth(browser), 5);
    Options options;
    options.network = 1;
    browser.ApplyOptions(options);
    EXPECT_EQ(spy.paths.back(), "");
    EXPECT_EQ(spy.senders.back(), browser.tree());
    EXPECT_EQ(list->GetFolder(), "/");
    EXPECT_EQ(browser.image()->GetImage(), nullptr);
}

}  // namespace
