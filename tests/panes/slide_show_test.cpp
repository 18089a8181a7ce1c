// Slide-show stepping: the frame's toggle starts it, each timer tick steps it, the order is
// the list's current order, and an empty list cancels it with a message. Slides that take
// longer to read than the interval are each shown, in order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "picture/image.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"
#include "platform/kernel/message_box.h"
#include "shell/main_frame.h"
#include "shell/resource.h"
#include "support/picture_files.h"

namespace {

using Names = std::vector<std::string>;

class SlideShowTest : public ::testing::Test {
protected:
    void Start(const Options& options = Options{}) {
        browser = std::make_unique<Browser>(options, RamDiskAt(folder.path()));
        ASSERT_TRUE(browser->started());
        list = browser->list();
    }
    // Writes pictures of widths 1, 2, 3, ... under the given names in `where`.
    void Pictures(const std::string& where, const Names& names) {
        MakeFolder(where);
        int width = 0;
        for (const std::string& name : names) WritePicture(where + "/" + name, Gradient(++width, 2));
    }
    // A tick once the slide shown has been read, as the timer's ticks come at any interval
    // longer than a read.
    void Tick() {
        WaitForPictures();
        browser->frame()->OnTimer(1);
    }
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

// Calls `seen` before every event the application delivers: whatever the pane holds then has
// lasted from one event to the next, and so could be painted.
class EventWatch : public QObject {
public:
    explicit EventWatch(std::function<void()> seen) : m_seen(std::move(seen)) { qApp->installEventFilter(this); }
    ~EventWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent*) override {
        m_seen();
        return false;
    }

private:
    std::function<void()> m_seen;
};

TEST_F(SlideShowTest, SlidesSlowerToReadThanTheIntervalAreEachShownInOrder) {
    // Large JPEGs (each read takes far longer than the shortest interval), told apart by width.
    const Names names{"a.jpg", "b.jpg", "c.jpg"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WritePatternPicture(folder / names[i], PictureKind::Jpeg, 2400 + i, 1600));
    Options options;
    options.slides = 0;  // the timer's shortest period
    Start(options);
    SelectFolder(*browser, folder.path());
    ASSERT_EQ(ListedNames(list), names);
    browser->spy().paths.clear();

    std::vector<int> shown{0};  // the widths the pane held, each change once; 0: empty
    EventWatch watch([&] {
        CImage* image = browser->image()->GetImage();
        const int width = image ? image->GetWidth() : 0;
        if (shown.back() != width) shown.push_back(width);
    });
    ASSERT_TRUE(browser->Command(ID_IMAGE_SLIDESHOW, list));
    // Until seven slides were shown, or (as when every tick cancels the read under way) many
    // more were asked for; at most two minutes.
    QElapsedTimer clock;
    clock.start();
    while (shown.size() < 8 && browser->spy().paths.size() < 40 && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    ASSERT_TRUE(browser->Command(ID_IMAGE_SLIDESHOW, list));  // off

    ASSERT_GE(shown.size(), 8u) << "slides asked for: " << browser->spy().paths.size();
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 8),
              (std::vector<int>{0, 2400, 2401, 2402, 2400, 2401, 2402, 2400}));
    // Each slide was asked for once, when the one before it had been shown.
    const std::string f = folder.path() + "/";
    const Names asked{f + "a.jpg", f + "b.jpg", f + "c.jpg", f + "a.jpg", f + "b.jpg", f + "c.jpg", f + "a.jpg"};
    ASSERT_GE(browser->spy().paths.size(), asked.size());
    EXPECT_EQ(Names(browser->spy().paths.begin(), browser->spy().paths.begin() + 7), asked);
}

}  // namespace
