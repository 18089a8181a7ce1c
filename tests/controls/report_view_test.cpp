// The report arrangement against the view it replaced: a single-column QTreeView set up as the
// list control used to set it up (no root decoration, nothing expandable, uniform rows, the
// focus across the row, header clickable but fixed in place). Both show the same items; every
// step below (keys, clicks, drags, the wheel, the header's edge dragged and double-clicked,
// the header hidden, a narrow window) is done to both, and then both must hold the same
// current item, selection, scroll positions and column width, and draw the same pixels with
// and without the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStringListModel>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/focus_frame.h"
#include "platform/framework/list_control.h"
#include "platform/framework/report_list_view.h"

namespace {

// Both sides get this width, the list through InsertColumn and the tree through resizeSection. At
// 125 pixels in a 260 pixel window it leaves empty space right of the column, which several steps
// click into.
constexpr int kColumnWidth = 125;

// Gives 124 names. Rows 0 to 2 start with "b" for the type-ahead steps, row 3 is too long for the
// column, so that eliding and fitting the width matter, and the numbered names from row 4 on make
// the list long enough to scroll. IMG_1050.jpg, for example, is row 54.
std::vector<std::string> ManyNames() {
    std::vector<std::string> names = {"beach.gif", "birds.png", "b.bmp",
                                      "holiday pictures from the seaside in late summer.jpeg"};
    for (int i = 0; i < 120; ++i) names.push_back("IMG_" + std::to_string(1000 + i) + ".jpg");
    return names;
}

// A 16x16 icon with a transparent border, so that its placement shows.
QPixmap Icon() {
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so without this fill the border would be random and
    // the two sides' icons could differ.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The block covers x 2 to 12 and y 3 to 12, which leaves 2 clear pixels at the left and 3 at
    // the right. With the small off-centre spot inside it, a shift by one pixel or a mirrored icon
    // changes the picture.
    painter.fillRect(2, 3, 11, 10, QColor(200, 40, 30));
    painter.fillRect(5, 6, 4, 3, QColor(20, 90, 220));
    return QPixmap::fromImage(image);
}

// A list control filled with `names`, text on demand, in the report arrangement.
struct Filled {
    explicit Filled(const std::vector<std::string>& source) : names(source) {
        images.Create(16, 16);
        images.Add(Icon());
        list.resize(260, 200);
        list.SetImageList(&images, LVSIL_SMALL);
        list.InsertColumn(0, "Image Files", LVCFMT_LEFT, kColumnWidth);
        // The items are inserted with LPSTR_TEXTCALLBACK, so their text comes from here: lParam
        // carries the address of the name, and the handler needs no captured state.
        list.SetDispInfoHandler([](NMLVDISPINFO* info) {
            const auto* name = reinterpret_cast<const std::string*>(info->item.lParam);
            // strncpy writes no terminator when the name fills the space, hence the explicit one
            // after it. With a cchTextMax of 5, "beach.gif" gives "beac" and the terminator goes
            // to index 4. The buffer must have room for at least one character.
            std::strncpy(info->item.pszText, name->c_str(), static_cast<std::size_t>(info->item.cchTextMax - 1));
            info->item.pszText[info->item.cchTextMax - 1] = '\0';
        });
        // The addresses are taken from the member `names`, not from `source`, which may be a
        // temporary of the caller.
        for (std::size_t i = 0; i < names.size(); ++i)
            list.InsertItem(static_cast<int>(i), LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(&names[i]));
        // The view types are values of one field rather than separate flags, so the whole field is
        // cleared before LVS_REPORT is set.
        list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    }
    // The items' lParam values point at these strings, so the vector must not grow, shrink or be
    // reordered while the list holds items. It is declared before `list` and is therefore
    // destroyed after it; the same holds for `images`.
    std::vector<std::string> names;
    CImageList images;
    CListCtrl list;
};

// One side of the comparison: the view, its header, its window and the control whose items it
// shows.
struct Side {
    QAbstractItemView* view;
    QHeaderView* header;
    // The widget to activate and resize. For the list this is the control around the view, while
    // for the tree it is the view itself.
    QWidget* window;
    // Takes true to hide and false to show, since the two sides do this through different calls.
    std::function<void(bool)> hideHeader;
    // For the tree this is the second list, whose model the tree displays, so a change made to
    // `items->list` reaches the tree through that model.
    Filled* items;
};

// Names in reverse byte order.
int Descending(LPARAM first, LPARAM second, LPARAM) {
    // The operands are swapped to reverse the order. For "b.bmp" against "beach.gif" it compares
    // "beach.gif" with "b.bmp", gets a positive result because 'e' is above '.', and so puts
    // "b.bmp" later.
    return reinterpret_cast<const std::string*>(second)->compare(*reinterpret_cast<const std::string*>(first));
}

// Start builds the two sides over separate but equal item sets, and Both then applies a step to
// one after the other and compares. State carries over from step to step, so a test is one long
// session and the order of its steps matters.
class ReportViewTest : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& names) {
        ours = std::make_unique<Filled>(names);
        theirs = std::make_unique<Filled>(names);  // only its model is used, by the tree
        tree = std::make_unique<QTreeView>();
        // setModel does not take ownership: the model still belongs to the `theirs` side, which
        // must outlive the tree.
        tree->setModel(theirs->list.ReportView()->model());
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        tree->setUniformRowHeights(true);
        tree->setAllColumnsShowFocus(true);
        tree->setSortingEnabled(false);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setIconSize(QSize(16, 16));
        tree->setTextElideMode(Qt::ElideRight);
        // QTreeView stretches its last section by default. With a single column that would fill
        // the viewport and override the fixed width.
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionsClickable(true);
        tree->header()->setSectionsMovable(false);
        tree->header()->setSortIndicatorShown(false);
        // This has to come after setModel, because section 0 does not exist until the header has a
        // model with a column.
        tree->header()->resizeSection(0, kColumnWidth);
        new FocusFrame(tree.get());

        ours->list.show();
        tree->resize(ours->list.size());
        tree->move(300, 0);
        tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours->list));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
        QApplication::processEvents();
        ReportListView* report = ours->list.ReportView();
        sides[0] = {report, report->header(), &ours->list, [this](bool hide) {
                        // The style bit is removed in both cases and added back only when hiding,
                        // so the call works whatever the current state is.
                        ours->list.ModifyStyle(LVS_NOCOLUMNHEADER, hide ? LVS_NOCOLUMNHEADER : 0);
                    },
                    ours.get()};
        sides[1] = {tree.get(), tree->header(), tree.get(), [this](bool hide) { tree->setHeaderHidden(hide); },
                    theirs.get()};
        // The pixel comparison needs equal sizes, so the report view has to fill its control just
        // as the tree fills its own window.
        ASSERT_EQ(report->size(), tree->size());
        // Each has had the keys once, as the comparisons give them: a view taking the focus
        // makes its first item current.
        for (const Side& side : sides) Grab(side, true);
    }

    // Does `step` to both sides, then compares them.
    void Both(const char* what, const std::function<void(const Side&)>& step) {
        // A step must take its coordinates from the side it is given, not from values worked out
        // beforehand, as the two views are separate widgets.
        for (const Side& side : sides) {
            step(side);
            // Lets posted layout and update events run, so that the comparison sees the settled
            // state and not one halfway through.
            QApplication::processEvents();
        }
        Compare(what);
    }

    // Besides returning the picture it changes the focus, and Compare ends with the unfocused
    // pass. The next step's keys still arrive, because QTest sends them straight to the view it is
    // given.
    static QImage Grab(const Side& side, bool focused) {
        if (focused) {
            side.window->activateWindow();
            // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
            // function that returns an image.
            EXPECT_TRUE(QTest::qWaitForWindowActive(side.window));
            side.view->setFocus();
        } else {
            side.view->clearFocus();
        }
        QApplication::processEvents();
        // Puts both pictures into one format without alpha, so that pixel() compares nothing but
        // colour.
        return side.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static QList<int> SelectedRows(const Side& side) {
        QList<int> rows;
        // selectedRows() promises no order, and the order can depend on how the selection was
        // made, so the rows are sorted before they are compared.
        for (const QModelIndex& index : side.view->selectionModel()->selectedRows()) rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    void Compare(const char* what) {
        SCOPED_TRACE(what);
        const Side& mine = sides[0];
        const Side& old = sides[1];
        for (bool focused : {true, false}) {
            const QImage a = Grab(mine, focused);
            const QImage b = Grab(old, focused);
            // The loop below reads both images with the coordinates of `a`, so a difference in
            // size has to end the comparison here.
            ASSERT_EQ(a.size(), b.size());
            // The && chain reaches `differing++` just for unequal pixels. The first of them finds
            // 0 and stores its position; later ones merely raise the count.
            int differing = 0;
            QPoint first(-1, -1);
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
            EXPECT_EQ(differing, 0) << (focused ? "focused" : "unfocused") << ", first at " << first.x() << ","
                                    << first.y();
            // Both drew something: the frame, the header and rows give many colours.
            QSet<QRgb> colours;
            // Alternate lines are enough for counting colours. Looking at `a` alone suffices too,
            // as a difference from `b` has already been reported.
            for (int y = 0; y < a.height(); y += 2)
                for (int x = 0; x < a.width(); ++x) colours.insert(a.pixel(x, y));
            // The bound is strict: with the default of 20 at least 21 colours must appear. This
            // keeps two blank pictures from passing as equal.
            EXPECT_GT(colours.size(), expectedColours);
        }
        // Rows are compared, not indexes, because indexes of two different models are unequal even
        // for the same row. With no current item both sides give -1.
        EXPECT_EQ(mine.view->currentIndex().row(), old.view->currentIndex().row());
        EXPECT_EQ(SelectedRows(mine), SelectedRows(old));
        EXPECT_EQ(mine.view->verticalScrollBar()->value(), old.view->verticalScrollBar()->value());
        EXPECT_EQ(mine.view->verticalScrollBar()->maximum(), old.view->verticalScrollBar()->maximum());
        EXPECT_EQ(mine.view->horizontalScrollBar()->value(), old.view->horizontalScrollBar()->value());
        EXPECT_EQ(mine.view->horizontalScrollBar()->maximum(), old.view->horizontalScrollBar()->maximum());
        EXPECT_EQ(mine.header->sectionSize(0), old.header->sectionSize(0));
        EXPECT_EQ(mine.header->isVisible(), old.header->isVisible());
    }

    static QPoint RowCentre(const Side& side, int row) {
        // The point is in viewport coordinates and follows scrolling and the column width, so it
        // must be asked for anew in each step. For a row out of sight it lies outside the
        // viewport.
        return side.view->visualRect(side.view->model()->index(row, 0)).center();
    }

    static void Click(const Side& side, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(side.view->viewport(), Qt::LeftButton, modifiers, at);
    }

    static void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // `button` is the one that caused the event and `buttons` those held after it. A press
        // thus has left in both, a move has none and left, and a release has left and none.
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    static void Drag(QWidget* target, QPoint from, QPoint to) {
        Send(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // Two moves, one at the midpoint, make this a gesture and not a jump: a 60 pixel drag of
        // the header's edge passes through 30.
        Send(target, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Send(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    static void DoubleClick(QWidget* target, QPoint at) {
        Send(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        Send(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Send(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    static void Wheel(const Side& side, int steps) {
        const QPoint at(40, 40);
        // One wheel notch is 120 units, and a negative angle scrolls down. So 2 steps send -240
        // and move down, while -1 sends +120 and moves up.
        QWheelEvent wheel(at, side.view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(side.view->viewport(), &wheel);
    }

    // The header's right edge, where it is grabbed to resize the column.
    static QPoint ColumnEdge(const Side& side) {
        // The last pixel inside the section: at position 0 with width 125 this is x 124. The
        // viewport position takes sideways scrolling into account.
        return QPoint(side.header->sectionViewportPosition(0) + side.header->sectionSize(0) - 1, side.header->height() / 2);
    }

    // Type-ahead adds keys typed within the input interval: every typing step starts afresh.
    static void TypeAfresh(const Side& side, const char* keys) {
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(side.view, keys);
    }

    std::unique_ptr<Filled> ours;
    std::unique_ptr<Filled> theirs;
    // Declared after `theirs`, so it is destroyed first, while the model it shows still exists.
    std::unique_ptr<QTreeView> tree;
    // Plain pointers into the three objects above, filled by Start and not usable before it.
    Side sides[2];
    // A test whose picture is plainer lowers this after Start and before its first comparison.
    int expectedColours = 20;
};

}  // namespace

TEST_F(ReportViewTest, KeysMouseAndHeaderDoAndDrawWhatTheTreeViewDid) {
    Start(ManyNames());
    // The empty step compares the starting state, so that a later failure can be put down to its
    // own step.
    Both("shown, nothing selected", [](const Side&) {});
    Both("Down from the first item", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Down); });
    Both("click on the third item", [](const Side& s) { Click(s, RowCentre(s, 2)); });
    Both("Down twice", [](const Side& s) {
        QTest::keyClick(s.view, Qt::Key_Down);
        QTest::keyClick(s.view, Qt::Key_Down);
    });
    Both("Shift+Down twice", [](const Side& s) {
        QTest::keyClick(s.view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(s.view, Qt::Key_Down, Qt::ShiftModifier);
    });
    Both("Page Down", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_PageDown); });
    Both("Page Down again", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_PageDown); });
    Both("Up", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Up); });
    Both("End", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_End); });
    Both("Down at the end", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Down); });
    Both("Page Up", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_PageUp); });
    Both("Shift+Page Up", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_PageUp, Qt::ShiftModifier); });
    Both("Home", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Home); });
    Both("Up at the top", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Up); });
    Both("Ctrl+click on the fifth item", [](const Side& s) { Click(s, RowCentre(s, 4), Qt::ControlModifier); });
    Both("Shift+click on the ninth", [](const Side& s) { Click(s, RowCentre(s, 8), Qt::ShiftModifier); });
    Both("wheel down", [](const Side& s) { Wheel(s, 2); });
    Both("wheel up one", [](const Side& s) { Wheel(s, -1); });
    Both("typing a name", [](const Side& s) { TypeAfresh(s, "IMG_1050"); });
    Both("typing b", [](const Side& s) { TypeAfresh(s, "b"); });
    // Repeating one letter moves on from match to match instead of looking for a name that starts
    // with "bbb".
    Both("typing b twice steps through the b names", [](const Side& s) { TypeAfresh(s, "bbb"); });
    Both("typing what nothing starts with", [](const Side& s) { TypeAfresh(s, "zz"); });
    Both("drag from the second item to the fifth",
         [](const Side& s) { Drag(s.view->viewport(), RowCentre(s, 1), RowCentre(s, 4)); });
    // The column's centre is near x 62, so adding 110 gives about 172: past the edge at 125, yet
    // inside the 260 pixel window.
    Both("drag from an item to the right of the column",
         [](const Side& s) { Drag(s.view->viewport(), RowCentre(s, 2), RowCentre(s, 6) + QPoint(110, 0)); });
    Both("double click on an item", [](const Side& s) { DoubleClick(s.view->viewport(), RowCentre(s, 3)); });
    Both("click right of the column", [](const Side& s) { Click(s, RowCentre(s, 5) + QPoint(110, 0)); });
    Both("double click right of the column",
         [](const Side& s) { DoubleClick(s.view->viewport(), RowCentre(s, 5) + QPoint(110, 0)); });
    Both("click on the heading", [](const Side& s) {
        // x 20 is well inside the section, away from its right edge, where a press would start a
        // resize.
        QTest::mouseClick(s.header->viewport(), Qt::LeftButton, {}, QPoint(20, s.header->height() / 2));
    });
    // Both end points are worked out before the drag begins, so the changing width does not move
    // the target. This drag asks for 60 pixels more, from 125 to 185, and the next for 100 fewer,
    // to 85.
    Both("the header's edge dragged wider", [](const Side& s) {
        Drag(s.header->viewport(), ColumnEdge(s), ColumnEdge(s) + QPoint(60, 0));
    });
    Both("the header's edge dragged narrower", [](const Side& s) {
        Drag(s.header->viewport(), ColumnEdge(s), ColumnEdge(s) - QPoint(100, 0));
    });
    // The sideways steps that follow start from the width set here.
    Both("the header's edge double-clicked: as wide as the longest name",
         [](const Side& s) { DoubleClick(s.header->viewport(), ColumnEdge(s)); });
    Both("Right scrolls sideways", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Right); });
    Both("Right again", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Right); });
    Both("Left", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Left); });
    Both("Page Down while scrolled sideways", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_PageDown); });
    Both("header hidden", [](const Side& s) { s.hideHeader(true); });
    Both("Home without a header", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Home); });
    Both("header shown again", [](const Side& s) { s.hideHeader(false); });
    Both("narrower window", [](const Side& s) { s.window->resize(110, 170); });
    Both("End in the narrow window", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_End); });
    Both("wider window", [](const Side& s) { s.window->resize(420, 260); });
    Both("Ctrl+A", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_A, Qt::ControlModifier); });
    Both("a press on an item scrolled out of sight", [](const Side& s) { Click(s, RowCentre(s, 1)); });
    // Row 120 of 0 to 123 is close to the end, where the End key left the view.
    Both("click on an item after select all", [](const Side& s) { Click(s, RowCentre(s, 120)); });
    Both("sorted the other way round, the selection kept",
         [](const Side& s) { s.items->list.SortItems(Descending, 0); });
    // Clearing the list leaves `names` untouched, so the new items can point at its first three
    // strings again.
    Both("emptied and filled with three", [](const Side& s) {
        s.items->list.DeleteAllItems();
        for (int i = 0; i < 3; ++i)
            s.items->list.InsertItem(i, LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(&s.items->names[i]));
    });
    Both("Down in the new items", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Down); });
}

TEST_F(ReportViewTest, AFewItemsLeaveEmptyRowsBelowThatHitNothing) {
    Start({"one.jpg", "two.png", "three.gif"});
    Both("three items", [](const Side&) {});
    Both("click on the second", [](const Side& s) { Click(s, RowCentre(s, 1)); });
    // Relies on the three rows ending above y 150 in the 200 pixel high window.
    Both("click below the items", [](const Side& s) { Click(s, QPoint(30, 150)); });
    Both("Down from nothing selected", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_Down); });
    Both("Page Down in a short list", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_PageDown); });
    Both("Page Up in a short list", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_PageUp); });
    Both("double click below the items", [](const Side& s) { DoubleClick(s.view->viewport(), QPoint(30, 150)); });
    Both("drag from below the items up onto the first",
         [](const Side& s) { Drag(s.view->viewport(), QPoint(30, 150), RowCentre(s, 0)); });
    Both("header hidden", [](const Side& s) { s.hideHeader(true); });
    Both("Shift+End", [](const Side& s) { QTest::keyClick(s.view, Qt::Key_End, Qt::ShiftModifier); });
}

TEST_F(ReportViewTest, AnEmptyListShowsItsHeaderAndNothingElse) {
    Start({});
    // Set before the first comparison, since the default of 20 is meant for lists with rows. The
    // check now asks for at least two colours.
    expectedColours = 1;  // the frame on the background, with or without the header
    Both("empty", [](const Side&) {});
    Both("keys on an empty list", [](const Side& s) {
        QTest::keyClick(s.view, Qt::Key_Down);
        QTest::keyClick(s.view, Qt::Key_End);
        QTest::keyClicks(s.view, "a");
    });
    Both("header hidden", [](const Side& s) { s.hideHeader(true); });
}

// The view lays its rows out left to right only: under a mirrored application its column and
// header stay at the left edge, where the rows are hit.
TEST(ReportListViewDirection, StaysLeftToRightUnderAMirroredApplication) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The direction belongs to the whole application, so it is put back by a destructor, which
    // also runs when an ASSERT leaves the test early. Being declared first, it acts after the view
    // is gone.
    struct Restore {
        ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    QStringListModel model(QStringList{"a.png", "b.png", "c.png"});
    ReportListView view;
    view.setModel(&model);
    // A stretched section would reach x 190 as well, and the last check could not tell the column
    // from empty space.
    view.header()->setStretchLastSection(false);
    view.header()->resizeSection(0, 60);
    view.resize(200, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(view.header()->sectionViewportPosition(0), 0);
    // Both probes use the height of row 1, so x alone decides. The 60 pixel column holds x 5 but
    // not 190; were it mirrored to the right edge of the 200 pixel view, the two results would be
    // swapped.
    const int y = view.visualRect(model.index(1, 0)).center().y();
    EXPECT_EQ(view.indexAt(QPoint(5, y)), model.index(1, 0));
    EXPECT_FALSE(view.indexAt(QPoint(190, y)).isValid());
}
