// The True Colour command: its check mark in the Image menu and its pressed toolbar button
// follow the toggle, the settings keep it across starts, and the picture shown is read again
// in the chosen colours.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "panes/image_view.h"
#include "picture/image.h"
#include "shell/resource.h"
#include "shell_fixture.h"
#include "support/jpeg_writer.h"

namespace {

class TrueColourTest : public ShellTest {
protected:
    QAction* Action() { return m_frame->FindCommandAction(ID_IMAGE_TRUECOLOUR); }
    QToolButton* Button() {
        auto* toolbar = dynamic_cast<QToolBar*>(m_frame->GetControlBar(AFX_IDW_TOOLBAR));
        return toolbar ? qobject_cast<QToolButton*>(toolbar->widgetForAction(Action())) : nullptr;
    }
    // The menu item as the Image menu shows it, once the menu has been brought up to date.
    QAction* MenuItem() {
        QMenu* image = m_frame->menuBar()->actions().at(0)->menu();
        emit image->aboutToShow();
        for (QAction* item : image->actions())
            if (item->data().toUInt() == ID_IMAGE_TRUECOLOUR) return item;
        return nullptr;
    }
    // The depth of the picture the image pane shows once its read has ended; 0 for none.
    int ShownDepth() {
        CImageView* pane = m_frame->GetImagePane();
        EXPECT_TRUE(QTest::qWaitFor([&] { Settle(); return !pane->IsLoading(); }, 10000));
        CImage* shown = pane->GetImage();
        return shown && shown->GetImpl() ? shown->GetImpl()->GetBitsPerPixel() : 0;
    }
    // Menu item, button and field agree on the state, and the stored entry is `stored`.
    void ExpectState(bool on, const char* stored, const char* step) {
        QAction* item = MenuItem();
        ASSERT_NE(item, nullptr) << step;
        EXPECT_EQ(item->text(), "&True Colour") << step;
        EXPECT_TRUE(item->isCheckable()) << step;
        EXPECT_EQ(item->isChecked(), on) << step;
        ASSERT_NE(Button(), nullptr) << step;
        EXPECT_EQ(Button()->isChecked(), on) << step;
        EXPECT_EQ(m_frame->GetTrueColour() != 0, on) << step;
        const SettingsEntries entries = ReadSettings();
        const auto entry = entries.find("TrueColour");
        if (stored)
            EXPECT_TRUE(entry != entries.end() && entry->second == stored) << step;
        else
            EXPECT_TRUE(entry == entries.end()) << step;
    }
};

TEST_F(TrueColourTest, ToggleIsCheckedStoredAndReadsThePictureAgain) {
    QTemporaryDir folder;
    JpegSamples photo{64, 48, 3, {}};
    for (int i = 0; i < 64 * 48; ++i)
        for (int c = 0; c < 3; ++c) photo.samples.push_back(static_cast<std::uint8_t>((i * (c + 3) * 7) % 256));
    const std::string path = folder.filePath("photo.jpg").toStdString();
    ASSERT_TRUE(WriteJpeg(path, photo));

    struct Case {
        const char* stored;  // the entry before the start; null: none
        bool onAtStart;
    };
    for (const Case& start : {Case{nullptr, false}, Case{"1", true}, Case{"0", false}}) {
        SCOPED_TRACE(start.stored ? start.stored : "absent");
        SettingsEntries entries;
        if (start.stored) entries["TrueColour"] = start.stored;
        WriteSettings(entries);
        ASSERT_NE(Start({path}), nullptr);
        ExpectState(start.onAtStart, start.stored, "start");
        EXPECT_EQ(ShownDepth(), start.onAtStart ? 24 : 8);

        // The button, then the menu: each turns it over and stores it at once.
        Button()->click();
        ExpectState(!start.onAtStart, start.onAtStart ? "0" : "1", "button");
        EXPECT_EQ(ShownDepth(), start.onAtStart ? 8 : 24);
        MenuItem()->trigger();
        ExpectState(start.onAtStart, start.onAtStart ? "1" : "0", "menu");
        EXPECT_EQ(ShownDepth(), start.onAtStart ? 24 : 8);

        m_frame->close();
        Settle();
        TearDown();
        SetUp();
    }
}

}  // namespace
