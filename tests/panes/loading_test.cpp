// The image pane reads its pictures on the loader's worker: the wait cursor while a read is
// pending, the previous picture until the new one is ready, the newest path wins, a failed
// read empties the pane, and nothing stale shows after Ctrl+N, a folder change, an options
// change or the end of the program during a read. The slide show reads the next slide ahead
// without changing the order of the slides. Cues never change the picture's pixels, and
// nothing of a dropped picture stays on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <fstream>
#include <iterator>


#include "picture/image.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"
#include "shell/main_frame.h"
#include "shell/resource.h"
#include "support/process_memory.h"
#include "support/run_until.h"

namespace {

using Names = std::vector<std::string>;


bool WaitCursorShows() {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser = std::make_unique<Browser>(Options{}, RamDiskAt(folder.path()));
        ASSERT_TRUE(browser->started());
        view = browser->image();
    }
    // What the file list's click broadcasts.
    void Broadcast(const std::string& path) {
        browser->document()->UpdateAllViews(browser->list(), reinterpret_cast<LPARAM>(path.c_str()), nullptr);
    }
    int ShownWidth() const { return view->GetImage() ? view->GetImage()->GetWidth() : 0; }
    // Starts reading a huge GIF and waits until its reader has made the picture's block.
    void StartHugeRead() {
        bomb = folder / "huge.gif";
        ASSERT_TRUE(WriteGifBomb(bomb, 46340, 46340));
        before = MappedMiB();
        Broadcast(bomb);
        ASSERT_TRUE(RunUntil([&] { return MappedMiB() > before + 300; }));
        ASSERT_TRUE(view->IsLoading());
    }

    TempFolder folder;
    std::unique_ptr<Browser> browser;
    CImageView* view = nullptr;
    std::string bomb;
    long long before = 0;
};

TEST_F(LoadingTest, ASlowReadOvertakenByAFastOneNeverShows) {
    const std::string slow = folder / "slow.gif";
    ASSERT_TRUE(WriteGifBomb(slow, 12000, 12000));
    WritePicture(folder / "fast.png", Gradient(7, 5));
    Broadcast(slow);
    EXPECT_TRUE(view->IsLoading());
    EXPECT_TRUE(WaitCursorShows());
    Broadcast(folder / "fast.png");
    bool slowShown = false;
    ASSERT_TRUE(RunUntil([&] {
        slowShown = slowShown || ShownWidth() == 12000;
        return !view->IsLoading();
    }));
    EXPECT_FALSE(slowShown);
    EXPECT_EQ(ShownWidth(), 7);
    EXPECT_FALSE(WaitCursorShows());
    // Nothing of the overtaken read turns up later.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(ShownWidth(), 7);
}

TEST_F(LoadingTest, ThePreviousPictureStaysUntilTheNewOneIsReadyAndAFailedReadEmpties) {
    WritePicture(folder / "first.png", Gradient(9, 4));
    std::ofstream(folder / "broken.jpg") << "no picture here";
    Broadcast(folder / "first.png");
    ASSERT_TRUE(WaitForPictures());
    ASSERT_EQ(ShownWidth(), 9);
    EXPECT_EQ(view->GetReadResult(), ReadResult::Read);

    StartHugeRead();
    EXPECT_EQ(ShownWidth(), 9) << "shown until the next picture is ready";
    EXPECT_TRUE(WaitCursorShows());

    Broadcast(folder / "broken.jpg");
    ASSERT_TRUE(WaitForPictures());
    EXPECT_EQ(view->GetImage(), nullptr);
    EXPECT_EQ(view->GetReadResult(), ReadResult::Failed);
    EXPECT_FALSE(WaitCursorShows());
    EXPECT_LT(MappedMiB(), before + 100) << "the huge read gave its memory back";
}

// A PNG whose closing chunk is cut off is shown with the rows it holds, and the pane tells
// that the read was partial.
TEST_F(LoadingTest, APngCutAfterItsPixelsIsShownAsPartial) {
    WritePicture(folder / "whole.png", Gradient(9, 4));
    std::ifstream in(folder / "whole.png", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 8u);
    std::ofstream(folder / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() - 8);
    Broadcast(folder / "cut.png");
    ASSERT_TRUE(WaitForPictures());
    ASSERT_NE(view->GetImage(), nullptr);
    EXPECT_EQ(ShownWidth(), 9);
    EXPECT_EQ(view->GetReadResult(), ReadResult::Partial);
}

// Each of these during a read leaves the pane empty, for good, and the memory given back.
TEST_F(LoadingTest, CtrlNAFolderOrTheOptionsDuringAReadLeaveNothingStale) {
    WritePicture(folder / "shown.png", Gradient(6, 6));
    const std::function<void()> actions[] = {
        [&] { browser->frame()->ExecuteCommand(ID_FILE_NEW); },
        [&] { SelectFolder(*browser, folder.path()); },
        [&] {
            Options options;
            options.network = 1;
            browser->ApplyOptions(options);
        },
    };
    int step = 0;
    for (const auto& action : actions) {
        SCOPED_TRACE(step++);
        Broadcast(folder / "shown.png");
        ASSERT_TRUE(WaitForPictures());
        ASSERT_EQ(ShownWidth(), 6);
        StartHugeRead();
        action();
        EXPECT_FALSE(view->IsLoading());
        EXPECT_EQ(view->GetImage(), nullptr);
        EXPECT_FALSE(WaitCursorShows());
        ASSERT_TRUE(RunUntil([&] { return MappedMiB() < before + 100; }));
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        EXPECT_EQ(view->GetImage(), nullptr);
    }
}

TEST_F(LoadingTest, TheProgramEndsDuringAHugeRead) {
    StartHugeRead();
    QElapsedTimer clock;
    clock.start();
    browser.reset();  // the frame and its panes go, as when the window closes
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_LT(MappedMiB(), before + 100);
}

TEST_F(LoadingTest, TheSlideShowReadsAheadAndKeepsItsOrder) {
    for (const auto& [name, width] : {std::pair{"a.png", 3}, {"b.bmp", 4}, {"c.jpg", 5}})
        WritePicture(folder / name, Gradient(width, 3));
    SelectFolder(*browser, folder.path());
    CFileView* list = browser->list();
    browser->spy().paths.clear();
    ASSERT_TRUE(browser->Command(ID_IMAGE_SLIDESHOW, list));
    ASSERT_TRUE(WaitForPictures());
    Names expected{folder / "a.png"};
    EXPECT_EQ(ShownWidth(), 3);
    const std::pair<std::string, int> steps[] = {{"b.bmp", 4}, {"c.jpg", 5}, {"a.png", 3}, {"b.bmp", 4}};
    for (const auto& step : steps) {
        const std::string& name = step.first;  // a plain name: clang 14 cannot capture a binding
        const int width = step.second;
        ASSERT_TRUE(RunUntil([&] { return view->HasReadAhead(folder / name) == TRUE; })) << name;
        browser->frame()->OnTimer(1);
        expected.push_back(folder / name);
        EXPECT_EQ(ShownWidth(), width) << "read ahead: shown with its tick";
        EXPECT_FALSE(view->IsLoading());
    }
    EXPECT_EQ(browser->spy().paths, expected);
    ASSERT_TRUE(browser->Command(ID_IMAGE_SLIDESHOW, list));  // off: nothing is kept read ahead
    EXPECT_FALSE(view->HasReadAhead(folder / "c.jpg"));
    EXPECT_EQ(ShownWidth(), 4);
}

// What the screen shows of the pane (its backing store), in the pane's own pixels.
QImage OnScreen(QWidget* pane) {
    const QPoint at = pane->mapTo(pane->window(), QPoint(0, 0));
    return pane->screen()
        ->grabWindow(pane->window()->winId(), at.x(), at.y(), pane->width(), pane->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void Repaint(Browser& browser, QWidget* pane) {
    for (int i = 0; i < 3; ++i) {
        pane->repaint();
        browser.Settle();
    }
}

TEST_F(LoadingTest, TheFocusCueNeverChangesThePicturesPixels) {
    QImage black(40, 30, QImage::Format_RGB32);
    black.fill(Qt::black);
    WritePicture(folder / "black.bmp", black);
    Broadcast(folder / "black.bmp");
    ASSERT_TRUE(WaitForPictures());
    browser->frame()->activateWindow();
    browser->frame()->menuBar()->setFocus();
    Repaint(*browser, view);
    const QImage without = OnScreen(view);
    view->setFocus(Qt::TabFocusReason);  // as Tab or F6 moves it
    ASSERT_TRUE(view->hasFocus());
    Repaint(*browser, view);
    const QImage with = OnScreen(view);

    const POINT offset = view->GetDrawOffset();
    int changed = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (with.pixel(offset.x + x, offset.y + y) != qRgb(0, 0, 0)) ++changed;
    EXPECT_EQ(changed, 0) << "picture pixels changed by the focus cue";
    EXPECT_NE(with, without) << "the focus still shows around the picture";
}

TEST_F(LoadingTest, NothingOfADroppedPictureStaysInTheScrollBarCorner) {
    QImage red(900, 700, QImage::Format_RGB32);
    red.fill(qRgb(220, 0, 0));
    WritePicture(folder / "large.bmp", red);
    Broadcast(folder / "large.bmp");
    ASSERT_TRUE(WaitForPictures());
    Repaint(*browser, view);
    Broadcast(folder.path());  // a folder: the pane empties, its scroll sizes stay
    ASSERT_EQ(view->GetImage(), nullptr);
    Repaint(*browser, view);
    const QImage shown = OnScreen(view);
    int red_pixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(220, 0, 0)) ++red_pixels;
    EXPECT_EQ(red_pixels, 0) << "pixels of the dropped picture on screen";
}

}  // namespace
