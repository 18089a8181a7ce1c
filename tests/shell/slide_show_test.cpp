// The slide-show toggle: timer 1 of the Slides setting's seconds while the show runs, the check
// mark with it, and the "SetTimer Failed" path.
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "panes/file_view.h"
#include "shell/resource.h"
#include "shell_fixture.h"

namespace {

// The smallest BMP file: one 24-bit pixel.
const unsigned char kOnePixelBmp[] = {
    'B', 'M', 58, 0, 0, 0,  // file type, file size 58
    0, 0, 0, 0,             // reserved
    54, 0, 0, 0,            // pixels at offset 54
    40, 0, 0, 0,            // header size
    1, 0, 0, 0,             // width 1
    1, 0, 0, 0,             // height 1 (bottom-up)
    1, 0, 24, 0,            // one plane, 24 bits per pixel
    0, 0, 0, 0,             // BI_RGB
    4, 0, 0, 0,             // image size: one row of 4 bytes
    0, 0, 0, 0, 0, 0, 0, 0, // resolution
    0, 0, 0, 0, 0, 0, 0, 0, // colours used, important
    0x20, 0x40, 0x80, 0,    // blue, green, red, row padding
};

class SlideShowTest : public ShellTest {
protected:
    // Starts with these Slides, BMP files listed, and a folder with one picture listed, so
    // that the file list has something to show.
    void StartWithPicture(const char* slides) {
        ASSERT_TRUE(m_pictures.isValid());
        QFile file(m_pictures.filePath("one.bmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(kOnePixelBmp), sizeof kOnePixelBmp);
        file.close();
        std::map<std::string, std::string> entries{{"TypeBMP", "1"}};
        if (slides) entries["Slides"] = slides;
        WriteSettings(entries);
        ASSERT_NE(Start(), nullptr);
        m_folder = m_pictures.path().toStdString();
        m_frame->GetFilePane()->GetDocument()->UpdateAllViews(nullptr, reinterpret_cast<LPARAM>(m_folder.c_str()));
        Settle();
    }
    bool Checked() {
        m_frame->UpdateCommandUI();
        return m_frame->FindCommandAction(ID_IMAGE_SLIDESHOW)->isChecked();
    }

    QTemporaryDir m_pictures;
    std::string m_folder;
};

TEST_F(SlideShowTest, TimerRunsForTheSlidesSecondsWhileTheShowRuns) {
    const std::pair<const char*, int> cases[] = {{"15", 15000}, {"7", 7000}, {nullptr, 1000}};
    for (const auto& [slides, period] : cases) {
        SCOPED_TRACE(slides ? slides : "default");
        TearDown();
        SetUp();
        StartWithPicture(slides);
        EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), -1);
        EXPECT_FALSE(Checked());

        EXPECT_TRUE(m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW));
        EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), period);
        EXPECT_TRUE(Checked());
        EXPECT_TRUE(s_messages.empty());

        EXPECT_TRUE(m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW));
        EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), -1);
        EXPECT_FALSE(Checked());
    }
}

TEST_F(SlideShowTest, StoredSlidesOutsideTheRangeRunWithinTheTimersBounds) {
    // Used as read: the seconds times 1000 as an unsigned 32-bit period, which the timer runs
    // at least every 10 ms and at most every 2^31 - 1 ms. A negative count is thus a period
    // beyond the longest (the show effectively never steps), 0 the shortest.
    const std::pair<const char*, int> cases[] = {{"0", 10},
                                                 {"-1", 2147483647},
                                                 {"-15", 2147483647},
                                                 {"-2147483", 2147483647},
                                                 {"-2147483648", 10},  // times 1000 is 0 in 32 bits
                                                 {"2147483", 2147483000},
                                                 {"2147484", 2147483647},
                                                 {"2147483647", 2147483647},
                                                 {"4294968", 704}};  // 4294968000 in 32 bits
    for (const auto& [slides, period] : cases) {
        SCOPED_TRACE(slides);
        TearDown();
        SetUp();
        StartWithPicture(slides);
        EXPECT_TRUE(m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW));
        EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), period);
        EXPECT_TRUE(Checked());
        EXPECT_TRUE(s_messages.empty());
        EXPECT_TRUE(m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW));
        EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), -1);
    }
}

TEST_F(SlideShowTest, SlidesChangedWhileRunningCountFromTheNextStart) {
    StartWithPicture("3");
    m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW);
    ASSERT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), 3000);
    WriteSettings({{"TypeBMP", "1"}, {"Slides", "9"}});
    m_frame->LoadOptions();
    EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), 3000);
    m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW);
    m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW);
    EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), 9000);
}

TEST_F(SlideShowTest, CancelStopsTheTimerAndClearsTheCheckMark) {
    StartWithPicture("2");
    m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW);
    ASSERT_TRUE(Checked());
    m_frame->CancelSlideShow();
    EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), -1);
    EXPECT_FALSE(Checked());
    // The next command starts a new show.
    m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW);
    EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), 2000);
}

TEST_F(SlideShowTest, TimerThatCannotBeMadeIsReportedAndLeavesTheShowOff) {
    StartWithPicture("4");
    m_frame->SetTimerFailure(TRUE);
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW));
    ASSERT_EQ(s_messages.size(), 1u);
    EXPECT_EQ(s_messages[0].text, "SetTimer Failed");
    EXPECT_EQ(s_messages[0].caption, "Error");
    EXPECT_TRUE(s_messages[0].type & MB_ICONERROR);
    EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), -1);
    // No check mark for a show that does not run; the next command tries to start again.
    EXPECT_FALSE(Checked());
    m_frame->SetTimerFailure(FALSE);
    m_frame->ExecuteCommand(ID_IMAGE_SLIDESHOW);
    EXPECT_EQ(m_frame->GetTimerElapse(ID_SLIDE_TIMER), 4000);
    EXPECT_TRUE(Checked());
}

}  // namespace
