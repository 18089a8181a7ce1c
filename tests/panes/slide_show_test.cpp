// Slide-show stepping: the frame's toggle starts it, each timer tick steps it, the order is
// the list's current order, and an empty list cancels it with a message.
#include <gtest/gtest.h>

#include "picture/image.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"
#include "platform/kernel/message_box.h"
#include "shell/main_frame.h"
#include "shell/resource.h"

namespace {

using Names = std::vector<std::string>;

class SlideShowTest : public ::testing::Test {
protected:
    void Start() {
        browser = std::make_unique<Browser>(Options{}, RamDiskAt(folder.path()));
        ASSERT_TRUE(browser->started());
        list = browser->list();
    }
    // Writes pictures of widths 1, 2, 3, ... under the given names in `where`.
    void Pictures(const std::string& where, const Names& names) {
        MakeFolder(where);
        int width = 0;
        for (const std::string& name : names) WritePicture(where + "/" + name, Gradient(++width, 2));
    }
    void Tick() { browser->frame()->OnTimer(1); }
    int ShownWidth() const {
        WaitForPictures();
        CImage* image = browser->image()->GetImage();
        return image ? image->GetWidth() : 0;
    }

    TempFolder folder;
    std::unique_ptr<Browser> browser;
    CFileView* list = nullptr;
};

TEST_F(SlideShowTest, ThreeItemsWrapAround) {
    Pictures(folder.path(), {"a.png", "b.png", "c.png"});
    Start();
    SelectFolder(*browser, folder.path());
    browser->spy().paths.clear();
    ASSERT_TRUE(browser->Command(ID_IMAGE_SLIDESHOW, list));
    EXPECT_EQ(ShownWidth(), 1);  // item 0 at once
    for (int i = 0; i < 4; ++i) Tick();
    const std::string f = folder.path() + "/";
    EXPECT_EQ(browser->spy().paths, (Names{f + "a.png", f + "b.png", f + "c.png", f + "a.png", f + "b.png"}));
    EXPECT_EQ(ShownWidth(), 2);
    // The list's selection is the user's: stepping leaves it alone.
    EXPECT_EQ(list->GetListCtrl().GetSelectedItem(), -1);

    ASSERT_TRUE(browser->Command(ID_IMAGE_SLIDESHOW, list));  // off
    EXPECT_EQ(list->GetSlideCount(), 0);
    EXPECT_EQ(list->GetSlideIndex(), 0);
    EXPECT_EQ(ShownWidth(), 2) << "the last slide stays";
}

TEST_F(SlideShowTest, OneItemShowsItselfEveryTick) {
    Pictures(folder.path(), {"only.png"});
    Start();
    SelectFolder(*browser, folder.path());
    browser->spy().paths.clear();
    list->StartSlideShow();
    Tick();
    Tick();
    EXPECT_EQ(browser->spy().paths, Names(3, folder / "only.png"));
}

// The message box of an empty show: counts its showings and lets a timer tick arrive while
// it is open, as the modal loop does.
int g_messages = 0;
std::string g_messageText;
CMainFrame* g_frameForTick = nullptr;
int RecordMessage(const char* text, const char*, UINT) {
    ++g_messages;
    g_messageText = text;
    if (g_frameForTick) g_frameForTick->OnTimer(1);
    return IDOK;
}

TEST_F(SlideShowTest, EmptyListCancelsWithOneMessage) {
    Start();
    SelectFolder(*browser, folder.path());
    g_messages = 0;
    g_frameForTick = browser->frame();
    MessageBoxHandler previous = SetMessageBoxHandler(RecordMessage);
    browser->spy().paths.clear();
    browser->Command(ID_IMAGE_SLIDESHOW, list);
    SetMessageBoxHandler(previous);
    g_frameForTick = nullptr;

    EXPECT_EQ(g_messages, 1);
    EXPECT_EQ(g_messageText, "No files to view, slide show cancelled!");
    // The tick inside the box and the start both sent the bare folder.
    EXPECT_EQ(browser->spy().paths, Names(2, folder.path() + "/"));
    EXPECT_EQ(browser->image()->GetImage(), nullptr);
    EXPECT_EQ(browser->CheckState(ID_IMAGE_SLIDESHOW, list), 0);  // switched off
    EXPECT_EQ(browser->frame()->GetTimerElapse(1), -1);
}

TEST_F(SlideShowTest, CountIsKeptWhenAnotherFolderIsListed) {
    Pictures(folder / "two", {"a.png", "b.png"});
    Pictures(folder / "four", {"p.png", "q.png", "r.png", "s.png"});
    Pictures(folder / "one", {"z.png"});
    Start();
    SelectFolder(*browser, folder / "two");
    list->StartSlideShow();
    SelectFolder(*browser, folder / "four");
    browser->spy().paths.clear();
    for (int i = 0; i < 3; ++i) Tick();
    const std::string four = folder / "four/";
    EXPECT_EQ(browser->spy().paths, (Names{four + "q.png", four + "p.png", four + "q.png"}));

    list->StopSlideShow();
    SelectFolder(*browser, folder / "four");
    list->StartSlideShow();  // four items counted
    SelectFolder(*browser, folder / "one");
    browser->spy().paths.clear();
    for (int i = 0; i < 4; ++i) Tick();
    const std::string one = folder / "one/";
    // Indexes 1 to 3 name no item: the bare folder, and an empty image pane.
    EXPECT_EQ(browser->spy().paths, (Names{one, one, one, one + "z.png"}));
    Tick();
    EXPECT_EQ(browser->image()->GetImage(), nullptr);
}

TEST_F(SlideShowTest, SortingDuringTheShowStepsInTheNewOrder) {
    Pictures(folder.path(), {"_b.png", "a.png", "C.png"});  // search order: a, C, _b
    Options options;
    options.fileView = 1;
    Start();
    browser->ApplyOptions(options);
    ASSERT_TRUE(browser->Command(ID_VIEW_REPORTVIEW, list));  // header visible now
    SelectFolder(*browser, folder.path());
    ASSERT_EQ(ListedNames(list), (Names{"a.png", "C.png", "_b.png"}));
    list->StartSlideShow();  // shows a.png
    ClickHeader(list);       // _b, a, C
    ASSERT_EQ(ListedNames(list), (Names{"_b.png", "a.png", "C.png"}));
    browser->spy().paths.clear();
    Tick();
    EXPECT_EQ(browser->spy().paths, Names{folder / "a.png"});
}

}  // namespace
