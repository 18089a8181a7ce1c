// The drive and folder tree in the real frame, on a machine of our own: which roots show for
// which settings, placeholders, lazy expansion, collapse, paths and the rebuild.
#include <gtest/gtest.h>

#include <filesystem>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes_fixture.h"

namespace {

using Names = std::vector<std::string>;

// The top-level items: text and image.
std::vector<std::pair<std::string, int>> Roots(CDriveView* view) {
    std::vector<std::pair<std::string, int>> roots;
    CTreeCtrl& tree = view->GetTreeCtrl();
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
        int image = -1, selected = -1;
        tree.GetItemImage(item, image, selected);
        EXPECT_EQ(image, selected);
        roots.emplace_back(tree.GetItemText(item), image);
    }
    return roots;
}

Names Children(CTreeCtrl& tree, HTREEITEM item) {
    Names names;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        names.push_back(tree.GetItemText(child));
    return names;
}

HTREEITEM ChildNamed(CTreeCtrl& tree, HTREEITEM item, const std::string& name) {
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child) == name) return child;
    return nullptr;
}

// A machine with one drive of every kind, each mounted on a folder of its own.
class DriveKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"fixed", "remote", "ram", "cd", "removable", "floppy", "proc"}) {
            MakeFolder(machine / name);
            MakeFolder(machine / (std::string(name) + "/sub"));
        }
        mounts = {
            {machine / "fixed", "ext4", "/dev/qvda1"},
            {machine / "remote", "nfs4", "server:/export"},
            {machine / "ram", "tmpfs", "tmpfs"},
            {machine / "cd", "iso9660", "/dev/qvsr0"},
            {machine / "removable", "vfat", "/dev/qvdb"},  // its sysfs removable flag is 1
            {machine / "floppy", "vfat", "/dev/fd0"},
            {machine / "proc", "proc", "proc"},  // never a root
        };
    }
    std::string Root(const char* name) { return machine / (std::string(name) + "/"); }

    TempFolder machine;
    std::vector<FixtureMount> mounts;
};

struct KindCase {
    int floppy, local, network, removable;
    std::vector<std::pair<const char*, int>> roots;  // folder name, image
};

// Roots come in mount-point order: cd, fixed, floppy, ram, remote, removable.
const KindCase kKindCases[] = {
    {0, 0, 0, 0, {{"ram", 0}}},  // RAM disks always
    {0, 1, 0, 0, {{"fixed", 0}, {"ram", 0}}},
    {0, 0, 1, 0, {{"ram", 0}, {"remote", 0}}},
    {0, 0, 0, 1, {{"cd", 2}, {"ram", 0}, {"removable", 1}}},  // CD and removable share a setting
    {1, 0, 0, 0, {{"floppy", 1}, {"ram", 0}}},                // the Floppy setting governs floppies
    {1, 1, 1, 1, {{"cd", 2}, {"fixed", 0}, {"floppy", 1}, {"ram", 0}, {"remote", 0}, {"removable", 1}}},
};

TEST_F(DriveKindsTest, RootsByKindAndSetting) {
    for (const KindCase& c : kKindCases) {
        Options options;
        options.floppy = c.floppy, options.local = c.local, options.network = c.network, options.removable = c.removable;
        Browser browser(options, mounts);
        ASSERT_TRUE(browser.started());
        std::vector<std::pair<std::string, int>> expected;
        for (const auto& [name, image] : c.roots) expected.emplace_back(Root(name), image);
        EXPECT_EQ(Roots(browser.tree()), expected) << c.floppy << c.local << c.network << c.removable;
    }
}

TEST_F(DriveKindsTest, MediaDrivesGetAPlaceholderUnreadOthersAreProbed) {
    // The media drives' folders vanish: they are not read, so they keep their expand button.
    std::filesystem::remove_all(machine / "cd");
    std::filesystem::remove_all(machine / "removable");
    std::filesystem::remove_all(machine / "ram/sub");  // a drive with no subfolder: no button
    Options options;
    options.local = 0;
    options.removable = 1;
    Browser browser(options, mounts);
    ASSERT_TRUE(browser.started());
    CTreeCtrl& tree = browser.tree()->GetTreeCtrl();
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
        const std::string text = tree.GetItemText(item);
        const bool media = text == Root("cd") || text == Root("removable");
        SCOPED_TRACE(text);
        EXPECT_EQ(tree.ItemHasChildren(item), media ? TRUE : FALSE);
        if (media) {
            EXPECT_EQ(Children(tree, item), Names{""});  // the placeholder
            // No medium: the expansion fails, is cancelled, and the button stays.
            EXPECT_FALSE(tree.Expand(item, TVE_EXPAND));
            EXPECT_FALSE(tree.IsExpanded(item));
            EXPECT_EQ(Children(tree, item), Names{""});
            // Selecting it still sends its path; the list then lists nothing.
            tree.SelectItem(item);
            browser.Settle();
            EXPECT_EQ(browser.spy().paths.back(), text);
            EXPECT_TRUE(ListedNames(browser.list()).empty());
        }
    }
    // Buttons, lines, lines at the root and the selection always shown.
    EXPECT_EQ(browser.tree()->GetStyle() & 0x27u, 0x27u);
    EXPECT_EQ(tree.GetStyle() & 0x27u, 0x27u);
}

class DriveTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolder(drive / "Photos/Trips/2019");
        MakeFolder(drive / "Photos/.thumbs");
        MakeFolder(drive / "only-files");
        WriteFile(drive / "only-files/a.png", "x");
        MakeFolder(drive / "only-hidden/.secret");
        MakeFolder(drive / ".config");
        MakeFolder(drive / "Zeta");
        browser = std::make_unique<Browser>(Options{}, RamDiskAt(drive.path()));
        ASSERT_TRUE(browser->started());
        view = browser->tree();
        root = view->GetTreeCtrl().GetRootItem();
        ASSERT_NE(root, nullptr);
    }
    CTreeCtrl& tree() { return view->GetTreeCtrl(); }

    TempFolder drive;
    std::unique_ptr<Browser> browser;
    CDriveView* view = nullptr;
    HTREEITEM root = nullptr;
};

TEST_F(DriveTreeTest, ExpandListsFoldersInSearchOrderEachProbed) {
    ASSERT_TRUE(tree().Expand(root, TVE_EXPAND));
    // Names starting with '.' are listed; files are not.
    EXPECT_EQ(Children(tree(), root), (Names{".config", "only-files", "only-hidden", "Photos", "Zeta"}));
    EXPECT_FALSE(tree().ItemHasChildren(ChildNamed(tree(), root, "only-files")));
    EXPECT_TRUE(tree().ItemHasChildren(ChildNamed(tree(), root, "only-hidden")));
    EXPECT_TRUE(tree().ItemHasChildren(ChildNamed(tree(), root, "Photos")));
    EXPECT_FALSE(tree().ItemHasChildren(ChildNamed(tree(), root, "Zeta")));
    int image = -1, selected = -1;
    tree().GetItemImage(ChildNamed(tree(), root, "Zeta"), image, selected);
    EXPECT_EQ(image, CDriveView::IMAGE_FOLDER);
    EXPECT_EQ(selected, CDriveView::IMAGE_FOLDER_OPEN);
    // A folder whose only entries are files cannot be expanded.
    EXPECT_FALSE(tree().Expand(ChildNamed(tree(), root, "only-files"), TVE_EXPAND));
}

TEST_F(DriveTreeTest, PathsAndSelectionBroadcasts) {
    ASSERT_TRUE(tree().Expand(root, TVE_EXPAND));
    HTREEITEM photos = ChildNamed(tree(), root, "Photos");
    ASSERT_TRUE(tree().Expand(photos, TVE_EXPAND));
    HTREEITEM trips = ChildNamed(tree(), photos, "Trips");
    ASSERT_NE(trips, nullptr);
    EXPECT_EQ(view->BuildItemPath(root), drive.path() + "/");
    EXPECT_EQ(view->BuildItemPath(trips), drive / "Photos/Trips");

    browser->spy().paths.clear();
    tree().SelectItem(root);
    tree().SelectItem(trips);
    EXPECT_EQ(browser->spy().paths, (Names{drive.path() + "/", drive / "Photos/Trips"}));
    EXPECT_EQ(browser->spy().senders.back(), view);
}

TEST_F(DriveTreeTest, CollapseForgetsAndReExpandReadsAfresh) {
    ASSERT_TRUE(tree().Expand(root, TVE_EXPAND));
    HTREEITEM photos = ChildNamed(tree(), root, "Photos");
    ASSERT_TRUE(tree().Expand(photos, TVE_EXPAND));
    EXPECT_EQ(Children(tree(), photos), (Names{".thumbs", "Trips"}));
    MakeFolder(drive / "Photos/Alps");
    std::filesystem::remove_all(drive / "Photos/.thumbs");
    // Until the folder is read again, the tree shows what it read.
    EXPECT_EQ(Children(tree(), photos), (Names{".thumbs", "Trips"}));

    ASSERT_TRUE(tree().Expand(photos, TVE_COLLAPSE));
    EXPECT_EQ(Children(tree(), photos), Names{""});  // probed again: a placeholder
    ASSERT_TRUE(tree().Expand(photos, TVE_EXPAND));
    EXPECT_EQ(Children(tree(), photos), (Names{"Alps", "Trips"}));

    // A folder that lost its last subfolder loses its button on collapse.
    std::filesystem::remove_all(drive / "Photos/Alps");
    std::filesystem::remove_all(drive / "Photos/Trips");
    ASSERT_TRUE(tree().Expand(photos, TVE_COLLAPSE));
    EXPECT_FALSE(tree().ItemHasChildren(photos));

    // A root always gets its placeholder back, unread.
    ASSERT_TRUE(tree().Expand(root, TVE_COLLAPSE));
    EXPECT_EQ(Children(tree(), root), Names{""});
}

TEST_F(DriveTreeTest, RebuildOnlyWhenADriveSettingChanged) {
    const std::vector<std::pair<std::string, int>> before = Roots(view);
    ASSERT_TRUE(tree().Expand(root, TVE_EXPAND));
    browser->spy().paths.clear();

    Options sameDrives;  // only file settings change
    sameDrives.typeGIF = 0;
    browser->ApplyOptions(sameDrives);
    EXPECT_TRUE(browser->spy().paths.empty());
    EXPECT_EQ(tree().GetRootItem(), root);
    EXPECT_TRUE(tree().IsExpanded(root));

    Options floppy;  // Floppy alone: same roots here, but a rebuild and an empty path
    floppy.floppy = 1;
    browser->ApplyOptions(floppy);
    EXPECT_EQ(Roots(view), before);
    EXPECT_FALSE(tree().IsExpanded(tree().GetRootItem()));
    EXPECT_EQ(browser->spy().paths, Names{""});
    // The file list takes the empty path as the root folder.
    EXPECT_EQ(browser->list()->GetFolder(), "/");
}

}  // namespace
