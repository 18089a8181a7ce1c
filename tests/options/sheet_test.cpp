// The sheet itself: its tabs, the controls of each page where their templates put them,
// nothing clipped, the exchange of the radio group and the trackbar, and every way of
// cancelling it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QKeySequence>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "options_fixture.h"
#include "panes/file_view.h"
#include "shell/main_frame.h"
#include "shell/options_dialog.h"

namespace {

// A control of a page template: its text and its place in dialog units (pages are 238 x 154).
struct TemplateControl {
    int id;  // -1 for a control without one
    // One of the words that IsKind knows: group, label, check, radio or slider.
    const char* kind;
    const char* text;
    int x, y, width, height;
};

// The expected content of one tab. A page's position in kPages is also its tab index, so the same
// number serves ClickTab, GetPage and kPages.
struct PageTemplate {
    const char* tab;
    std::vector<TemplateControl> controls;
};

const std::vector<PageTemplate> kPages = {
    {"Drives",
     {{-1, "group", "Drive Types", 7, 7, 91, 74},
      {-1, "label", "Select the drives that you wish to display in the drives list.", 108, 18, 110, 26},
      {1011, "check", "Floppy Drives", 16, 20, 59, 10},
      {1012, "check", "Local Hard Drives", 16, 34, 73, 10},
      {1013, "check", "Network Drives", 16, 48, 65, 10},
      {1014, "check", "Removable Drives", 16, 62, 74, 10}}},
    {"Files",
     {{-1, "group", "File Types", 7, 7, 83, 75},
      {1006, "check", "JPG", 15, 20, 36, 10},
      {1007, "check", "BMP", 51, 20, 36, 10},
      {1008, "check", "GIF", 15, 34, 36, 10},
      {1009, "check", "PNG", 51, 34, 36, 10},
      {1017, "check", "WEBP", 15, 48, 36, 10},
      {1018, "check", "TIFF", 51, 48, 36, 10},
      {1019, "check", "HEIC", 15, 62, 36, 10},
      {1020, "check", "AVIF", 51, 62, 36, 10},
      {-1, "label", "Check the file types that you wish to display in the file list.", 99, 20, 121, 24},
      {1021, "check", "Turn photos upright", 7, 90, 100, 10}}},
    {"Views",
     {{-1, "group", "Default File View", 7, 7, 224, 31},
      {1007, "radio", "Report Format", 15, 21, 60, 10},
      {1008, "radio", "List Format", 86, 21, 54, 10}}},
    {"Slides",
     {{-1, "label", "Select the number of seconds desired between slide images.", 121, 23, 110, 26},
      {1016, "slider", "", 7, 23, 100, 25},
      {-1, "label", "1", 13, 55, 8, 8},
      {-1, "label", "15", 97, 55, 8, 8},
      {-1, "label", "Seconds", 42, 55, 29, 8}}},
};

// A slider has no text and falls through to the empty string, which matches the "" in its template
// row.
QString TextOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    return QString();
}

// Check boxes and radio buttons are told apart here although both are QAbstractButton. An unknown
// kind matches no widget.
bool IsKind(QWidget* widget, const std::string& kind) {
    if (kind == "group") return qobject_cast<QGroupBox*>(widget);
    if (kind == "label") return qobject_cast<QLabel*>(widget);
    if (kind == "check") return qobject_cast<QCheckBox*>(widget);
    if (kind == "radio") return qobject_cast<QRadioButton*>(widget);
    if (kind == "slider") return qobject_cast<QSlider*>(widget);
    return false;
}

// The control of `page` that the template row describes.
QWidget* Find(CPropertyPage& page, const TemplateControl& control) {
    // Ids are unique only within a page: 1007 is BMP on Files and Report Format on Views. The
    // lookup therefore has to go through the right page.
    if (control.id >= 0) return page.GetDlgItem(control.id);
    // Group boxes and labels carry no id, so they are found by kind and exact text. An exact match
    // keeps the Slides labels "1" and "15" apart.
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (IsKind(child, control.kind) && TextOf(child) == QString::fromUtf8(control.text)) return child;
    }
    return nullptr;
}

}  // namespace

class SheetTest : public OptionsTest {};

TEST_F(SheetTest, OpensOnDrivesWithTheFourTabsInOrder) {
    Start({});
    // A failed ASSERT inside the callback leaves only the lambda. The sheet is then still open,
    // RunOptions cancels it and returns false, and this outer ASSERT_TRUE ends the test.
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Options");
        EXPECT_TRUE(sheet.isModal());
        EXPECT_EQ(sheet.parentWidget(), m_frame);
        QTabWidget* tabs = sheet.GetTabControl();
        ASSERT_EQ(tabs->count(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), kPages[i].tab);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(tabs->currentWidget(), &sheet.m_drivesPage);
        // Pages are compared by address: GetPage and the sheet's members name the same objects, so
        // the tests can use either.
        EXPECT_EQ(sheet.GetPage(1), &sheet.m_filesPage);
        EXPECT_EQ(sheet.GetPage(2), &sheet.m_viewsPage);
        EXPECT_EQ(sheet.GetPage(3), &sheet.m_slidesPage);
        // Only the page shown so far has taken its members.
        EXPECT_TRUE(sheet.m_drivesPage.IsInitialized());
        EXPECT_FALSE(sheet.m_filesPage.IsInitialized());
        EXPECT_FALSE(sheet.m_slidesPage.IsInitialized());
        ClickCancel(sheet);
    }));
}

// Measures each page against its template row by row, in pixels scaled from dialog units, then
// checks that no two controls overlap.
TEST_F(SheetTest, EveryPageHasItsControlsInPlaceAndNothingIsClipped) {
    Start({});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        QTabWidget* tabs = sheet.GetTabControl();
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            // Each tab whole, its text not shortened.
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << i;
            // A tab narrower than its text would have to shorten it.
            EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
        }
        EXPECT_LE(bar->geometry().right(), tabs->width());

        for (int index = 0; index < 4; ++index) {
            // Each page has to be current before it is measured, since the controls of a hidden
            // page would fail the visibility checks.
            ClickTab(sheet, index);
            ASSERT_EQ(tabs->currentIndex(), index);
            auto* page = sheet.GetPage(index);
            const PageTemplate& expected = kPages[static_cast<size_t>(index)];
            // The whole page shows inside the tab widget.
            EXPECT_TRUE(page->isVisible());
            // At its minimum size the page has not been stretched by the tab widget, so the scale
            // taken from its size below is that of the template.
            EXPECT_EQ(page->size(), page->minimumSize()) << expected.tab;
            const QRect shown(page->mapTo(&sheet, QPoint(0, 0)), page->size());
            EXPECT_TRUE(sheet.rect().contains(shown)) << expected.tab;

            // Pixels per dialog unit, separately for each axis because horizontal and vertical
            // units differ. On a page 476 pixels wide scaleX is 2, so the Local Hard Drives box at
            // x = 16 is expected at 32, give or take 2 pixels.
            const double scaleX = page->width() / 238.0;
            const double scaleY = page->height() / 154.0;
            for (const TemplateControl& control : expected.controls) {
                SCOPED_TRACE(std::string(expected.tab) + ": " + control.kind + " " + control.text);
                QWidget* widget = Find(*page, control);
                ASSERT_NE(widget, nullptr);
                EXPECT_TRUE(IsKind(widget, control.kind));
                EXPECT_EQ(TextOf(widget).toStdString(), control.text);
                EXPECT_TRUE(widget->isVisible());
                // Placed in proportion to the template (rounding of the dialog units aside).
                const QRect place = widget->geometry();
                EXPECT_NEAR(place.x(), control.x * scaleX, 2.0);
                EXPECT_NEAR(place.y(), control.y * scaleY, 2.0);
                // A text wider than the template allows in this font widens its control to
                // the right, and no more than it needs.
                EXPECT_GE(place.width(), control.width * scaleX - 2.0);
                // Only buttons and labels may outgrow the template; a wider group box or slider
                // fails the assertion below. A button must then have exactly its size hint, and a
                // label at most the width of its text on one line plus a pixel.
                if (place.width() > control.width * scaleX + 2.0) {
                    auto* button = qobject_cast<QAbstractButton*>(widget);
                    auto* label = qobject_cast<QLabel*>(widget);
                    ASSERT_TRUE(button || label);
                    if (button) {
                        EXPECT_EQ(place.width(), button->sizeHint().width());
                    } else {
                        EXPECT_LE(place.width(), label->fontMetrics().horizontalAdvance(label->text()) + 1);
                    }
                }
                EXPECT_NEAR(place.height(), control.height * scaleY, 2.0);
                // Nothing clipped: buttons hold their text, texts wrap within their height.
                if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                    EXPECT_LE(button->sizeHint().width(), place.width());
                }
                if (auto* label = qobject_cast<QLabel*>(widget)) {
                    // A wrapped label needs more lines as it gets narrower. The height needed at
                    // its actual width has to fit, with one pixel for rounding.
                    EXPECT_LE(label->heightForWidth(place.width()), place.height() + 1);
                    // section(' ', 0, 0) takes the text up to the first space: "Select" for the
                    // long label on Slides, the whole text for "Seconds".
                    const int longest = label->fontMetrics().horizontalAdvance(label->text().section(' ', 0, 0));
                    EXPECT_LE(longest, place.width());
                }
            }
            // No control lies over another (a widened box would hide its neighbour's text).
            for (std::size_t a = 0; a < expected.controls.size(); ++a)
                for (std::size_t b = a + 1; b < expected.controls.size(); ++b) {
                    const TemplateControl& first = expected.controls[a];
                    const TemplateControl& second = expected.controls[b];
                    // A group box encloses the controls it frames, so its rectangle meets theirs
                    // by design.
                    if (std::string(first.kind) == "group" || std::string(second.kind) == "group") continue;
                    QWidget* one = Find(*page, first);
                    QWidget* other = Find(*page, second);
                    ASSERT_TRUE(one && other);
                    EXPECT_FALSE(one->geometry().intersects(other->geometry()))
                        << expected.tab << ": " << first.text << " and " << second.text;
                }
        }
        ClickCancel(sheet);
    }));
}

TEST_F(SheetTest, TheTrackbarRunsFromOneToFifteenWithATickAtEachPosition) {
    Start({{"Slides", "6"}});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        // The Slides page is not initialized until its tab is opened, so the click comes before
        // the slider's range and value are read.
        ClickTab(sheet, 3);
        auto* slider = qobject_cast<QSlider*>(Control(sheet.m_slidesPage, 1016));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->minimum(), 1);
        EXPECT_EQ(slider->maximum(), 15);
        EXPECT_EQ(slider->value(), 6);
        EXPECT_EQ(slider->tickPosition(), QSlider::TicksBothSides);
        EXPECT_EQ(slider->tickInterval(), 1);
        // Without TabFocus in its policy the slider could not be reached with the Tab key.
        EXPECT_NE(slider->focusPolicy() & Qt::TabFocus, 0);
        ClickCancel(sheet);
    }));
}

// What the Views page shows for a stored "FileView", and what OK without a choice writes.
struct FileViewCase {
    // The number as text, as it stands in the settings: "0" selects the first button of the group,
    // "1" the second and "-1" neither.
    const char* stored;
    bool reportChecked;
    bool listChecked;
};

// OptionsTest is already a gtest fixture, so WithParamInterface adds just the parameter to it.
class FileViewTest : public OptionsTest, public ::testing::WithParamInterface<FileViewCase> {};

TEST_P(FileViewTest, TheRadioGroupShowsTheStoredFormatAndHandsItBack) {
    const FileViewCase& c = GetParam();
    Start({{"FileView", c.stored}});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        ClickTab(sheet, 2);
        auto* report = qobject_cast<QRadioButton*>(Control(sheet.m_viewsPage, 1007));
        auto* list = qobject_cast<QRadioButton*>(Control(sheet.m_viewsPage, 1008));
        ASSERT_TRUE(report && list);
        EXPECT_EQ(report->isChecked(), c.reportChecked);
        EXPECT_EQ(list->isChecked(), c.listChecked);
        // Nothing was clicked on the page, so OK must write back what was read. For "-1" this
        // shows that an empty choice survives and does not turn into 0.
        ClickOk(sheet);
    }));
    EXPECT_EQ(ReadSettings()["FileView"], c.stored);
    // The frame holds the format as a number while the settings hold it as text, hence the
    // conversion.
    EXPECT_EQ(m_frame->GetFileView(), std::stoi(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Stored, FileViewTest,
                         ::testing::Values(FileViewCase{"-1", false, false}, FileViewCase{"0", true, false},
                                           FileViewCase{"1", false, true}));

TEST_F(SheetTest, ChoosingAFormatAfterNoneWasChosenLeavesExactlyOneSelected) {
    Start({{"FileView", "-1"}});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        ClickTab(sheet, 2);
        auto* report = qobject_cast<QRadioButton*>(Control(sheet.m_viewsPage, 1007));
        auto* list = qobject_cast<QRadioButton*>(Control(sheet.m_viewsPage, 1008));
        ASSERT_TRUE(report && list);
        // Two clicks in a row, so the second has to clear the button that the first one set as
        // well as check its own.
        Click(list);
        Click(report);
        EXPECT_TRUE(report->isChecked());
        EXPECT_FALSE(list->isChecked());
        // Leaving the page and coming back shows the choice kept.
        ClickTab(sheet, 0);
        ClickTab(sheet, 2);
        EXPECT_TRUE(report->isChecked());
        ClickOk(sheet);
    }));
    // Report Format is the first button of the group and is therefore stored as 0.
    EXPECT_EQ(ReadSettings()["FileView"], "0");
}

// A stored "Slides" value: shown clamped, written back clamped only when the page was opened.
struct SlidesCase {
    // Values outside the trackbar's range of 1 to 15 are allowed here; they are what the clamping
    // cases need.
    const char* stored;
    bool openPage;
    int shown;  // position of the trackbar when the page is opened
    const char* written;
};

class SlidesTest : public OptionsTest, public ::testing::WithParamInterface<SlidesCase> {};

// Opening the Slides page passes the stored value through the trackbar, which limits it to its
// range. If the page stays unopened, OK has to leave the value as it was, even one out of range.
TEST_P(SlidesTest, TheTrackbarClampsOnlyWhatItShowed) {
    const SlidesCase& c = GetParam();
    Start({{"Slides", c.stored}});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        if (c.openPage) {
            ClickTab(sheet, 3);
            auto* slider = qobject_cast<QSlider*>(Control(sheet.m_slidesPage, 1016));
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->value(), c.shown);
            // Back to another page before confirming: the trackbar is still read.
            ClickTab(sheet, 1);
        }
        ClickOk(sheet);
    }));
    EXPECT_EQ(ReadSettings()["Slides"], c.written);
}

// "0" becomes 1 and "99" becomes 15 when the page is opened, and both stay as stored when it is
// not. "7" is in range and passes through unchanged. The shown value is not checked in the
// unopened cases, which put 0 there.
INSTANTIATE_TEST_SUITE_P(Stored, SlidesTest,
                         ::testing::Values(SlidesCase{"0", true, 1, "1"}, SlidesCase{"0", false, 0, "0"},
                                           SlidesCase{"99", true, 15, "15"}, SlidesCase{"99", false, 0, "99"},
                                           SlidesCase{"7", true, 7, "7"}));

TEST_F(SheetTest, MovingTheTrackbarWithTheKeysSetsTheInterval) {
    Start({{"Slides", "3"}});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        ClickTab(sheet, 3);
        auto* slider = qobject_cast<QSlider*>(Control(sheet.m_slidesPage, 1016));
        ASSERT_NE(slider, nullptr);
        slider->setFocus();
        // From the stored 3, two steps right give 5, End jumps to the maximum of 15 and one step
        // left ends at 14.
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_End);
        QTest::keyClick(slider, Qt::Key_Left);
        EXPECT_EQ(slider->value(), 14);
        ClickOk(sheet);
    }));
    EXPECT_EQ(ReadSettings()["Slides"], "14");
}

// Escape cancels and Enter (either key) confirms wherever the focus is: on any control of any
// page, as on the sheet's buttons.
TEST_F(SheetTest, EscapeAndEnterWorkFromEveryControlOfEveryPage) {
    // One program serves the entire loop: 16 controls with an id, each tried with three keys, make
    // 48 openings of the sheet.
    Start({{"Slides", "3"}});
    const QString stored = m_browser->config().SettingsPath();
    for (std::size_t tab = 0; tab < kPages.size(); ++tab) {
        for (const TemplateControl& control : kPages[tab].controls) {
            // Labels and group boxes have no id and are not controls a user would put the focus
            // on.
            if (control.id < 0) continue;
            for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                SCOPED_TRACE(std::string(kPages[tab].tab) + " " + control.text + " " + std::to_string(control.id) +
                             " " + QKeySequence(key).toString().toStdString());
                // No file: only a confirmed sheet writes one.
                QFile::remove(stored);
                ASSERT_FALSE(QFile::exists(stored));
                ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
                    ClickTab(sheet, static_cast<int>(tab));
                    QWidget* widget = Find(*sheet.GetPage(static_cast<int>(tab)), control);
                    ASSERT_NE(widget, nullptr);
                    widget->setFocus();
                    // The Enter key of the numeric keypad arrives with the keypad modifier, Return
                    // without it, so each is sent as a keyboard would send it.
                    QTest::keyClick(widget, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                    // The key itself has to close the sheet. If it does not, RunOptions cancels
                    // the sheet and the assertion around it fails too.
                    EXPECT_FALSE(sheet.isVisible());
                }));
                // The file was removed before the sheet opened, so its presence shows a
                // confirmation: expected after Return and Enter, not after Escape.
                EXPECT_EQ(QFile::exists(stored), key != Qt::Key_Escape);
            }
        }
    }
}

// Every way out that is not OK.
enum class Leave { CancelButton, EscapeKey, CloseBox };

class CancelTest : public OptionsTest, public ::testing::WithParamInterface<Leave> {};

// Records the settings, tree roots, listed names and list style, changes something on each page,
// leaves without OK and expects all of them to be as before.
TEST_P(CancelTest, ChangesNothingInTheStoreTheFieldsOrThePanes) {
    Start({{"TypeJPG", "1"}, {"Slides", "4"}, {"FileView", "0"}, {"Local", "0"}});
    SelectFolder(m_picturesRoot);
    const QByteArray storedBefore = SettingsBytes();
    const std::vector<std::string> rootsBefore = TreeRoots();
    const std::vector<std::string> namesBefore = ListedNames();
    const DWORD listStyleBefore = m_list->GetStyle();
    // Checked first because an empty list would also be "unchanged" afterwards and prove nothing.
    // Of the five files only the JPG is listed, as no other type is switched on in the settings.
    ASSERT_EQ(namesBefore, (std::vector<std::string>{"a.jpg"}));
    // Selecting the folder above has already sent a path. Clearing the record leaves only what the
    // sheet causes.
    m_spy->paths.clear();

    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        // Every page changed: all drive kinds and file types on, list format, 10 seconds.
        for (int id : {1011, 1012, 1013, 1014}) Click(Control(sheet.m_drivesPage, id));
        ClickTab(sheet, 1);
        // A click toggles: JPG is stored as 1, so its box goes off, while BMP, GIF and PNG go on.
        // A change that leaked through would show in the list either way.
        for (int id : {1006, 1007, 1008, 1009}) Click(Control(sheet.m_filesPage, id));
        ClickTab(sheet, 2);
        Click(Control(sheet.m_viewsPage, 1008));
        ClickTab(sheet, 3);
        // The position is set directly rather than with keys; 10 differs from the stored 4, so a
        // leak would be noticed.
        qobject_cast<QSlider*>(Control(sheet.m_slidesPage, 1016))->setValue(10);
        switch (GetParam()) {
        case Leave::CancelButton: ClickCancel(sheet); break;
        case Leave::EscapeKey: QTest::keyClick(&sheet, Qt::Key_Escape); break;
        case Leave::CloseBox: sheet.close(); break;
        }
        EXPECT_FALSE(sheet.isVisible());
    }));

    // Comparing the raw bytes also catches a file that was written again with equal values but in
    // another form.
    EXPECT_EQ(SettingsBytes(), storedBefore);
    EXPECT_EQ(m_frame->GetTypeBMP(), 0);
    EXPECT_EQ(m_frame->GetTypeJPG(), 1);
    EXPECT_EQ(m_frame->GetFloppy(), 0);
    EXPECT_EQ(m_frame->GetLocal(), 0);
    EXPECT_EQ(m_frame->GetNetwork(), 0);
    EXPECT_EQ(m_frame->GetRemovable(), 0);
    EXPECT_EQ(m_frame->GetFileView(), 0);
    EXPECT_EQ(TreeRoots(), rootsBefore);
    EXPECT_EQ(ListedNames(), namesBefore);
    EXPECT_EQ(m_list->GetStyle(), listStyleBefore);
    // No path was sent to the panes, so the cancelled sheet did not even trigger a refresh that
    // ends in the same state.
    EXPECT_TRUE(m_spy->paths.empty());
    // The slide interval is the frame's own: a show started now runs every 4 seconds.
    m_frame->ExecuteCommand(32783);
    // The setting counts seconds and the timer milliseconds: the stored 4 gives 4000, while the 10
    // chosen on the sheet would give 10000.
    EXPECT_EQ(m_frame->GetTimerElapse(1), 4000);
    m_frame->ExecuteCommand(32783);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest,
                         ::testing::Values(Leave::CancelButton, Leave::EscapeKey, Leave::CloseBox));
