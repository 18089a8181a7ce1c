// A file system that changes under the program or is plainly hostile: devices named like
// pictures, folders that cannot be read, files that vanish or grow, names that are not UTF-8,
// symbolic link loops.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "picture/image.h"
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Each test lays out the disk first, then starts a browser over it and works the panes by
// selecting and clicking. The order of the members matters: they are destroyed in reverse, so the
// browser goes before the folder it looks at.
class HostileTest : public ::testing::Test {
protected:
    // The list pointer is taken from the browser just started, so a test that makes its own
    // browser must set it again, as the unreadable folder test does.
    void Start(const std::vector<FixtureMount>& mounts) {
        browser = std::make_unique<Browser>(Options{}, mounts);
        ASSERT_TRUE(browser->started());
        list = browser->list();
    }
    // An empty pane counts as width 0, so one comparison tells both that a picture is there and
    // which one it is.
    int ShownWidth() const {
        CImage* image = browser->image()->GetImage();
        return image ? image->GetWidth() : 0;
    }
    void ClickItem(int index) { ClickList(list, ItemCentre(list, index)); }

    TempFolder folder;
    std::unique_ptr<Browser> browser;
    CFileView* list = nullptr;
};

TEST_F(HostileTest, FifoNamedLikeAPictureIsListedButNeverOpened) {
    // The good picture is shown first so that the pane has something to lose; otherwise the null
    // check at the end would hold from the start.
    WritePicture(folder / "a.png", Gradient(4, 4));
    ASSERT_EQ(::mkfifo((folder / "x.jpg").c_str(), 0644), 0);
    Start(RamDiskAt(folder.path()));
    SelectFolder(*browser, folder.path());
    ASSERT_EQ(ListedNames(list), (Names{"a.png", "x.jpg"}));
    ClickItem(0);
    ASSERT_EQ(ShownWidth(), 4);
    ::alarm(30);  // opening the FIFO for reading would wait for a writer for ever
    // If the click blocks, SIGALRM ends the whole process after 30 seconds instead of hanging the
    // run. The alarm(0) afterwards cancels it, so that it cannot strike a later test.
    ClickItem(1);
    ::alarm(0);
    EXPECT_EQ(browser->image()->GetImage(), nullptr);
}

TEST_F(HostileTest, FileDeletedBetweenListingAndClickEmptiesThePane) {
    WritePicture(folder / "a.png", Gradient(4, 4));
    WritePicture(folder / "b.png", Gradient(6, 4));
    Start(RamDiskAt(folder.path()));
    SelectFolder(*browser, folder.path());
    ClickItem(0);
    ASSERT_EQ(ShownWidth(), 4);
    // The removal comes after the listing, so item 1 is still there to click but has no file
    // behind it.
    std::filesystem::remove(folder / "b.png");
    ClickItem(1);
    EXPECT_EQ(browser->image()->GetImage(), nullptr);
    EXPECT_EQ(ListedNames(list), (Names{"a.png", "b.png"})) << "the list keeps what it read";
}

TEST_F(HostileTest, FileReplacedByALargerOneOpensAsItNowIs) {
    WritePicture(folder / "a.png", Gradient(4, 4));
    Start(RamDiskAt(folder.path()));
    SelectFolder(*browser, folder.path());
    // Written after the folder was listed, then renamed over a.png: the item clicked keeps its
    // name while a different file now answers to it.
    WritePicture(folder / "next.png", Gradient(300, 200));
    ASSERT_EQ(::rename((folder / "next.png").c_str(), (folder / "a.png").c_str()), 0);
    ClickItem(0);
    EXPECT_EQ(ShownWidth(), 300);
    // Rewritten in place, larger again.
    WritePicture(folder / "a.png", Gradient(500, 20));
    // The item is already selected, yet this click must read the file again: 500 wide now, no
    // longer 300.
    ClickItem(0);
    EXPECT_EQ(ShownWidth(), 500);
}

TEST_F(HostileTest, NamesThatAreNotUtf8AreListedAndOpen) {
    const std::string oddFolder = "caf\xE9";        // Latin-1 e acute
    // The p ends the hex escape. A name going on with a digit or a letter from a to f would be
    // taken into the escape.
    const std::string oddFile = "\xFF\xFEpic.png";  // bytes that are never UTF-8
    MakeFolder(folder / oddFolder);
    WritePicture(folder / (oddFolder + "/" + oddFile), Gradient(7, 3));
    Start(RamDiskAt(folder.path()));

    CDriveView* view = browser->tree();
    CTreeCtrl& tree = view->GetTreeCtrl();
    HTREEITEM root = tree.GetRootItem();
    // The children are asked for after the expansion, since an unopened folder may hold a mere
    // placeholder.
    ASSERT_TRUE(tree.Expand(root, TVE_EXPAND));
    HTREEITEM odd = tree.GetChildItem(root);
    ASSERT_NE(odd, nullptr);
    // The strings are compared byte for byte, so a name with its odd byte replaced or converted
    // would fail here.
    EXPECT_EQ(tree.GetItemText(odd), oddFolder);
    tree.SelectItem(odd);  // the list follows the selection with the raw path
    browser->Settle();
    EXPECT_EQ(list->GetFolder(), folder / (oddFolder + "/"));
    ASSERT_EQ(ListedNames(list), Names{oddFile});
    ClickItem(0);
    // Both odd names are part of the path opened, so a width of 7 shows that their bytes reached
    // the file system unchanged.
    EXPECT_EQ(ShownWidth(), 7);
}

TEST_F(HostileTest, SymbolicLinkLoopExpandsOneLevelPerAction) {
    MakeFolder(folder / "a");
    // The target ".." is resolved from within a, so a/up is the test folder itself and contains a
    // again.
    std::filesystem::create_directory_symlink("..", folder / "a/up");  // a/up/a/up/... for ever
    Start(RamDiskAt(folder.path()));
    CTreeCtrl& tree = browser->tree()->GetTreeCtrl();
    HTREEITEM item = tree.GetRootItem();
    ASSERT_TRUE(tree.Expand(item, TVE_EXPAND));
    const int first = tree.GetCount();
    std::string expected = folder.path() + "/";
    for (int level = 0; level < 6; ++level) {
        item = tree.GetChildItem(item);  // "a"
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(tree.GetItemText(item), "a");
        ASSERT_TRUE(tree.ItemHasChildren(item));  // only a placeholder so far
        // Expanding takes away the placeholder (-1) and adds "up" with a placeholder of its own
        // (+2), so the tree grows by one item. A walk that followed the link further would add
        // more.
        const int before = tree.GetCount();
        ASSERT_TRUE(tree.Expand(item, TVE_EXPAND));
        HTREEITEM up = tree.GetChildItem(item);
        ASSERT_EQ(tree.GetItemText(up), "up");
        // One expansion: the folder item and the placeholder of its probe, nothing deeper.
        EXPECT_EQ(tree.GetCount(), before - 1 + 2);
        ASSERT_TRUE(tree.Expand(up, TVE_EXPAND));
        item = up;
        // The root path already ends in a slash, so the first level adds "a/up" and later ones
        // "/a/up". After two levels the path ends in a/up/a/up: it is built from the item names,
        // with the link left unresolved.
        expected += (level ? "/a/up" : "a/up");
        EXPECT_EQ(browser->tree()->BuildItemPath(up), expected);
    }
    EXPECT_GT(tree.GetCount(), first);
}

TEST_F(HostileTest, UnreadableFolderListsNothingAndCannotBeExpanded) {
    PermissionChecks checks;
    // The superuser can read a folder whatever its mode bits say; taking them away would then
    // prove nothing, so the test is skipped.
    if (!checks.active()) GTEST_SKIP() << "reading permissions cannot be made to apply to this process";
    MakeFolder(folder / "drive/locked/inner");
    // The locked folder has both a picture and a subfolder, so an empty list and a missing
    // expander below come from the refused read, not from an empty folder.
    WritePicture(folder / "drive/locked/a.png", Gradient(4, 4));
    MakeFolder(folder / "media");  // a CD drive whose root cannot be read
    ::chmod((folder / "drive/locked").c_str(), 0);
    ::chmod((folder / "media").c_str(), 0);
    Options options;
    options.removable = 1;
    // Start passes default options, so this test builds its own browser and sets list itself.
    browser = std::make_unique<Browser>(options, std::vector<FixtureMount>{{folder / "drive", "tmpfs", "tmpfs"},
                                                                         {folder / "media", "iso9660", "/dev/qvsr0"}});
    ASSERT_TRUE(browser->started());
    list = browser->list();

    SelectFolder(*browser, folder / "drive/locked");
    EXPECT_TRUE(ListedNames(list).empty());

    CTreeCtrl& tree = browser->tree()->GetTreeCtrl();
    HTREEITEM drive = tree.GetRootItem();
    ASSERT_EQ(tree.GetItemText(drive), folder / "drive/");
    ASSERT_TRUE(tree.Expand(drive, TVE_EXPAND));
    HTREEITEM locked = tree.GetChildItem(drive);
    ASSERT_EQ(tree.GetItemText(locked), "locked");
    EXPECT_FALSE(tree.ItemHasChildren(locked)) << "its probe cannot read it";

    // The second mount is a root beside the first, hence a sibling and not a child.
    HTREEITEM media = tree.GetNextSiblingItem(drive);
    ASSERT_EQ(tree.GetItemText(media), folder / "media/");
    // A root that cannot be read refuses to expand and stays closed, but unlike the locked
    // subfolder it still counts as having children.
    EXPECT_FALSE(tree.Expand(media, TVE_EXPAND));
    EXPECT_FALSE(tree.IsExpanded(media));
    EXPECT_TRUE(tree.ItemHasChildren(media)) << "a root keeps its placeholder to be tried again";
}

}  // namespace
