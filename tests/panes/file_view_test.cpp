// The file list in the real frame: the type filter, the order, the arrangements and the
// header rule, sorting by a header click, clicks on items and on the empty area.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <cstdio>
#include <cstring>

#include "picture/image.h"
#include "panes/file_view.h"
#include "panes/pane_resources.h"
#include "panes/image_view.h"
#include "panes_fixture.h"
#include "shell/main_frame.h"

namespace {

using Names = std::vector<std::string>;

class FileViewTest : public ::testing::Test {
protected:
    void Start(const Options& options) {
        browser = std::make_unique<Browser>(options, RamDiskAt(folder.path()));
        ASSERT_TRUE(browser->started());
        list = browser->list();
        ASSERT_NE(list, nullptr);
    }
    DWORD Arrangement() const { return list->GetStyle() & (LVS_TYPEMASK | LVS_NOCOLUMNHEADER); }

    TempFolder folder;
    std::unique_ptr<Browser> browser;
    CFileView* list = nullptr;
};

struct FilterCase {
    int bmp, gif, jpg, png, webp, tiff, heic, avif;
    Names listed;
};

// The folder holds a.JPG, b.jpeg, c.Gif, d.bmp.txt, e, g.png, h.BMP, i.webp, j.TIF, k.tiff,
// l.HEIC, m.heif, n.avif, o.tif.bak and a folder f.png.
const FilterCase kFilterCases[] = {
    {1, 1, 1, 1, 0, 0, 0, 0, {"a.JPG", "b.jpeg", "c.Gif", "g.png", "h.BMP"}},
    {1, 1, 0, 1, 0, 0, 0, 0, {"c.Gif", "g.png", "h.BMP"}},  // one setting hides .jpg and .jpeg alike
    {0, 1, 1, 0, 0, 0, 0, 0, {"a.JPG", "b.jpeg", "c.Gif"}},
    {1, 0, 0, 0, 0, 0, 0, 0, {"h.BMP"}},
    {1, 1, 1, 1, 1, 1, 1, 1,
     {"a.JPG", "b.jpeg", "c.Gif", "g.png", "h.BMP", "i.webp", "j.TIF", "k.tiff", "l.HEIC", "m.heif", "n.avif"}},
    {0, 0, 0, 0, 1, 0, 0, 0, {"i.webp"}},
    {0, 0, 0, 0, 0, 1, 0, 0, {"j.TIF", "k.tiff"}},   // .tif and .tiff under one setting
    {0, 0, 0, 0, 0, 0, 1, 0, {"l.HEIC", "m.heif"}},  // HEIC shows .heic and .heif
    {0, 0, 0, 0, 0, 0, 0, 1, {"n.avif"}},
    {0, 1, 0, 0, 0, 1, 0, 1, {"c.Gif", "j.TIF", "k.tiff", "n.avif"}},
    {0, 0, 0, 0, 0, 0, 0, 0, {}},
};

TEST_F(FileViewTest, ListsTheEnabledTypesInSearchOrder) {
    for (const char* name : {"a.JPG", "b.jpeg", "c.Gif", "d.bmp.txt", "e", "g.png", "h.BMP", "i.webp", "j.TIF",
                             "k.tiff", "l.HEIC", "m.heif", "n.avif", "o.tif.bak"})
        WriteFile(folder / name, "not even a picture");
    MakeFolder(folder / "f.png");
    Start(Options{});
    for (const FilterCase& c : kFilterCases) {
        Options options;
        options.typeBMP = c.bmp, options.typeGIF = c.gif, options.typeJPG = c.jpg, options.typePNG = c.png;
        options.typeWEBP = c.webp, options.typeTIFF = c.tiff, options.typeHEIC = c.heic, options.typeAVIF = c.avif;
        browser->ApplyOptions(options);
        SelectFolder(*browser, folder.path());
        EXPECT_EQ(ListedNames(list), c.listed)
            << c.bmp << c.gif << c.jpg << c.png << c.webp << c.tiff << c.heic << c.avif;
        EXPECT_EQ(list->GetFolder(), folder.path() + "/");
    }
}

TEST_F(FileViewTest, NewFilterAppliesFromTheNextListing) {
    WriteFile(folder / "a.jpg", "x");
    WriteFile(folder / "b.png", "x");
    Start(Options{});
    SelectFolder(*browser, folder.path() + "/");  // a trailing '/' is not doubled
    EXPECT_EQ(list->GetFolder(), folder.path() + "/");
    Options noJpeg;
    noJpeg.typeJPG = 0;
    browser->ApplyOptions(noJpeg);
    EXPECT_EQ(ListedNames(list), (Names{"a.jpg", "b.png"}));
    SelectFolder(*browser, folder.path());
    EXPECT_EQ(ListedNames(list), (Names{"b.png"}));
}

TEST_F(FileViewTest, OneImageFilesColumn) {
    Start(Options{});
    ReportListView* report = list->GetListCtrl().ReportView();
    ASSERT_NE(report->model(), nullptr);
    EXPECT_EQ(report->model()->columnCount(), 1);
    EXPECT_EQ(report->model()->headerData(0, Qt::Horizontal).toString(), "Image Files");
    EXPECT_EQ(report->header()->sectionSize(0), 125);
}

TEST_F(FileViewTest, HeaderClickSortsByCaseInsensitiveNames) {
    // Search order upper-cases letters (so '_' follows them); the sort lower-cases them (so
    // '_' comes before them, after the digits).
    for (const char* name : {"_x.png", "Zebra.png", "apple.png", "1.png", "Mango.png"}) WriteFile(folder / name, "x");
    Options options;
    options.fileView = 0;
    Start(options);
    SelectFolder(*browser, folder.path());
    EXPECT_EQ(ListedNames(list), (Names{"1.png", "apple.png", "Mango.png", "Zebra.png", "_x.png"}));

    // The header shows only in Report View after the list format was applied by the options.
    options.fileView = 1;
    browser->ApplyOptions(options);
    ASSERT_TRUE(browser->Command(ID_VIEW_REPORTVIEW, list));
    EXPECT_EQ(Arrangement(), LVS_REPORT);
    ASSERT_FALSE(list->GetListCtrl().ReportView()->header()->isHidden());
    ClickHeader(list);
    const Names sorted{"1.png", "_x.png", "apple.png", "Mango.png", "Zebra.png"};
    EXPECT_EQ(ListedNames(list), sorted);
    ClickHeader(list);  // always ascending
    EXPECT_EQ(ListedNames(list), sorted);
}

TEST_F(FileViewTest, CompareItemsIsStricmp) {
    FileItemRecord a{"abc"}, b{"ABD"}, c{"_"}, d{"ab"}, e{"\xE9"}, f{"z"};
    auto cmp = [](const FileItemRecord& x, const FileItemRecord& y) {
        return CFileView::CompareItems(reinterpret_cast<LPARAM>(&x), reinterpret_cast<LPARAM>(&y), 0);
    };
    EXPECT_LT(cmp(a, b), 0);
    EXPECT_EQ(cmp(a, FileItemRecord{"ABC"}), 0);
    EXPECT_LT(cmp(c, a), 0);  // '_' (0x5F) before 'a' (0x61)
    EXPECT_LT(cmp(d, a), 0);  // a prefix first
    EXPECT_GT(cmp(e, f), 0);  // bytes above 0x7F compare unsigned, unchanged
}

struct FormatStep {
    enum Kind { Start, Command, Options } kind;
    int value;         // FileView setting for Start and Options; the command number for Command
    DWORD expected;    // style & (LVS_TYPEMASK | LVS_NOCOLUMNHEADER) afterwards
};

struct FormatCase {
    const char* name;
    std::vector<FormatStep> steps;
};

const FormatCase kFormatCases[] = {
    {"fresh list: report without header", {{FormatStep::Start, -1, 0x4001}}},
    {"list format at start keeps the header bit", {{FormatStep::Start, 1, 0x4003}}},
    {"report chosen, options confirmed unchanged: stays",
     {{FormatStep::Start, 1, 0x4003}, {FormatStep::Command, 32777, 0x4001}, {FormatStep::Options, 1, 0x4001}}},
    {"no format chosen: every OK applies report again",
     {{FormatStep::Start, -1, 0x4001}, {FormatStep::Command, 32778, 0x4000}, {FormatStep::Options, -1, 0x4001},
      {FormatStep::Command, 32778, 0x4000}, {FormatStep::Options, -1, 0x4001}}},
    {"list applied by the options clears the header bit; Report View then shows it",
     {{FormatStep::Start, 0, 0x4001}, {FormatStep::Options, 1, 0x0003}, {FormatStep::Command, 32777, 0x0001},
      {FormatStep::Command, 32778, 0x0000}, {FormatStep::Options, 0, 0x4001}}},
    {"List View gives the icon arrangement", {{FormatStep::Start, 0, 0x4001}, {FormatStep::Command, 32778, 0x4000}}},
};

TEST(FileViewFormat, ArrangementAndHeaderFollowTheRules) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::unique_ptr<Browser> browser;
        for (const FormatStep& step : c.steps) {
            Options options;
            options.fileView = step.value;
            if (step.kind == FormatStep::Start) {
                browser = std::make_unique<Browser>(options, RamDiskAt(folder.path()));
                ASSERT_TRUE(browser->started());
            } else if (step.kind == FormatStep::Options) {
                browser->ApplyOptions(options);
            } else {
                ASSERT_TRUE(browser->Command(static_cast<UINT>(step.value), browser->list()));
            }
            CFileView* list = browser->list();
            EXPECT_EQ(list->GetStyle() & 0x4003, step.expected) << "after step with value " << step.value;
            // The control shows what the bits say.
            CListCtrl& control = list->GetListCtrl();
            const bool report = (step.expected & LVS_TYPEMASK) == LVS_REPORT;
            EXPECT_EQ(control.ActiveView() == control.ReportView(), report);
            if (report) {
                EXPECT_EQ(control.ReportView()->header()->isHidden(), (step.expected & LVS_NOCOLUMNHEADER) != 0);
            }
            // Check marks: Report View in report, List View in icon, neither in list.
            const DWORD type = step.expected & LVS_TYPEMASK;
            EXPECT_EQ(browser->CheckState(ID_VIEW_REPORTVIEW, list), type == LVS_REPORT ? 1 : 0);
            EXPECT_EQ(browser->CheckState(ID_VIEW_LISTVIEW, list), type == LVS_ICON ? 1 : 0);
        }
    }
}

TEST_F(FileViewTest, FormatCommandsBelongToTheListAlone) {
    Start(Options{});
    // Routed to the image pane, nobody handles them: shown disabled.
    EXPECT_EQ(browser->CheckState(ID_VIEW_REPORTVIEW, browser->image()), -2);
    EXPECT_FALSE(browser->Command(ID_VIEW_LISTVIEW, browser->image()));
    EXPECT_EQ(list->GetStyle() & 0x4003, 0x4001u);
}

TEST_F(FileViewTest, ClickOnAFileShowsItClickOnNothingSendsTheFolder) {
    WritePicture(folder / "one.png", Gradient(9, 4));
    WritePicture(folder / "two.bmp", Gradient(5, 6));
    Start(Options{});
    SelectFolder(*browser, folder.path());
    ASSERT_EQ(ListedNames(list), (Names{"one.png", "two.bmp"}));

    browser->spy().paths.clear();
    ClickList(list, ItemCentre(list, 1));
    ASSERT_EQ(browser->spy().paths, (Names{folder / "two.bmp"}));
    EXPECT_EQ(browser->spy().senders.back(), list);
    ASSERT_NE(browser->image()->GetImage(), nullptr);
    EXPECT_EQ(browser->image()->GetImage()->GetWidth(), 5);

    // Below the last item: the bare folder goes out and the image pane empties.
    const QRect last = list->GetListCtrl().GetItemRect(1);
    ClickList(list, QPoint(last.left() + 2, last.bottom() + 40));
    EXPECT_EQ(browser->spy().paths.back(), folder.path() + "/");
    EXPECT_EQ(browser->image()->GetImage(), nullptr);
}

TEST_F(FileViewTest, LongNamesAreCopiedWithinTheOfferedBuffer) {
    const std::string longName = std::string(251, 'n') + ".png";  // 255 bytes, the most a name holds
    WriteFile(folder / longName, "x");
    Start(Options{});
    SelectFolder(*browser, folder.path());
    ASSERT_EQ(ListedNames(list), (Names{longName}));
    char buffer[40];
    std::memset(buffer, 'Z', sizeof buffer);
    list->GetListCtrl().GetItemText(0, 0, buffer, 16);
    EXPECT_EQ(std::string(buffer), std::string(15, 'n'));
    for (std::size_t i = 16; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'Z') << i;
}

// After the list was scrolled to its end, the next folder chosen in the tree is listed from its
// top, in every arrangement.
TEST(FileViewScrollTest, ANewFolderIsListedFromItsTop) {
    TempFolder first, second;
    for (int i = 0; i < 400; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "picture%03d.png", i);
        WriteFile(first / name, "");
        WriteFile(second / name, "");
    }
    Browser browser(Options{}, RamDiskAt(first.path()));
    ASSERT_TRUE(browser.started());
    CFileView* list = browser.list();
    for (const DWORD arrangement : {DWORD(LVS_REPORT), DWORD(LVS_LIST), DWORD(LVS_ICON)}) {
        SCOPED_TRACE("arrangement " + std::to_string(arrangement));
        list->ModifyStyle(LVS_TYPEMASK, arrangement);
        SelectFolder(browser, first.path());
        QAbstractItemView* view = list->GetListCtrl().ActiveView();
        QScrollBar* bars[] = {view->verticalScrollBar(), view->horizontalScrollBar()};
        int scrolled = 0;
        for (QScrollBar* bar : bars) {
            bar->setValue(bar->maximum());
            scrolled += bar->value();
        }
        browser.Settle();
        ASSERT_GT(scrolled, 0);
        ASSERT_NE(list->GetListCtrl().HitTest(QPoint(4, 4)), 0);

        SelectFolder(browser, second.path());
        EXPECT_EQ(list->GetFolder(), second.path() + "/");
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
        // The first item is where the list starts, in sight.
        CListCtrl& control = list->GetListCtrl();
        const QRect item = control.GetItemRect(0);
        ASSERT_FALSE(item.isEmpty());
        const QRect inSight(view->viewport()->mapTo(&control, QPoint(0, 0)), view->viewport()->size());
        EXPECT_TRUE(inSight.contains(item.topLeft())) << item.x() << "," << item.y();
    }
}

}  // namespace
