// The list control on the offscreen platform: arrangements and style bits, text on demand,
// sorting through the callback, hit tests and clicks, and a list of 100,000 items.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/list_control.h"

namespace {

// The owner's records: item data points at one of these, the text comes from its name.
struct Record {
    std::string name;
};

// The program's header-click comparison: bytes compared after mapping 'A'..'Z' onto 'a'..'z'.
int CompareNamesIgnoringCase(LPARAM first, LPARAM second, LPARAM sortParam) {
    EXPECT_EQ(sortParam, 0);
    const std::string& a = reinterpret_cast<const Record*>(first)->name;
    const std::string& b = reinterpret_cast<const Record*>(second)->name;
    for (std::size_t i = 0;; ++i) {
        int ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        int cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb || ca == 0) return ca - cb;
    }
}

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        list = std::make_unique<CListCtrl>();
        list->resize(400, 300);
        list->SetDispInfoHandler([this](NMLVDISPINFO* info) {
            ++textRequests;
            if (!(info->item.mask & LVIF_TEXT) || info->item.iSubItem != 0) return;
            const auto* record = reinterpret_cast<const Record*>(info->item.lParam);
            std::strncpy(info->item.pszText, record->name.c_str(), static_cast<std::size_t>(info->item.cchTextMax));
            info->item.pszText[info->item.cchTextMax - 1] = '\0';
        });
    }

    void Fill(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            records.push_back(std::make_unique<Record>(Record{name}));
            const int end = list->GetItemCount();
            ASSERT_EQ(list->InsertItem(end, LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(records.back().get())), end);
        }
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < list->GetItemCount(); ++i) texts.push_back(list->GetItemText(i, 0));
        return texts;
    }

    void ShowAndSettle() {
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        QApplication::processEvents();
    }

    std::unique_ptr<CListCtrl> list;
    std::vector<std::unique_ptr<Record>> records;
    int textRequests = 0;
};

}  // namespace

TEST_F(ListFixture, StyleBitsChooseTheArrangement) {
    QAbstractItemModelTester tester(list->ReportView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Fill({"a.jpg", "b.jpg"});
    ShowAndSettle();

    // A fresh list shows large icons (style 0).
    EXPECT_EQ(list->GetStyle(), LVS_ICON);
    EXPECT_EQ(list->ActiveView(), list->ItemsView());
    EXPECT_EQ(list->ItemsView()->viewMode(), QListView::IconMode);
    EXPECT_EQ(list->ItemsView()->iconSize(), QSize(32, 32));

    // Report without a header, as the file list starts.
    EXPECT_TRUE(list->ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_NOCOLUMNHEADER));
    EXPECT_EQ(list->GetStyle(), 0x4001u);
    EXPECT_EQ(list->ActiveView(), list->ReportView());
    EXPECT_TRUE(list->ReportView()->isVisible());
    EXPECT_TRUE(list->ReportView()->isHeaderHidden());

    // List: small icons running down in wrapping columns; the header bit is kept as set.
    EXPECT_TRUE(list->ModifyStyle(LVS_TYPEMASK, LVS_LIST));
    EXPECT_EQ(list->GetStyle(), 0x4003u);
    EXPECT_EQ(list->ActiveView(), list->ItemsView());
    EXPECT_TRUE(list->ItemsView()->isVisible());
    EXPECT_FALSE(list->ReportView()->isVisible());
    EXPECT_EQ(list->ItemsView()->viewMode(), QListView::ListMode);
    EXPECT_EQ(list->ItemsView()->flow(), QListView::TopToBottom);
    EXPECT_TRUE(list->ItemsView()->isWrapping());
    EXPECT_EQ(list->ItemsView()->iconSize(), QSize(16, 16));

    // Clearing the header bit with the report bit, then report again: the header shows.
    EXPECT_TRUE(list->ModifyStyle(LVS_REPORT | LVS_NOCOLUMNHEADER, LVS_LIST));
    EXPECT_EQ(list->GetStyle(), LVS_LIST);
    EXPECT_TRUE(list->ModifyStyle(LVS_TYPEMASK, LVS_REPORT));
    EXPECT_EQ(list->GetStyle(), LVS_REPORT);
    EXPECT_FALSE(list->ReportView()->isHeaderHidden());

    // Icon from report; other bits survive; an unchanged style reports no change.
    EXPECT_TRUE(list->ModifyStyle(LVS_TYPEMASK, LVS_ICON | 0x00010000));
    EXPECT_EQ(list->GetStyle(), 0x00010000u);
    EXPECT_EQ(list->ItemsView()->viewMode(), QListView::IconMode);
    EXPECT_FALSE(list->ModifyStyle(LVS_TYPEMASK, LVS_ICON));
    // Both views share one selection.
    EXPECT_EQ(list->ItemsView()->selectionModel(), list->ReportView()->selectionModel());
}

TEST_F(ListFixture, ColumnHeadingWidthAndClicks) {
    EXPECT_EQ(list->InsertColumn(0, "Image Files", LVCFMT_LEFT, 125), 0);
    EXPECT_EQ(list->InsertColumn(1, "Size", LVCFMT_LEFT, 50), -1);  // one column only
    list->ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    Fill({"b", "a"});
    ShowAndSettle();
    QHeaderView* header = list->ReportView()->header();
    EXPECT_EQ(header->sectionSize(0), 125);
    EXPECT_EQ(list->ReportView()->model()->headerData(0, Qt::Horizontal).toString(), QString("Image Files"));

    std::vector<int> clickedColumns;
    int itemClicks = 0;
    list->SetColumnClickHandler([&](int column) { clickedColumns.push_back(column); });
    list->SetClickHandler([&](QPoint) { ++itemClicks; });
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionSize(0) / 2, header->height() / 2));
    EXPECT_EQ(clickedColumns, std::vector<int>{0});
    EXPECT_EQ(itemClicks, 0);  // a heading is not an item click
    // The control never sorts by itself: the order is the owner's to change.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(ListFixture, TextIsAskedOnDemandAndBoundedByTheBuffer) {
    std::string longName(300, 'x');
    Fill({"first.png", longName, "caf\xe9.gif"});  // the last is Latin-1, not valid UTF-8
    list->InsertItem(3, "own text", 0, 0);
    textRequests = 0;

    EXPECT_EQ(list->GetItemText(0, 0), "first.png");
    EXPECT_EQ(textRequests, 1);
    // The control offers kItemTextMax bytes: the longest text that fits is one less.
    EXPECT_EQ(list->GetItemText(1, 0), std::string(kItemTextMax - 1, 'x'));
    char small[6];
    EXPECT_EQ(list->GetItemText(0, 0, small, sizeof small), 5);
    EXPECT_STREQ(small, "first");
    EXPECT_EQ(list->GetItemText(2, 0), "caf\xe9.gif");
    EXPECT_EQ(list->GetItemText(3, 0), "own text");
    EXPECT_EQ(list->GetItemText(4, 0), "");   // no such item
    EXPECT_EQ(list->GetItemText(0, 1), "");   // no such column
    EXPECT_EQ(list->GetItemData(0), reinterpret_cast<LPARAM>(records[0].get()));
    EXPECT_EQ(list->GetItemData(9), 0);

    // What the views show comes through the same handler; a name that is not UTF-8 still shows.
    QApplication::processEvents();
    QAbstractItemModel* model = list->ReportView()->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QString("first.png"));
    QString shown = model->data(model->index(2, 0)).toString();
    EXPECT_TRUE(shown.startsWith("caf"));
    EXPECT_TRUE(shown.endsWith(".gif"));
    EXPECT_EQ(shown.size(), 8);
}

TEST_F(ListFixture, InsertAtPositionsAndDeleteAll) {
    QAbstractItemModelTester tester(list->ReportView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Fill({"b", "d"});
    QApplication::processEvents();
    records.push_back(std::make_unique<Record>(Record{"a"}));
    EXPECT_EQ(list->InsertItem(0, LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(records.back().get())), 0);
    records.push_back(std::make_unique<Record>(Record{"c"}));
    EXPECT_EQ(list->InsertItem(2, LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(records.back().get())), 2);
    records.push_back(std::make_unique<Record>(Record{"e"}));
    EXPECT_EQ(list->InsertItem(99, LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(records.back().get())), 4);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    QApplication::processEvents();
    EXPECT_EQ(list->ReportView()->model()->rowCount(), 5);

    EXPECT_TRUE(list->DeleteAllItems());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->ReportView()->model()->rowCount(), 0);
    EXPECT_EQ(list->HitTest(QPoint(5, 5)), -1);
}

TEST_F(ListFixture, SortItemsUsesTheCallbackAndKeepsTheSelection) {
    QAbstractItemModelTester tester(list->ReportView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Fill({"b.jpg", "_a.jpg", "A.jpg", "9.jpg", "Zed.jpg", "c.jpg"});
    list->ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    ShowAndSettle();
    ASSERT_TRUE(list->SetSelectedItem(4));  // Zed.jpg
    EXPECT_TRUE(list->SortItems(CompareNamesIgnoringCase, 0));
    // Lower-casing comparison: digits, then '_' (0x5F) before letters (0x61..), case ignored.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"9.jpg", "_a.jpg", "A.jpg", "b.jpg", "c.jpg", "Zed.jpg"}));
    EXPECT_EQ(list->GetSelectedItem(), 5);
    EXPECT_EQ(list->GetItemText(list->GetSelectedItem(), 0), "Zed.jpg");
    EXPECT_FALSE(list->SortItems(nullptr, 0));
}

TEST_F(ListFixture, HitTestAndClicksInEveryArrangement) {
    Fill({"one.jpg", "two.jpg", "three.jpg"});
    list->InsertColumn(0, "Image Files", LVCFMT_LEFT, 125);
    ShowAndSettle();
    std::vector<QPoint> clicks;
    list->SetClickHandler([&](QPoint point) { clicks.push_back(point); });

    for (DWORD arrangement : {LVS_REPORT, LVS_LIST, LVS_ICON}) {
        SCOPED_TRACE(arrangement);
        list->ModifyStyle(LVS_TYPEMASK, arrangement);  // header shown in report
        QApplication::processEvents();
        for (int item = 0; item < 3; ++item) {
            QRect rect = list->GetItemRect(item);
            ASSERT_FALSE(rect.isEmpty()) << item;
            EXPECT_EQ(list->HitTest(rect.center()), item);
        }
        // The empty area below and beside the items is no item.
        EXPECT_EQ(list->HitTest(QPoint(390, 290)), -1);
        EXPECT_EQ(list->HitTest(QPoint(-5, 10)), -1);

        // A real click on an item and one on the empty area both reach the handler, with points
        // that hit-test to what was under the mouse.
        clicks.clear();
        QWidget* viewport = list->ActiveView()->viewport();
        QPoint onSecond = viewport->mapFrom(list.get(), list->GetItemRect(1).center());
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onSecond);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(list.get(), QPoint(390, 290)));
        ASSERT_EQ(clicks.size(), 2u);
        EXPECT_EQ(list->HitTest(clicks[0]), 1);
        EXPECT_EQ(list->HitTest(clicks[1]), -1);
        // A double click, as the window system delivers it, is one click.
        clicks.clear();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onSecond);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, onSecond, viewport->mapToGlobal(onSecond), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &doubleClick);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onSecond);
        EXPECT_EQ(clicks.size(), 1u);
        // A press dragged off the items' area is no click.
        clicks.clear();
        QTest::mousePress(viewport, Qt::LeftButton, {}, onSecond);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(-20, -20));
        EXPECT_TRUE(clicks.empty());
    }
    // With the header shown, a point on the header hits no item.
    list->ModifyStyle(LVS_TYPEMASK | LVS_NOCOLUMNHEADER, LVS_REPORT);
    QApplication::processEvents();
    QHeaderView* header = list->ReportView()->header();
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(list->HitTest(header->mapTo(list.get(), QPoint(10, header->height() / 2))), -1);
}

// 100,000 items: inserted one by one, shown in every arrangement, and the text of no more
// items asked than are on screen (a per-item query would ask 100,000 times per layout).
TEST_F(ListFixture, HundredThousandItemsInEveryArrangement) {
    const int kItems = 100000;
    records.reserve(kItems);
    list->InsertColumn(0, "Image Files", LVCFMT_LEFT, 125);
    list->ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_NOCOLUMNHEADER);
    ShowAndSettle();
    for (int i = 0; i < kItems; ++i) {
        records.push_back(std::make_unique<Record>(Record{"IMG_" + std::to_string(100000 + i) + ".jpg"}));
        list->InsertItem(i, LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(records.back().get()));
    }
    EXPECT_EQ(list->GetItemCount(), kItems);
    textRequests = 0;
    for (DWORD arrangement : {LVS_REPORT, LVS_LIST, LVS_ICON, LVS_REPORT}) {
        list->ModifyStyle(LVS_TYPEMASK, arrangement);
        QApplication::processEvents();
        list->repaint();
        EXPECT_EQ(list->ActiveView()->model()->rowCount(), kItems);
        EXPECT_EQ(list->HitTest(list->GetItemRect(0).center()), 0);
    }
    EXPECT_LT(textRequests, 20000);
    EXPECT_EQ(list->GetItemText(kItems - 1, 0), "IMG_199999.jpg");
    EXPECT_TRUE(list->SetSelectedItem(kItems - 1));
    EXPECT_EQ(list->GetSelectedItem(), kItems - 1);
}
