// The grey hints in the empty tree and the empty file list: painted while every drive kind,
// or every picture type, is off and nothing is listed; never an item, never a broadcast.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QPainter>
#include <QTreeView>

#include "panes/drive_view.h"
#include "panes/empty_hint.h"
#include "panes/file_view.h"
#include "panes_fixture.h"

namespace {

// What a viewport shows now.
QImage Shown(QWidget* viewport) { return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The viewport's empty background with the hint painted on it, as the program paints it.
QImage WithHint(QWidget* viewport, const QString& text) {
    QImage image(viewport->size() * viewport->devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(viewport->devicePixelRatio());
    image.fill(viewport->palette().color(viewport->backgroundRole()));
    QPainter painter(&image);
    PaintEmptyHint(painter, *viewport, text);
    painter.end();
    return image;
}

// The number of pixels of the hint's grey in the image.
int GreyPixels(const QImage& image, const QColor& grey) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == grey.rgb()) ++count;
    return count;
}

class HintsTest : public ::testing::Test {
protected:
    void Start(const Options& options, const std::vector<FixtureMount>& mounts) {
        browser = std::make_unique<Browser>(options, mounts);
        ASSERT_TRUE(browser->started());
        tree = browser->tree()->GetTreeCtrl().View()->viewport();
        list = browser->list()->GetListCtrl().ActiveView()->viewport();
    }
    void Apply(const Options& options) {
        browser->ApplyOptions(options);
        browser->Settle();
    }
    bool TreeHintShown() const { return Shown(tree) == WithHint(tree, CDriveView::kNoDrivesHint); }
    bool ListHintShown() const { return Shown(list) == WithHint(list, CFileView::kNoTypesHint); }

    TempFolder machine;
    std::unique_ptr<Browser> browser;
    QWidget* tree = nullptr;
    QWidget* list = nullptr;
};

Options AllOff() {
    Options options;
    options.typeBMP = options.typeGIF = options.typeJPG = options.typePNG = 0;
    options.typeWEBP = options.typeTIFF = options.typeHEIC = options.typeAVIF = 0;
    options.floppy = options.local = options.network = options.removable = 0;
    return options;
}

TEST_F(HintsTest, FirstStartShowsBothHintsAsPaintOnly) {
    MakeFolder(machine / "fixed");
    Start(AllOff(), {{machine / "fixed", "ext4", "/dev/qvda1"}});
    EXPECT_TRUE(TreeHintShown());
    EXPECT_TRUE(ListHintShown());
    // The hint is grey ink, and there is some of it.
    const QColor grey = tree->palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_GT(GreyPixels(Shown(tree), grey), 20);
    EXPECT_NE(grey, tree->palette().color(QPalette::Text));
    // Painted only: no item, no broadcast, no selection.
    EXPECT_EQ(browser->tree()->GetTreeCtrl().GetCount(), 0);
    EXPECT_EQ(browser->tree()->GetTreeCtrl().GetSelectedItem(), nullptr);
    EXPECT_EQ(browser->list()->GetListCtrl().GetItemCount(), 0);
    EXPECT_TRUE(browser->spy().paths.empty());
}

TEST_F(HintsTest, TreeHintGoesAndComesWithTheDriveOptions) {
    MakeFolder(machine / "fixed");
    Start(AllOff(), {{machine / "fixed", "ext4", "/dev/qvda1"}});
    ASSERT_TRUE(TreeHintShown());

    Options local = AllOff();
    local.local = 1;  // the fixed drive is listed
    Apply(local);
    EXPECT_EQ(browser->tree()->GetTreeCtrl().GetCount(), 1);
    EXPECT_FALSE(TreeHintShown());

    Options network = AllOff();
    network.network = 1;  // a kind is on, but the machine has no such drive: empty, no hint
    Apply(network);
    EXPECT_EQ(browser->tree()->GetTreeCtrl().GetCount(), 0);
    EXPECT_FALSE(TreeHintShown());
    EXPECT_EQ(Shown(tree), WithHint(tree, QString()));

    Apply(AllOff());
    EXPECT_TRUE(TreeHintShown());
}

TEST_F(HintsTest, ATreeThatListsARamDiskShowsNoHint) {
    MakeFolder(machine / "ram");
    Start(AllOff(), RamDiskAt(machine / "ram"));
    EXPECT_EQ(browser->tree()->GetTreeCtrl().GetCount(), 1);
    EXPECT_FALSE(TreeHintShown());
    EXPECT_TRUE(ListHintShown());
}

TEST_F(HintsTest, ListHintGoesAndComesWithThePictureTypes) {
    MakeFolder(machine / "ram");
    WritePicture(machine / "ram/a.png", Gradient(4, 4));
    Start(AllOff(), RamDiskAt(machine / "ram"));
    ASSERT_TRUE(ListHintShown());
    SelectFolder(*browser, machine / "ram");  // nothing listed while every type is off
    EXPECT_TRUE(ListHintShown());

    Options png = AllOff();
    png.typePNG = 1;
    Apply(png);  // still empty until the next listing, but a type is on: the hint goes at once
    EXPECT_EQ(browser->list()->GetListCtrl().GetItemCount(), 0);
    EXPECT_FALSE(ListHintShown());
    EXPECT_EQ(Shown(list), WithHint(list, QString()));

    SelectFolder(*browser, machine / "ram");
    EXPECT_EQ(ListedNames(browser->list()), std::vector<std::string>{"a.png"});
    Apply(AllOff());  // the item stays listed: no hint over it
    EXPECT_FALSE(ListHintShown());
    SelectFolder(*browser, machine / "ram");
    EXPECT_TRUE(ListHintShown());
}

// Any one type on, the four older ones or the four newer ones, takes the hint away.
TEST_F(HintsTest, AnyOneTypeOnTakesTheListHintAway) {
    Start(AllOff(), {});
    ASSERT_TRUE(ListHintShown());
    int Options::*const types[] = {&Options::typeBMP,  &Options::typeGIF,  &Options::typeJPG,  &Options::typePNG,
                                   &Options::typeWEBP, &Options::typeTIFF, &Options::typeHEIC, &Options::typeAVIF};
    for (std::size_t index = 0; index < std::size(types); ++index) {
        Options one = AllOff();
        one.*types[index] = 1;
        Apply(one);
        EXPECT_FALSE(ListHintShown()) << "type " << index;
        Apply(AllOff());
        EXPECT_TRUE(ListHintShown()) << "type " << index;
    }
}

// The hint names every type the Files page offers, and shows whole in the list pane of a
// 1000 x 700 window (a first start on a 1280 x 800 screen is a little larger).
TEST_F(HintsTest, ListHintNamesEveryTypeAndShowsWhole) {
    const QString hint = QString::fromUtf8(CFileView::kNoTypesHint);
    for (const char* type : {"JPG", "BMP", "GIF", "PNG", "WEBP", "TIFF", "HEIC", "AVIF"})
        EXPECT_TRUE(hint.contains(QString::fromUtf8(type))) << type;
    Start(AllOff(), {});
    const QRect needed = list->fontMetrics().boundingRect(list->rect(), Qt::AlignLeft | Qt::AlignTop, hint);
    // The painted text keeps a margin of a few pixels from the edges.
    EXPECT_LE(needed.width() + 12, list->width());
    EXPECT_LE(needed.height() + 12, list->height());
}

TEST_F(HintsTest, ListHintInEveryArrangement) {
    Start(AllOff(), {});
    for (DWORD arrangement : {LVS_LIST, LVS_ICON, LVS_REPORT}) {
        browser->list()->ModifyStyle(LVS_TYPEMASK | LVS_NOCOLUMNHEADER, arrangement);
        browser->Settle();
        list = browser->list()->GetListCtrl().ActiveView()->viewport();
        EXPECT_TRUE(ListHintShown()) << arrangement;
    }
}

}  // namespace
