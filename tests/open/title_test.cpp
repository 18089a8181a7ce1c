// The title and the status bar's information pane follow the picture shown; during a slide
// show both say which slide is shown, and Escape ends the show.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "picture/image.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/framework/info_pane.h"
#include "platform/framework/status_bar.h"
#include "shell/main_frame.h"
#include "shell/picture_info.h"
#include "shell/resource.h"
#include "support/browser.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    std::string result = real ? real : "";
    std::free(real);
    return result;
}

// A folder of three files, listed in this order: two pictures and one that cannot be read.
class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = RealPath(m_folder.path());
        ASSERT_TRUE(WritePatternPicture(m_root + "/a.bmp", PictureKind::Bmp, 20, 10));
        ASSERT_TRUE(WritePatternPicture(m_root + "/b.png", PictureKind::Png, 7, 5));
        ASSERT_TRUE(m_folder.Write("c.gif", {'G', 'I', 'F'}).size() > 0);
    }
    // Started on the folder, with slides too long to come by themselves.
    std::unique_ptr<Browser> Start() {
        Options options;
        options.slides = 3600;
        auto browser = std::make_unique<Browser>(options, RamDiskAt(m_root), std::vector<std::string>{m_root});
        EXPECT_TRUE(browser->started());
        return browser;
    }
    // "a.bmp   20 x 10   654 bytes" with the file's own size.
    std::string Info(const std::string& name, const char* pixels) const {
        const auto bytes = static_cast<long long>(std::filesystem::file_size(m_root + "/" + name));
        return name + "   " + pixels + "   " + FormatFileSize(bytes);
    }
    static std::string Title(const Browser& browser) { return browser.frame()->windowTitle().toStdString(); }
    static std::string InfoText(const Browser& browser) {
        return browser.frame()->GetStatusBar()->GetInfoText().toStdString();
    }
    static bool ShowRuns(const Browser& browser) { return browser.frame()->GetTimerElapse(ID_SLIDE_TIMER) != -1; }

    TempFolder m_folder;
    std::string m_root;
};

// The label of the status bar's message pane.
QLabel* MessagePane(CStatusBar* bar) {
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->text() == bar->GetPaneText(0)) return label;
    return nullptr;
}

TEST_F(TitleTest, TitleAndInformationPaneFollowThePictureShown) {
    auto browser = Start();
    CStatusBar* bar = browser->frame()->GetStatusBar();
    QLabel* message = MessagePane(bar);
    ASSERT_NE(message, nullptr);
    // Nothing shown: the title and the status bar as without the pane.
    EXPECT_EQ(Title(*browser), "Quillane32");
    EXPECT_EQ(InfoText(*browser), "");
    EXPECT_TRUE(bar->GetInfoPane()->isHidden());
    const QRect messageAlone = message->geometry();

    browser->list()->ShowItem(0);
    browser->Settle();
    EXPECT_EQ(Title(*browser), "a.bmp - Quillane32");
    EXPECT_EQ(InfoText(*browser), Info("a.bmp", "20 x 10"));
    EXPECT_TRUE(bar->GetInfoPane()->isVisible());
    // Right of the message pane, which keeps its place (the pointer readout stays where it is).
    EXPECT_GE(bar->GetInfoPane()->geometry().left(), message->geometry().right());
    EXPECT_EQ(message->geometry().left(), messageAlone.left());
    EXPECT_EQ(bar->GetInfoPane()->GetShownText().toStdString(), InfoText(*browser));

    // A command's prompt covers the panes left of the indicators while it shows (the pointer
    // over a button); a picture shown meanwhile comes into the pane once the prompt ends.
    bar->showMessage("Display the images in a slide show.");
    EXPECT_TRUE(bar->GetInfoPane()->isHidden());
    browser->list()->ShowItem(1);
    browser->Settle();
    EXPECT_EQ(Title(*browser), "b.png - Quillane32");
    EXPECT_EQ(InfoText(*browser), Info("b.png", "7 x 5"));
    EXPECT_TRUE(bar->GetInfoPane()->isHidden());
    bar->clearMessage();
    EXPECT_TRUE(bar->GetInfoPane()->isVisible());
    EXPECT_EQ(message->geometry().left(), messageAlone.left());

    // A file that cannot be read, then a click on no file: the pane is empty, and so are both.
    for (int step = 0; step < 2; ++step) {
        if (step == 0)
            browser->list()->ShowItem(2);
        else
            browser->list()->ShowFile(m_root + "/");
        browser->Settle();
        EXPECT_EQ(browser->image()->GetImage(), nullptr);
        EXPECT_EQ(Title(*browser), "Quillane32");
        EXPECT_EQ(InfoText(*browser), "");
        EXPECT_TRUE(bar->GetInfoPane()->isHidden());
        EXPECT_EQ(message->geometry(), messageAlone);
    }
}

TEST_F(TitleTest, SlideShowSaysWhichSlideAndEscapeEndsIt) {
    auto browser = Start();
    CMainFrame* frame = browser->frame();
    ASSERT_TRUE(frame->ExecuteCommand(ID_IMAGE_SLIDESHOW));
    browser->Settle();
    EXPECT_EQ(Title(*browser), "a.bmp - Slide 1 of 3 - Quillane32");
    EXPECT_EQ(InfoText(*browser), Info("a.bmp", "20 x 10") + "   Slide 1 of 3");
    // The list's selection stays the user's.
    EXPECT_EQ(browser->list()->GetListCtrl().GetSelectedItem(), -1);

    const std::pair<std::string, std::string> steps[] = {
        {"b.png - Slide 2 of 3 - Quillane32", Info("b.png", "7 x 5") + "   Slide 2 of 3"},
        // The slide that cannot be read: the pane is empty, the show's place is still told.
        {"Slide 3 of 3 - Quillane32", "Slide 3 of 3"},
        {"a.bmp - Slide 1 of 3 - Quillane32", Info("a.bmp", "20 x 10") + "   Slide 1 of 3"},
        {"b.png - Slide 2 of 3 - Quillane32", Info("b.png", "7 x 5") + "   Slide 2 of 3"},
    };
    for (const auto& [title, info] : steps) {
        frame->OnTimer(ID_SLIDE_TIMER);
        browser->Settle();
        EXPECT_EQ(Title(*browser), title);
        EXPECT_EQ(InfoText(*browser), info);
    }

    // Escape, wherever the focus is in the window: the show ends, the slide shown stays.
    ASSERT_TRUE(ShowRuns(*browser));
    browser->list()->GetListCtrl().setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame, Qt::Key_Escape);
    browser->Settle();
    EXPECT_FALSE(ShowRuns(*browser));
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->FindCommandAction(ID_IMAGE_SLIDESHOW)->isChecked());
    EXPECT_EQ(Title(*browser), "b.png - Quillane32");
    EXPECT_EQ(InfoText(*browser), Info("b.png", "7 x 5"));

    // Without a show Escape starts none; the toggle starts one as before.
    QTest::keyClick(frame, Qt::Key_Escape);
    browser->Settle();
    EXPECT_FALSE(ShowRuns(*browser));
    EXPECT_EQ(Title(*browser), "b.png - Quillane32");
    ASSERT_TRUE(frame->ExecuteCommand(ID_IMAGE_SLIDESHOW));
    browser->Settle();
    EXPECT_TRUE(ShowRuns(*browser));
    EXPECT_EQ(Title(*browser), "a.bmp - Slide 1 of 3 - Quillane32");
    ASSERT_TRUE(frame->ExecuteCommand(ID_IMAGE_SLIDESHOW));
    EXPECT_EQ(Title(*browser), "a.bmp - Quillane32");
}

TEST_F(TitleTest, NarrowInformationPaneIsCutWithDots) {
    const std::string name = std::string(180, 'n') + ".bmp";
    ASSERT_TRUE(WritePatternPicture(m_root + "/" + name, PictureKind::Bmp, 3, 2));
    auto browser = Start();
    CFileView* list = browser->list();
    const int index = list->FindItem(name);
    ASSERT_GE(index, 0);
    list->ShowItem(index);
    browser->Settle();
    CInfoPane* pane = browser->frame()->GetStatusBar()->GetInfoPane();
    const QString whole = pane->GetText();
    ASSERT_EQ(whole.toStdString(), Info(name, "3 x 2"));
    // The window is narrower than the text: the pane gives up width first and shows the
    // text's beginning and "...".
    ASSERT_LT(pane->width(), pane->sizeHint().width());
    const QString shown = pane->GetShownText();
    ASSERT_TRUE(shown.endsWith("...")) << shown.toStdString();
    EXPECT_TRUE(whole.startsWith(shown.chopped(3)));
    EXPECT_GT(shown.size(), 3);
    EXPECT_LE(pane->fontMetrics().horizontalAdvance(shown), pane->contentsRect().width());
    // The window's width is not held up by the text.
    EXPECT_LT(browser->frame()->minimumSizeHint().width(), pane->fontMetrics().horizontalAdvance(whole));
}

}  // namespace
