// What a screen reader is told about the report arrangement: a list with one item per row
// (text, place on screen, selected and focused state), events as the current row and the
// selection move, and item interfaces that go when their rows go (run under ASan, a stale one
// would be a use after free).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QStringListModel>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/list_control.h"
#include "platform/framework/report_list_accessible.h"
#include "platform/framework/report_list_view.h"

namespace {

// One accessibility event as assistive technology would get it.
struct Heard {
    QAccessible::Event type;
    QObject* object;
    int child;
    QString childName;
};

std::vector<Heard>* g_heard = nullptr;

void Listen(QAccessibleEvent* event) {
    if (!g_heard) return;
    QString name;
    if (event->child() >= 0)
        if (QAccessibleInterface* iface = event->accessibleInterface()) name = iface->text(QAccessible::Name);
    g_heard->push_back({event->type(), event->object(), event->child(), name});
}

// Events about the view's rows, in order.
std::vector<Heard> AboutRows(const std::vector<Heard>& heard, QObject* view) {
    std::vector<Heard> rows;
    for (const Heard& event : heard)
        if (event.object == view && (event.child >= 0 || event.type == QAccessible::SelectionWithin)) rows.push_back(event);
    return rows;
}

class AccessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        list = std::make_unique<CListCtrl>();
        list->resize(300, 200);
        list->SetDispInfoHandler([](NMLVDISPINFO* info) {
            const auto* name = reinterpret_cast<const std::string*>(info->item.lParam);
            std::strncpy(info->item.pszText, name->c_str(), static_cast<std::size_t>(info->item.cchTextMax - 1));
            info->item.pszText[info->item.cchTextMax - 1] = '\0';
        });
        list->InsertColumn(0, "Image Files", LVCFMT_LEFT, 150);
        list->ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    }

    void TearDown() override {
        SetReportListListener(nullptr);
        g_heard = nullptr;
    }

    // Appends the names (kept here: the control asks for text on demand) and publishes them.
    void Fill(const std::vector<std::string>& source) {
        for (const std::string& name : source) {
            names.push_back(std::make_unique<std::string>(name));
            list->InsertItem(list->GetItemCount(), LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(names.back().get()));
        }
        QApplication::processEvents();
    }

    static std::vector<std::string> Numbered(const std::string& prefix, int count) {
        std::vector<std::string> result;
        for (int i = 0; i < count; ++i) result.push_back(prefix + std::to_string(1000 + i) + ".jpg");
        return result;
    }

    void ShowFocused() {
        list->show();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        View()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return View()->hasFocus(); }, 2000));
    }

    // No screen reader here, and Qt hands events to its update handler only while one is
    // attached: the test listens in place of the platform's bridge.
    void StartListening() {
        g_heard = &heard;
        SetReportListListener(Listen);
    }

    ReportListView* View() const { return list->ReportView(); }
    QAccessibleInterface* Interface() const { return QAccessible::queryAccessibleInterface(View()); }

    std::unique_ptr<CListCtrl> list;
    std::vector<std::unique_ptr<std::string>> names;
    std::vector<Heard> heard;
};

TEST_F(AccessFixture, AListWithAnItemPerRow) {
    Fill({"beach.gif", "birds.png", "b.bmp", "holiday pictures from the seaside in late summer.jpeg"});
    ShowFocused();
    QAccessibleInterface* iface = Interface();
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->object(), View());
    ASSERT_FALSE(View()->isHeaderHidden());
    EXPECT_EQ(iface->text(QAccessible::Name), "Image Files");  // unnamed: its heading
    EXPECT_TRUE(iface->state().multiSelectable);
    ASSERT_EQ(iface->childCount(), 4);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        QAccessibleInterface* item = iface->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isValid());
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), *names[static_cast<std::size_t>(row)]);
        EXPECT_EQ(item->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(item), row);
        EXPECT_EQ(iface->child(row), item);  // the same interface each time
        const QModelIndex index = View()->model()->index(row, 0);
        const QRect expected = View()->visualRect(index).translated(View()->viewport()->mapToGlobal(QPoint(0, 0)));
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(item->rect(), expected);
        EXPECT_EQ(iface->childAt(expected.center().x(), expected.center().y()), item);
    }
    EXPECT_EQ(iface->child(4), nullptr);
    EXPECT_EQ(iface->child(-1), nullptr);

    // The rows are below the header, one row height apart.
    EXPECT_EQ(iface->child(1)->rect().top() - iface->child(0)->rect().top(), iface->child(0)->rect().height());
    EXPECT_GE(iface->child(0)->rect().top(), View()->header()->mapToGlobal(QPoint(0, View()->header()->height())).y());

    View()->setHeaderHidden(true);
    EXPECT_EQ(iface->text(QAccessible::Name), "");
    View()->setAccessibleName("Pictures");
    EXPECT_EQ(iface->text(QAccessible::Name), "Pictures");
}

TEST_F(AccessFixture, StatesFollowSelectionAndCurrentRow) {
    Fill(Numbered("IMG_", 60));
    ShowFocused();
    QAccessibleInterface* iface = Interface();
    ASSERT_EQ(iface->childCount(), 60);

    View()->setCurrentIndex(View()->model()->index(2, 0));  // current and selected
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const QAccessible::State state = iface->child(row)->state();
        EXPECT_TRUE(state.selectable);
        EXPECT_TRUE(state.focusable);
        EXPECT_EQ(bool(state.selected), row == 2 || row == 3);
        EXPECT_EQ(bool(state.focused), row == 3);
        EXPECT_FALSE(state.offscreen);
    }
    EXPECT_TRUE(iface->child(59)->state().offscreen);  // below the window
    EXPECT_EQ(iface->focusChild(), iface->child(3));

    QTest::keyClick(View(), Qt::Key_End);
    EXPECT_TRUE(iface->child(59)->state().selected);
    EXPECT_TRUE(iface->child(59)->state().focused);
    EXPECT_FALSE(iface->child(59)->state().offscreen);
    EXPECT_FALSE(iface->child(3)->state().selected);
    EXPECT_FALSE(iface->child(3)->state().focused);

    // Without the keyboard focus no item is focused.
    View()->clearFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View()->hasFocus(); }, 2000));
    EXPECT_FALSE(iface->child(59)->state().focused);
    EXPECT_TRUE(iface->child(59)->state().selected);
}

TEST_F(AccessFixture, ItemsGoWithTheirRowsThroughRefillSortAndEmptying) {
    Fill(Numbered("IMG_", 100));
    ShowFocused();
    QAccessibleInterface* iface = Interface();
    const QAccessible::Id viewId = QAccessible::uniqueId(iface);
    const QAccessible::Id first = QAccessible::uniqueId(iface->child(0));
    const QAccessible::Id fifth = QAccessible::uniqueId(iface->child(5));
    const QAccessible::Id last = QAccessible::uniqueId(iface->child(99));

    // One inserted at the top: the items made so far keep their files, one row further down.
    names.push_back(std::make_unique<std::string>("aaa.png"));
    list->InsertItem(0, LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(names.back().get()));
    ASSERT_EQ(iface->childCount(), 101);
    ASSERT_NE(QAccessible::accessibleInterface(fifth), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(fifth)->text(QAccessible::Name), "IMG_1005.jpg");
    EXPECT_EQ(iface->indexOfChild(QAccessible::accessibleInterface(fifth)), 6);
    EXPECT_EQ(iface->child(6), QAccessible::accessibleInterface(fifth));
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "aaa.png");
    EXPECT_EQ(QAccessible::accessibleInterface(last)->text(QAccessible::Name), "IMG_1099.jpg");

    // Sorted: every row may hold another file, so the items made so far are gone.
    list->SortItems(
        [](LPARAM a, LPARAM b, LPARAM) {
            return -reinterpret_cast<const std::string*>(a)->compare(*reinterpret_cast<const std::string*>(b));
        },
        0);
    EXPECT_EQ(QAccessible::accessibleInterface(first), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(fifth), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(last), nullptr);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "aaa.png");
    EXPECT_EQ(iface->child(1)->text(QAccessible::Name), "IMG_1099.jpg");

    // Emptied and refilled: nothing of the old items is left, the new ones show the new files.
    const QAccessible::Id sorted = QAccessible::uniqueId(iface->child(1));
    list->DeleteAllItems();
    QApplication::processEvents();
    EXPECT_EQ(QAccessible::accessibleInterface(sorted), nullptr);
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_EQ(iface->child(0), nullptr);
    EXPECT_EQ(iface->focusChild() == nullptr || iface->focusChild()->role() != QAccessible::ListItem, true);
    Fill(Numbered("DSC_", 3));
    ASSERT_EQ(iface->childCount(), 3);
    EXPECT_EQ(iface->child(2)->text(QAccessible::Name), "DSC_1002.jpg");
    const QAccessible::Id refilled = QAccessible::uniqueId(iface->child(2));

    // The control gone: the list and its items go with it.
    list.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(viewId), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(refilled), nullptr);
}

TEST_F(AccessFixture, RowsRemovedFromAModel) {
    // The control only empties or appends; a model that removes rows must renumber too.
    QStringListModel model(QStringList{"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});
    auto view = std::make_unique<ReportListView>();
    view->setModel(&model);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view.get());
    const QAccessible::Id b = QAccessible::uniqueId(iface->child(1));
    const QAccessible::Id c = QAccessible::uniqueId(iface->child(2));
    const QAccessible::Id d = QAccessible::uniqueId(iface->child(3));
    const QAccessible::Id f = QAccessible::uniqueId(iface->child(5));
    ASSERT_TRUE(model.removeRows(2, 2));
    EXPECT_EQ(QAccessible::accessibleInterface(c), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(d), nullptr);
    ASSERT_NE(QAccessible::accessibleInterface(f), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(f)->text(QAccessible::Name), "f.png");
    EXPECT_EQ(iface->indexOfChild(QAccessible::accessibleInterface(f)), 3);
    EXPECT_EQ(iface->child(3), QAccessible::accessibleInterface(f));
    EXPECT_EQ(iface->child(1), QAccessible::accessibleInterface(b));
    ASSERT_EQ(iface->childCount(), 4);
    EXPECT_EQ(iface->child(2)->text(QAccessible::Name), "e.png");

    // Another model: nothing of the first one's items is kept.
    QStringListModel other(QStringList{"z.png"});
    view->setModel(&other);
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "z.png");
    EXPECT_EQ(QAccessible::accessibleInterface(b), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(f), nullptr);
}

TEST_F(AccessFixture, FocusAndSelectionEventsAsTheCurrentRowMoves) {
    Fill(Numbered("IMG_", 60));
    ShowFocused();
    View()->setCurrentIndex(View()->model()->index(0, 0));

    ASSERT_FALSE(QAccessible::isActive());
    QTest::keyClick(View(), Qt::Key_Down);  // row 0 -> 1, before anyone listens
    StartListening();
    QTest::keyClick(View(), Qt::Key_Down);  // row 1 -> 2
    std::vector<Heard> rows = AboutRows(heard, View());
    bool focused = false;
    for (const Heard& event : rows) {
        if (event.type == QAccessible::Focus) {
            EXPECT_EQ(event.child, 2);
            EXPECT_EQ(event.childName, "IMG_1002.jpg");
            focused = true;
        }
    }
    EXPECT_TRUE(focused);
    auto has = [&](QAccessible::Event type, int child) {
        for (const Heard& event : rows)
            if (event.type == type && event.child == child) return true;
        return false;
    };
    EXPECT_TRUE(has(QAccessible::SelectionRemove, 1));
    EXPECT_TRUE(has(QAccessible::SelectionAdd, 2));

    heard.clear();
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
    rows = AboutRows(heard, View());
    EXPECT_TRUE(has(QAccessible::Focus, 3));
    EXPECT_TRUE(has(QAccessible::SelectionAdd, 3));
    EXPECT_FALSE(has(QAccessible::SelectionRemove, 2));

    // Select All: one event for the whole list, not sixty.
    heard.clear();
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    rows = AboutRows(heard, View());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, QAccessible::SelectionWithin);
}

}  // namespace
