// The keys that step through the listed files from the image pane, the keys that scroll a
// large picture there, and Enter in the file list, in the real frame.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QTest>

#include "picture/image.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "panes_fixture.h"

namespace {

// The tests send keys to the image pane or the file list and then compare three things: what the
// spy recorded as broadcast, which item is selected, and which picture is shown. Picture widths
// serve as identities, so StartWith must run before anything else. Being declared last, the
// browser is destroyed before the folder.
class KeysTest : public ::testing::Test {
protected:
    // Writes a picture per name, each a width of its own (10, 11, ...), and starts the browser
    // with their folder listed.
    void StartWith(const std::vector<std::string>& names) {
        int width = 10;
        for (const std::string& name : names) {
            // Three names get the widths 10, 11 and 12, so the width shown tells which file was
            // opened.
            widthOf[name] = width;
            WritePicture(folder / name, Gradient(width++, 6));
        }
        // The pictures are written before the browser starts, so the listing finds them all.
        browser = std::make_unique<Browser>(Options{}, RamDiskAt(folder.path()));
        ASSERT_TRUE(browser->started());
        SelectFolder(*browser, folder.path());
        // Whatever selecting the folder broadcast is dropped here, so tests count from zero and an
        // empty record means that no key sent anything.
        browser->spy().paths.clear();
        browser->spy().senders.clear();
    }

    void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, key, modifiers);
        // The events that the key set off are worked through before the caller looks at the
        // outcome.
        browser->Settle();
    }

    int Selected() const { return browser->list()->GetListCtrl().GetSelectedItem(); }
    // The width of the picture the image pane shows, or 0 when it is empty.
    int ShownWidth() const {
        // The image is looked at after the wait, so that a picture still being read is not missed.
        WaitForPictures();
        return browser->image()->GetImage() ? browser->image()->GetImage()->GetWidth() : 0;
    }

    TempFolder folder;
    // Filled by StartWith. Looking up a name that it did not write gives 0, the same as an empty
    // pane.
    std::map<std::string, int> widthOf;
    std::unique_ptr<Browser> browser;
};

// Used in failure messages, where "PgDown" says more than a key number.
std::string KeyName(Qt::Key key) { return QKeySequence(key).toString().toStdString(); }

struct Step {
    Qt::Key key;
    int item;  // the item then shown and selected; -1: nothing is sent and nothing changes
};

TEST_F(KeysTest, ImagePaneKeysStepThroughTheListAndStopAtTheEnds) {
    StartWith({"a.png", "b.bmp", "c.png", "d.bmp"});
    // The names are taken from the list as it shows them, since the order before any sorting is
    // not something this test fixes.
    const std::vector<std::string> names = ListedNames(browser->list());
    ASSERT_EQ(names.size(), 4u);
    // The steps build on each other. With nothing selected the first Space goes to item 0, and
    // further steps lead to 3, the last. There Space and PageDown do nothing, and Backspace and
    // PageUp lead back to 0, where they in turn do nothing. End and Home then jump straight
    // across.
    const Step steps[] = {
        {Qt::Key_Space, 0},     {Qt::Key_Space, 1},    {Qt::Key_PageDown, 2}, {Qt::Key_Space, 3},
        {Qt::Key_Space, -1},    {Qt::Key_PageDown, -1}, {Qt::Key_Backspace, 2}, {Qt::Key_PageUp, 1},
        {Qt::Key_Backspace, 0}, {Qt::Key_Backspace, -1}, {Qt::Key_PageUp, -1},   {Qt::Key_End, 3},
        {Qt::Key_Home, 0},
    };
    CImageView* pane = browser->image();
    // Holds the last item reached, so that a step marked -1 can be checked for leaving the
    // selection where it was.
    int expectedSelection = -1;
    for (const Step& step : steps) {
        // The count and the width are taken before the key, as a step at either end is judged by
        // the absence of change.
        const std::size_t sentBefore = browser->spy().paths.size();
        const int widthBefore = ShownWidth();
        Press(pane, step.key);
        const std::string what = KeyName(step.key) + " towards " + std::to_string(step.item);
        if (step.item < 0) {
            // The count would also reveal a key at the end that sent the same file once more,
            // which the width alone could not.
            EXPECT_EQ(browser->spy().paths.size(), sentBefore) << what;
            EXPECT_EQ(ShownWidth(), widthBefore) << what;
        } else {
            // Exactly one broadcast per step. The assertion also guards the calls to back() below,
            // which need a record that is not empty.
            ASSERT_EQ(browser->spy().paths.size(), sentBefore + 1) << what;
            // The broadcast of a click on that item: the list sends its folder and the name.
            EXPECT_EQ(browser->spy().paths.back(), folder / names[step.item]) << what;
            EXPECT_EQ(browser->spy().senders.back(), browser->list()) << what;
            EXPECT_EQ(ShownWidth(), widthOf[names[step.item]]) << what;
            expectedSelection = step.item;
        }
        EXPECT_EQ(Selected(), expectedSelection) << what;
        EXPECT_EQ(browser->list()->GetFolder(), folder.path() + "/") << what;
    }
}

TEST_F(KeysTest, AfterSortingTheStepsFollowTheNewOrder) {
    StartWith({"b.png", "C.png", "a.png"});
    // The header click sorts by name without regard to case: in plain byte order C.png would come
    // first, before a.png.
    ClickHeader(browser->list());
    ASSERT_EQ(ListedNames(browser->list()), (std::vector<std::string>{"a.png", "b.png", "C.png"}));
    CImageView* pane = browser->image();
    // By position the keys go to 2, 1, 0 and 1 of the sorted list, which is why the selection ends
    // on item 1.
    Press(pane, Qt::Key_End);
    EXPECT_EQ(browser->spy().paths.back(), folder / "C.png");
    Press(pane, Qt::Key_PageUp);
    EXPECT_EQ(browser->spy().paths.back(), folder / "b.png");
    Press(pane, Qt::Key_Home);
    EXPECT_EQ(browser->spy().paths.back(), folder / "a.png");
    Press(pane, Qt::Key_PageDown);
    EXPECT_EQ(browser->spy().paths.back(), folder / "b.png");
    EXPECT_EQ(Selected(), 1);
}

TEST_F(KeysTest, StepsStartFromTheItemClicked) {
    StartWith({"a.png", "b.png", "c.png"});
    const std::vector<std::string> names = ListedNames(browser->list());
    // The click selects item 1 and sends it, so Space must go on to item 2. Steps that kept a
    // position of their own would start at item 0.
    ClickList(browser->list(), ItemCentre(browser->list(), 1));
    ASSERT_EQ(browser->spy().paths.back(), folder / names[1]);
    Press(browser->image(), Qt::Key_Space);
    EXPECT_EQ(browser->spy().paths.back(), folder / names[2]);
}

TEST_F(KeysTest, WithAnEmptyListTheStepKeysDoNothing) {
    StartWith({});
    const std::string picture = folder / "elsewhere.bmp";
    // Written after the empty folder was listed, so the list stays empty although the folder now
    // has a picture.
    WritePicture(picture, Gradient(9, 9));
    // Loaded into the pane directly, without the list, so the keys have a picture that they could
    // wrongly drop.
    browser->image()->LoadImageFile(picture.c_str());
    ASSERT_EQ(ShownWidth(), 9);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End})
        Press(browser->image(), key);
    EXPECT_TRUE(browser->spy().paths.empty());
    EXPECT_EQ(ShownWidth(), 9);
}

TEST_F(KeysTest, StepsScrollTheListToTheItem) {
    std::vector<std::string> names;
    // Counting from 1000 gives every name four digits, p1000.bmp to p1119.bmp, so their order as
    // text is also their order as numbers.
    for (int i = 0; i < 120; ++i) names.push_back(std::string("p").append(std::to_string(1000 + i)).append(".bmp"));
    StartWith(names);
    CListCtrl& control = browser->list()->GetListCtrl();
    QWidget* viewport = control.ActiveView()->viewport();
    // Without this check the test would pass in a window tall enough to show all 120 items, with
    // no scrolling at all.
    ASSERT_FALSE(viewport->rect().contains(control.ActiveView()->visualRect(control.ActiveView()->model()->index(119, 0))))
        << "the last item must start out of view";
    Press(browser->image(), Qt::Key_End);
    EXPECT_EQ(Selected(), 119);
    // The rectangle is asked for after the key, because it is relative to the viewport and moves
    // as the list scrolls.
    const QRect last = control.ActiveView()->visualRect(control.ActiveView()->model()->index(119, 0));
    EXPECT_TRUE(viewport->rect().contains(last)) << "the last item is shown whole";
    Press(browser->image(), Qt::Key_Home);
    const QRect first = control.ActiveView()->visualRect(control.ActiveView()->model()->index(0, 0));
    EXPECT_TRUE(viewport->rect().contains(first));
}

TEST_F(KeysTest, ArrowKeysScrollALargePictureByALineAndControlKeysGoToItsCorners) {
    StartWith({});
    CImageView* pane = browser->image();
    RECT client;
    pane->GetClientRect(&client);
    // Three times the client area in both directions, so both axes can scroll with ample room for
    // the line steps below.
    const QImage picture = Gradient(client.right * 3, client.bottom * 3);
    const std::string path = folder / "large.bmp";
    WritePicture(path, picture);
    pane->LoadImageFile(path.c_str());
    ASSERT_TRUE(WaitForPictures());
    ASSERT_NE(pane->GetImage(), nullptr);
    pane->grab();  // the first paint gives the scroll range
    browser->Settle();
    const SIZE line = pane->GetLineSize();
    // A line of one pixel could not be told from a scroll by a single pixel.
    ASSERT_GT(line.cx, 1);
    ASSERT_GT(line.cy, 1);
    // Measured again because scroll bars, once shown, take room from the client area. If a width
    // of 300 shrinks to 284, a picture 900 wide scrolls to 616 and not to 600.
    pane->GetClientRect(&client);
    const POINT far{picture.width() - client.right, picture.height() - client.bottom};

    struct Move {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        POINT position;
    };
    // Each position follows from the one before: two Downs and one Up leave one line down. At an
    // edge the position stays, as with the second Left at x = 0.
    const Move moves[] = {
        {Qt::Key_Down, Qt::NoModifier, {0, line.cy}},
        {Qt::Key_Right, Qt::NoModifier, {line.cx, line.cy}},
        {Qt::Key_Down, Qt::NoModifier, {line.cx, 2 * line.cy}},
        {Qt::Key_Up, Qt::NoModifier, {line.cx, line.cy}},
        {Qt::Key_Left, Qt::NoModifier, {0, line.cy}},
        {Qt::Key_Left, Qt::NoModifier, {0, line.cy}},  // already at the left edge
        {Qt::Key_End, Qt::ControlModifier, far},
        {Qt::Key_Down, Qt::NoModifier, far},  // already at the bottom
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
    };
    for (const Move& move : moves) {
        Press(pane, move.key, move.modifiers);
        const POINT at = pane->GetScrollPosition();
        EXPECT_EQ(at.x, move.position.x) << KeyName(move.key);
        EXPECT_EQ(at.y, move.position.y) << KeyName(move.key);
        // What the pane shows at its top-left corner is the picture's pixel there.
        const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The position alone could be right while the painting lags behind, so the pixel in the
        // corner is compared as well.
        EXPECT_EQ(shown.pixel(0, 0), picture.pixel(at.x, at.y)) << KeyName(move.key);
    }
    EXPECT_TRUE(browser->spy().paths.empty()) << "scrolling sends nothing";
}

TEST_F(KeysTest, ArrowKeysLeaveAPictureThatFits) {
    StartWith({"small.bmp"});
    // Space shows the one listed file, 10 by 6 pixels, which leaves nothing to scroll.
    Press(browser->image(), Qt::Key_Space);
    ASSERT_EQ(ShownWidth(), widthOf["small.bmp"]);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right}) Press(browser->image(), key);
    EXPECT_EQ(browser->image()->GetScrollPosition().x, 0);
    EXPECT_EQ(browser->image()->GetScrollPosition().y, 0);
}

TEST_F(KeysTest, EnterInTheListShowsTheSelectedFileAsAClickWould) {
    StartWith({"a.png", "b.png", "c.png"});
    const std::vector<std::string> names = ListedNames(browser->list());
    QAbstractItemView* items = browser->list()->GetListCtrl().ActiveView();
    items->setFocus();
    // Enter with no selection must not fall back to the first file.
    Press(items, Qt::Key_Return);  // nothing selected: nothing to show
    EXPECT_TRUE(browser->spy().paths.empty());
    Press(items, Qt::Key_Down);
    Press(items, Qt::Key_Down);
    EXPECT_TRUE(browser->spy().paths.empty()) << "moving the selection shows nothing";
    // The item is read back rather than assumed, since the first Down may select an item or merely
    // move the focus. The test needs just some selected item.
    const int selected = Selected();
    ASSERT_GE(selected, 0);
    Press(items, Qt::Key_Return);
    ASSERT_EQ(browser->spy().paths.size(), 1u);
    EXPECT_EQ(browser->spy().paths.back(), folder / names[selected]);
    EXPECT_EQ(browser->spy().senders.back(), browser->list());
    EXPECT_EQ(ShownWidth(), widthOf[names[selected]]);
    // The same file is sent a second time: Enter does not check whether the file is already shown.
    Press(items, Qt::Key_Enter);  // the keypad's Enter too
    EXPECT_EQ(browser->spy().paths.size(), 2u);
}

}  // namespace

namespace {

// Home and End in the list select the first and the last file, in every arrangement, also one
// out of sight, from every start: no item in the focus frame, the frame already on that item
// but the item not selected (where a list taking the focus from the keyboard puts it), another
// item selected. Enter then shows the file selected.
TEST_F(KeysTest, HomeAndEndInTheListMoveTheSelection) {
    std::vector<std::string> files;
    // 80 names with three digits each, p100.png to p179.png, enough to put the far end out of
    // sight.
    for (int i = 0; i < 80; ++i) files.push_back(std::string("p").append(std::to_string(100 + i)).append(".png"));
    StartWith(files);
    const std::vector<std::string> names = ListedNames(browser->list());
    const int last = static_cast<int>(names.size()) - 1;
    for (const DWORD arrangement : {DWORD(LVS_REPORT), DWORD(LVS_LIST), DWORD(LVS_ICON)}) {
        SCOPED_TRACE("arrangement " + std::to_string(arrangement));
        browser->list()->ModifyStyle(LVS_TYPEMASK, arrangement);
        browser->Settle();
        // Fetched anew for each arrangement, together with the selection model, because a change
        // of style may make another view the active one.
        QAbstractItemView* items = browser->list()->GetListCtrl().ActiveView();
        items->setFocus();
        browser->Settle();
        QItemSelectionModel* selection = items->selectionModel();
        // Checks one move in two parts: the key alone must change the selection and send nothing,
        // then Enter must send that very file once. The record is cleared first, so each call
        // stands by itself.
        auto pressAndShow = [&](Qt::Key key, int item) {
            SCOPED_TRACE(KeyName(key) + " towards " + std::to_string(item));
            browser->spy().paths.clear();
            Press(items, key);
            EXPECT_TRUE(browser->spy().paths.empty()) << "moving the selection shows nothing";
            EXPECT_EQ(Selected(), item);
            // Reaching the new item is not enough: the item selected before must have been let go.
            EXPECT_EQ(selection->selectedRows().size(), 1);
            // The focus frame is on the item selected, and the item is in sight.
            EXPECT_EQ(items->currentIndex().row(), item);
            // Some overlap with the viewport suffices here, as this test asks for the item to be
            // in sight, not to be shown whole.
            EXPECT_TRUE(items->viewport()->rect().intersects(items->visualRect(items->currentIndex())));
            EXPECT_TRUE(items->hasFocus());
            Press(items, Qt::Key_Return);
            ASSERT_EQ(browser->spy().paths.size(), 1u);
            EXPECT_EQ(browser->spy().paths.back(), folder / names[static_cast<size_t>(item)]);
            EXPECT_EQ(ShownWidth(), widthOf[names[static_cast<size_t>(item)]]);
        };
        // Both keys are tried from both starts: Home with the frame on nothing and on item 0, End
        // with it on nothing and on item 79.
        for (const auto& [key, item] : {std::pair{Qt::Key_Home, 0}, std::pair{Qt::Key_End, last}}) {
            for (const int frame : {-1, item}) {
                SCOPED_TRACE("frame on " + std::to_string(frame));
                selection->clear();
                // NoUpdate moves the focus frame without selecting. The key then has no distance
                // to go, but must still select the item.
                if (frame >= 0) selection->setCurrentIndex(items->model()->index(frame, 0), QItemSelectionModel::NoUpdate);
                pressAndShow(key, item);
            }
        }
        // From the other end, and from the middle.
        pressAndShow(Qt::Key_End, last);
        // Follows straight on from End, so the selection crosses the whole list from 79 to 0.
        pressAndShow(Qt::Key_Home, 0);
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End}) {
            // With 80 files this is item 39, so neither key starts at its goal.
            browser->list()->GetListCtrl().SetSelectedItem(last / 2);
            pressAndShow(key, key == Qt::Key_Home ? 0 : last);
        }
    }
}

}  // namespace
