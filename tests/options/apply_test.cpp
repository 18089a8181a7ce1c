// A confirmed sheet: all fifteen entries written, the fields reloaded, and the three panes told
// in turn; each pane then does only what its own change asks for.
#include <QCheckBox>
#include <QSlider>
#include <QTest>

#include "options_fixture.h"
#include "picture/image.h"
#include "picture/image_type.h"
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/framework/list_control.h"
#include "shell/main_frame.h"
#include "shell/options_dialog.h"
#include "support/jpeg_writer.h"
#include "support/pane_drawing.h"
#include "support/replacement_counter.h"

// Confirms the options sheet of a started browser and checks what that leaves in the stored
// settings, in the frame's fields and in the panes. A test starts with chosen entries, selects a
// folder if it needs a listing, then hands RunOptions a function that clicks controls and
// confirms. Pages after the drives page are turned to with ClickTab before their controls are
// clicked. m_spy records the paths the tree passes on and keeps earlier ones, so tests that check
// it clear it just before running the sheet.
class ApplyTest : public OptionsTest {};

TEST_F(ApplyTest, OkWithoutChangesWritesAllFifteenAndOnlyTheImagePaneRepaints) {
    // Distinct values, some entries absent (their defaults), one left-over of another kind.
    Start({{"TypeBMP", "1"}, {"TypeJPG", "1"}, {"Slides", "7"}, {"FileView", "1"}, {"Removable", "1"},
           {"Status", "-1"}});
    SelectFolder(m_picturesRoot);
    const std::vector<std::string> roots = TreeRoots();
    const std::vector<std::string> names = ListedNames();
    // The whole style word is kept, not just its view bits, so the comparison at the end catches a
    // change to any style bit.
    const DWORD listStyle = m_list->GetStyle();
    ASSERT_EQ(names, (std::vector<std::string>{"a.jpg", "c.bmp"}));
    // The mask leaves only the view type, which has to be compared by itself because the style
    // holds other bits too. FileView 1 means the list format here.
    ASSERT_EQ(listStyle & LVS_TYPEMASK, DWORD(LVS_LIST));
    m_spy->paths.clear();
    // Lets paints still pending from the folder selection happen first; otherwise they would be
    // counted as the sheet's.
    Settle();
    m_imagePaints = 0;

    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) { ClickOk(sheet); }));

    // Sixteen entries are expected: the fifteen of the sheet, plus Status, which the sheet does
    // not own and must leave as it was. Entries absent at the start come out with their defaults,
    // 0 for the types and drives and 1 for Upright.
    EXPECT_EQ(ReadSettings(), (Entries{{"TypeBMP", "1"},
                                       {"TypeGIF", "0"},
                                       {"TypeJPG", "1"},
                                       {"TypePNG", "0"},
                                       {"TypeWEBP", "0"},
                                       {"TypeTIFF", "0"},
                                       {"TypeHEIC", "0"},
                                       {"TypeAVIF", "0"},
                                       {"Upright", "1"},
                                       {"Slides", "7"},
                                       {"FileView", "1"},
                                       {"Floppy", "0"},
                                       {"Local", "0"},
                                       {"Network", "0"},
                                       {"Removable", "1"},
                                       {"Status", "-1"}}));
    // Only a lower bound, since Qt may merge several update requests into one paint.
    EXPECT_GT(m_imagePaints, 0);
    EXPECT_EQ(TreeRoots(), roots);
    EXPECT_TRUE(m_spy->paths.empty());  // the tree was not rebuilt
    EXPECT_EQ(ListedNames(), names);
    EXPECT_EQ(m_list->GetStyle(), listStyle);
}

TEST_F(ApplyTest, OkReplacesTheSettingsFileOnce) {
    Start({{"TypeBMP", "1"}, {"Slides", "3"}});
    // Created after Start, so replacements made while the browser starts are not counted.
    ReplacementCounter replacements(m_browser->config().SettingsPath());
    ASSERT_TRUE(replacements.IsWatching());
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) { ClickOk(sheet); }));
    // All fifteen entries, one change to the file.
    EXPECT_EQ(ReadSettings().size(), 15u);
    // Writing the file anew for each entry would count 15 here, with the same final contents.
    EXPECT_EQ(replacements.Count(), 1);
}

// Starting from no entries puts everything at its default, so each value that differs afterwards
// comes from one of the four controls touched.
TEST_F(ApplyTest, EveryControlReachesItsOwnEntryAndField) {
    Start({});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        // One control of each kind on each page, the rest left alone.
        Click(Control(sheet.m_drivesPage, 1013));  // Network Drives
        ClickTab(sheet, 1);
        Click(Control(sheet.m_filesPage, 1008));  // GIF
        ClickTab(sheet, 2);
        // Control ids are unique only within a page: 1008 is GIF on the files page and List Format
        // here, so the page passed to Control decides which one is clicked.
        Click(Control(sheet.m_viewsPage, 1008));  // List Format
        ClickTab(sheet, 3);
        qobject_cast<QSlider*>(Control(sheet.m_slidesPage, 1016))->setValue(12);
        ClickOk(sheet);
    }));
    EXPECT_EQ(ReadSettings(), (Entries{{"TypeBMP", "0"},
                                       {"TypeGIF", "1"},
                                       {"TypeJPG", "0"},
                                       {"TypePNG", "0"},
                                       {"TypeWEBP", "0"},
                                       {"TypeTIFF", "0"},
                                       {"TypeHEIC", "0"},
                                       {"TypeAVIF", "0"},
                                       {"Upright", "1"},
                                       {"Slides", "12"},
                                       {"FileView", "1"},
                                       {"Floppy", "0"},
                                       {"Local", "0"},
                                       {"Network", "1"},
                                       {"Removable", "0"}}));
    EXPECT_EQ(m_frame->GetTypeGIF(), 1);
    // A sum of 0 shows that none of these flags was switched on along with GIF.
    EXPECT_EQ(m_frame->GetTypeBMP() + m_frame->GetTypeJPG() + m_frame->GetTypePNG(), 0);
    EXPECT_EQ(m_frame->GetNetwork(), 1);
    EXPECT_EQ(m_frame->GetFloppy() + m_frame->GetLocal() + m_frame->GetRemovable(), 0);
    EXPECT_EQ(m_frame->GetFileView(), 1);
    // The new interval counts from the next show on (a show needs a listed file: d.gif).
    SelectFolder(m_picturesRoot);
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"d.gif"}));
    m_frame->ExecuteCommand(32783);
    // The slider's 12 seconds become 12 * 1000 = 12000 milliseconds on the timer.
    EXPECT_EQ(m_frame->GetTimerElapse(1), 12000);
    // Sent a second time, the command ends the show it started.
    m_frame->ExecuteCommand(32783);
}

// Each box of the Files page shows its own stored entry and writes it alone, into its own field.
TEST_F(ApplyTest, EachFileTypeBoxShowsAndWritesItsOwnEntry) {
    // Ties a box to its stored entry and to the frame's getter. The getter is a member pointer, so
    // one loop can read every field by the same row.
    struct TypeBox {
        int id;
        const char* entry;
        int (CMainFrame::*field)() const;
    };
    const TypeBox boxes[] = {{1006, "TypeJPG", &CMainFrame::GetTypeJPG},   {1007, "TypeBMP", &CMainFrame::GetTypeBMP},
                             {1008, "TypeGIF", &CMainFrame::GetTypeGIF},   {1009, "TypePNG", &CMainFrame::GetTypePNG},
                             {1017, "TypeWEBP", &CMainFrame::GetTypeWEBP}, {1018, "TypeTIFF", &CMainFrame::GetTypeTIFF},
                             {1019, "TypeHEIC", &CMainFrame::GetTypeHEIC}, {1020, "TypeAVIF", &CMainFrame::GetTypeAVIF}};
    for (const TypeBox& box : boxes) {
        SCOPED_TRACE(box.entry);
        // Stored on: its box alone is ticked. Cleared there, then ticked alone from nothing.
        Start({{box.entry, "1"}});
        ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
            ClickTab(sheet, 1);
            for (const TypeBox& other : boxes) {
                auto* check = qobject_cast<QCheckBox*>(Control(sheet.m_filesPage, other.id));
                // A failed ASSERT returns from this lambda alone, before ClickOk, and not from the
                // test.
                ASSERT_NE(check, nullptr);
                EXPECT_EQ(check->isChecked(), other.id == box.id) << other.entry;
            }
            Click(Control(sheet.m_filesPage, box.id));
            ClickOk(sheet);
        }));
        for (const TypeBox& other : boxes) EXPECT_EQ(ReadSettings()[other.entry], "0") << other.entry;
        // The second run starts with all eight at 0. For TypeGIF, ticking 1008 must leave TypeGIF
        // at 1 and the other seven at 0, which also rules out a box that drags a neighbour along.
        ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
            ClickTab(sheet, 1);
            Click(Control(sheet.m_filesPage, box.id));
            ClickOk(sheet);
        }));
        for (const TypeBox& other : boxes) {
            EXPECT_EQ(ReadSettings()[other.entry], other.id == box.id ? "1" : "0") << other.entry;
            // Checked besides the entry, because a right entry could still be loaded into another
            // type's field.
            EXPECT_EQ((m_frame->*other.field)(), other.id == box.id ? 1 : 0) << other.entry;
        }
    }
}

TEST_F(ApplyTest, ClearingABoxWritesZero) {
    Start({{"TypePNG", "1"}, {"Floppy", "1"}});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        auto* floppy = qobject_cast<QCheckBox*>(Control(sheet.m_drivesPage, 1011));
        ASSERT_NE(floppy, nullptr);
        EXPECT_TRUE(floppy->isChecked());
        Click(floppy);
        // The drives page is left with its box already cleared; the change has to outlast the turn
        // to another page and be written by the one OK.
        ClickTab(sheet, 1);
        auto* png = qobject_cast<QCheckBox*>(Control(sheet.m_filesPage, 1009));
        ASSERT_NE(png, nullptr);
        EXPECT_TRUE(png->isChecked());
        Click(png);
        ClickOk(sheet);
    }));
    EXPECT_EQ(ReadSettings()["Floppy"], "0");
    EXPECT_EQ(ReadSettings()["TypePNG"], "0");
    EXPECT_EQ(m_frame->GetFloppy(), 0);
    EXPECT_EQ(m_frame->GetTypePNG(), 0);
}

TEST_F(ApplyTest, AFileTypeAloneWaitsForTheNextListing) {
    Start({{"TypeJPG", "1"}});
    SelectFolder(m_picturesRoot);
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"a.jpg"}));
    const std::vector<std::string> roots = TreeRoots();
    m_spy->paths.clear();

    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        ClickTab(sheet, 1);
        Click(Control(sheet.m_filesPage, 1009));  // PNG
        ClickOk(sheet);
    }));
    // The field changes at once, while the rows listed before stay until a folder is selected
    // again.
    EXPECT_EQ(m_frame->GetTypePNG(), 1);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(TreeRoots(), roots);
    EXPECT_TRUE(m_spy->paths.empty());

    // Selecting the same folder again is enough to read it anew, now with PNG allowed, so b.png
    // joins a.jpg.
    SelectFolder(m_picturesRoot);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a.jpg", "b.png"}));
}

TEST_F(ApplyTest, TurningOnLocalHardDrivesRebuildsTheTree) {
    Start({{"TypeJPG", "1"}, {"TypeGIF", "1"}});
    // This root shows even with all four drive entries at their default of 0; turning on Local
    // must add "/" beside it, not replace it.
    ASSERT_EQ(TreeRoots(), (std::vector<std::string>{m_picturesRoot}));
    SelectFolder(m_picturesRoot);
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"a.jpg", "d.gif"}));
    // Cleared after the folder selection, because the record is later compared as a whole and must
    // hold the rebuild's single empty path.
    m_spy->paths.clear();

    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        Click(Control(sheet.m_drivesPage, 1012));  // Local Hard Drives
        ClickOk(sheet);
    }));
    EXPECT_EQ(m_frame->GetLocal(), 1);
    EXPECT_EQ(TreeRoots(), (std::vector<std::string>{"/", m_picturesRoot}));
    // The rebuilt tree tells the other panes once, with the empty path.
    EXPECT_EQ(m_spy->paths, (std::vector<std::string>{""}));
}

TEST_F(ApplyTest, ANewDefaultFormatSwitchesTheList) {
    Start({{"FileView", "0"}});
    ASSERT_EQ(m_list->GetStyle() & LVS_TYPEMASK, DWORD(LVS_REPORT));
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        ClickTab(sheet, 2);
        Click(Control(sheet.m_viewsPage, 1008));  // List Format
        ClickOk(sheet);
    }));
    EXPECT_EQ(m_list->GetStyle() & LVS_TYPEMASK, DWORD(LVS_LIST));
    // Going back starts from the list format the first run left, so both directions of the switch
    // are covered.
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        ClickTab(sheet, 2);
        Click(Control(sheet.m_viewsPage, 1007));  // Report Format
        ClickOk(sheet);
    }));
    EXPECT_EQ(m_list->GetStyle() & LVS_TYPEMASK, DWORD(LVS_REPORT));
}

TEST_F(ApplyTest, TheEnterKeyConfirms) {
    Start({});
    ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
        // A changed box tells confirming from cancelling: both would close the sheet, but only
        // confirming stores the 1.
        Click(Control(sheet.m_drivesPage, 1014));  // Removable Drives
        QTest::keyClick(&sheet, Qt::Key_Return);
        // Checked inside the function, where ClickOk is not called, so it is the key that closed
        // the sheet.
        EXPECT_FALSE(sheet.isVisible());
    }));
    EXPECT_EQ(ReadSettings()["Removable"], "1");
}

// "Turn photos upright" is on from the start; clearing it shows the photo on screen as stored
// at once (its file read again), ticking it turns it back, and each choice is stored.
TEST_F(ApplyTest, TurnPhotosUprightReshowsThePhotoAndIsStored) {
    JpegSamples samples;
    samples.width = 24;
    samples.height = 10;
    samples.components = 1;
    // One component gives 24 * 10 = 240 samples with values 0 to 239. They fit a byte without
    // wrapping, so no two source samples are equal and a turned or mirrored picture differs from
    // the stored one.
    for (int i = 0; i < samples.width * samples.height; ++i) samples.samples.push_back(static_cast<std::uint8_t>(i));
    const std::vector<std::uint8_t> stored = EncodeJpeg(samples);
    // Exif orientation 8 asks for a quarter turn, which swaps the sides: 24 x 10 as stored is
    // shown as 10 x 24.
    const std::string photo = m_pictures.Write("side.jpg", WithApp1(stored, ExifOrientationBlock(8)));
    // The same JPEG data without the orientation block, as the reference for the photo shown
    // unturned.
    CImage asStored(m_pictures.Write("stored.jpeg", stored), IMAGE_JPG);
    ASSERT_EQ(asStored.GetReadResult(), ReadResult::Read);

    Start({{"TypeJPG", "1"}});
    EXPECT_EQ(m_frame->GetUpright(), 1);
    m_image->LoadImageFile(photo.c_str());
    ASSERT_TRUE(WaitForPictures());
    ASSERT_NE(m_image->GetImage(), nullptr);
    EXPECT_EQ(m_image->GetImage()->GetWidth(), 10);
    EXPECT_EQ(m_image->GetImage()->GetHeight(), 24);

    for (const bool upright : {false, true}) {
        SCOPED_TRACE(upright ? "ticked again" : "cleared");
        ASSERT_TRUE(RunOptions([&](COptionsDialog& sheet) {
            ClickTab(sheet, 1);
            auto* box = qobject_cast<QCheckBox*>(Control(sheet.m_filesPage, 1021));
            ASSERT_NE(box, nullptr);
            // Each pass clicks the box once, so it must open in the state opposite to the one
            // wanted: ticked in the first pass, cleared in the second.
            EXPECT_EQ(box->isChecked(), !upright);
            Click(box);
            ClickOk(sheet);
        }));
        EXPECT_EQ(ReadSettings()["Upright"], upright ? "1" : "0");
        EXPECT_EQ(m_frame->GetUpright(), upright ? 1 : 0);
        ASSERT_TRUE(WaitForPictures());
        // Fetched again after the wait, since reading the file anew can replace the image object.
        CImage* shown = m_image->GetImage();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetWidth(), upright ? 10 : 24);
        EXPECT_EQ(shown->GetHeight(), upright ? 24 : 10);
        if (!upright) {
            EXPECT_TRUE(DrawnAsThePane(*shown) == DrawnAsThePane(asStored));
        }
    }
}
