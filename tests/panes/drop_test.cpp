// Files dropped on the window from a file manager, through Qt's drag-and-drop events: a
// picture file is shown with the broadcast a click on it in a list sends; a folder or any other
// file leaves everything as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

#include "picture/image.h"
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"
#include "shell/main_frame.h"

namespace {

class DropTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolder(listed / "");
        WritePicture(listed / "listed.bmp", Gradient(21, 5));
        browser = std::make_unique<Browser>(Options{}, RamDiskAt(listed.path()));
        ASSERT_TRUE(browser->started());
        SelectFolder(*browser, listed.path());
        ClickList(browser->list(), ItemCentre(browser->list(), 0));  // the picture shown before
        ASSERT_EQ(ShownWidth(), 21);
        browser->spy().paths.clear();
        browser->spy().senders.clear();
    }

    // Drags `paths` over `target` (at its centre) and drops them there, as a file manager does.
    // Whether the drag was taken.
    bool Drop(QWidget* target, const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        const bool taken = enter.isAccepted();
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(taken ? target : browser->frame(), &drop);
        browser->Settle();
        return taken;
    }

    int ShownWidth() const {
        WaitForPictures();
        return browser->image()->GetImage() ? browser->image()->GetImage()->GetWidth() : 0;
    }

    TempFolder listed;
    TempFolder other;
    std::unique_ptr<Browser> browser;
};

TEST_F(DropTest, APictureFromAnotherFolderIsShownAsAClickShowsIt) {
    WritePicture(other / "dropped.png", Gradient(33, 7));
    EXPECT_TRUE(Drop(browser->frame(), {other / "dropped.png"}));
    ASSERT_EQ(browser->spy().paths, std::vector<std::string>{other / "dropped.png"});
    EXPECT_EQ(browser->spy().senders.back(), browser->list());
    EXPECT_EQ(ShownWidth(), 33);
    // The list is the sender, as for a click: it keeps its folder, items and selection.
    EXPECT_EQ(browser->list()->GetFolder(), listed.path() + "/");
    EXPECT_EQ(ListedNames(browser->list()), std::vector<std::string>{"listed.bmp"});
    EXPECT_EQ(browser->list()->GetListCtrl().GetSelectedItem(), 0);
}

TEST_F(DropTest, ADropOnAnyPaneReachesTheWindow) {
    WritePicture(other / "a.jpg", Gradient(40, 8));
    QWidget* panes[] = {browser->image(), browser->tree()->GetTreeCtrl().View()->viewport(),
                        browser->list()->GetListCtrl().ActiveView()->viewport()};
    int width = 40;
    for (QWidget* pane : panes) {
        WritePicture(other / "a.jpg", Gradient(width, 8));
        EXPECT_TRUE(Drop(pane, {other / "a.jpg"})) << pane->metaObject()->className();
        EXPECT_EQ(ShownWidth(), width) << pane->metaObject()->className();
        ++width;
    }
    EXPECT_EQ(browser->spy().paths.size(), 3u);
}

// A file manager sends a name that is not UTF-8 percent-encoded, byte by byte: the file with
// exactly those bytes is shown, as the list shows and opens it.
TEST_F(DropTest, ANameThatIsNotUtf8IsDecodedToTheFilesOwnBytes) {
    struct Name {
        std::string bytes;  // the name on disk
        const char* encoded;  // as the URL carries it
    };
    const Name names[] = {
        {"caf\xE9.png", "caf%E9.png"},             // Latin-1
        {"\xFF\xFE pic.bmp", "%FF%FE%20pic.bmp"},  // no encoding at all, and a space
        {"b\xC3\xA9.png", "b%C3%A9.png"},           // UTF-8, for comparison
    };
    int width = 50;
    for (const Name& name : names) {
        SCOPED_TRACE(name.encoded);
        const std::string path = other / name.bytes;
        WritePicture(path, Gradient(width, 4));
        QMimeData data;
        data.setData("text/uri-list", QByteArray::fromStdString("file://" + other.path() + "/" + name.encoded + "\r\n"));
        ASSERT_EQ(data.urls().size(), 1);
        EXPECT_EQ(CMainFrame::DroppedPicturePath(data.urls()), path);

        const QPoint at = browser->frame()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(browser->frame(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(browser->frame(), &drop);
        browser->Settle();
        ASSERT_FALSE(browser->spy().paths.empty());
        EXPECT_EQ(browser->spy().paths.back(), path);
        EXPECT_EQ(ShownWidth(), width);
        ++width;
    }
}

TEST_F(DropTest, FoldersAndOtherFilesLeaveEverythingAsItIs) {
    MakeFolder(other / "pictures.png");  // a folder, named like a picture
    WriteFile(other / "notes.txt", "text");
    WriteFile(other / "noextension", "text");
    const std::vector<std::vector<std::string>> drops = {
        {other / "pictures.png"},
        {other / "notes.txt"},
        {other / "noextension"},
        {other / "missing.png"},
        {other / "notes.txt", other.path()},
    };
    for (const auto& paths : drops) {
        EXPECT_FALSE(Drop(browser->frame(), paths)) << paths.front();
        EXPECT_TRUE(browser->spy().paths.empty()) << paths.front();
        EXPECT_EQ(ShownWidth(), 21) << paths.front();
        EXPECT_EQ(ListedNames(browser->list()), std::vector<std::string>{"listed.bmp"});
        EXPECT_EQ(browser->list()->GetListCtrl().GetSelectedItem(), 0);
    }
}

TEST_F(DropTest, OfSeveralFilesTheFirstPictureIsShown) {
    WriteFile(other / "notes.txt", "text");
    WritePicture(other / "b.bmp", Gradient(12, 3));
    WritePicture(other / "c.bmp", Gradient(13, 3));
    EXPECT_TRUE(Drop(browser->frame(), {other / "notes.txt", other.path(), other / "b.bmp", other / "c.bmp"}));
    EXPECT_EQ(browser->spy().paths, std::vector<std::string>{other / "b.bmp"});
    EXPECT_EQ(ShownWidth(), 12);
}

}  // namespace
