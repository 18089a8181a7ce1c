// Menu, toolbar, keys and the route of commands: which commands are available with each pane
// active, the check marks of the toggles, the bars, and F6 between the panes of a splitter.
#include <QAbstractItemView>
#include <QTreeView>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/framework/resources.h"
#include "shell/container_view.h"
#include "shell/resource.h"
#include "shell_fixture.h"

namespace {

// Counts the paints of a widget that cover all of it.
struct PaintCounter : QObject {
    // The widget must outlive its use here, since target is a plain pointer. Qt drops the event
    // filter by itself when the counter is destroyed.
    explicit PaintCounter(QWidget* widget) : target(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A repaint of just a part, such as a strip uncovered by another widget, has a smaller
        // rectangle and is not counted.
        if (watched == target && event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->rect().contains(target->rect()))
            ++full;
        // False lets the paint go on to the widget, so counting does not change what is drawn.
        return false;
    }
    QWidget* target;
    int full = 0;
};

class CommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The settings are written before Start() so that they are in place when the frame is
        // created. They describe a rectangle 790 wide and 560 high at the top left corner.
        WriteSettings({{"Status", "1"}, {"Top", "0"}, {"Left", "0"}, {"Bottom", "560"}, {"Right", "790"}});
        ASSERT_NE(Start(), nullptr);
        m_frame->activateWindow();
        // Keyboard focus and shortcuts depend on an active window, so the tests wait for it. A
        // failure here in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    }

    QAction* Action(UINT id) { return m_frame->FindCommandAction(id); }
    // Updates the command states first, so the answer belongs to the pane that is active now. A
    // command without an action counts as disabled.
    bool Enabled(UINT id) {
        m_frame->UpdateCommandUI();
        QAction* action = Action(id);
        return action && action->isEnabled();
    }
    bool Checked(UINT id) {
        m_frame->UpdateCommandUI();
        QAction* action = Action(id);
        return action && action->isChecked();
    }
    QToolBar* ToolBar() { return dynamic_cast<QToolBar*>(m_frame->GetControlBar(AFX_IDW_TOOLBAR)); }
    // Null when the command has no button on the toolbar, as for ID_VIEW_OPTIONS, so this is meant
    // for commands that have one.
    QToolButton* Button(UINT id) {
        return qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Action(id)));
    }
    // Clicks into the middle of a pane, as the user does.
    void ClickInto(CView* pane) {
        const QPoint middle(pane->width() / 2, pane->height() / 2);
        // QTest sends the click to exactly the widget it is given, so the child under the point
        // has to be found first. childAt returns null when the pane itself lies there.
        QWidget* target = pane->childAt(middle);
        if (!target) target = pane;
        // The point is in the pane's coordinates and has to be converted to those of the child
        // that receives the click.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(pane, middle));
        Settle();
    }
};

TEST_F(CommandsTest, MenuBarHasTheProgramsMenusAndExitOnTheBarItself) {
    const QList<QAction*> bar = m_frame->menuBar()->actions();
    // Stops here on another count, because the lines below index the list up to 3.
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->text(), "&Image");
    EXPECT_EQ(bar[1]->text(), "&View");
    EXPECT_EQ(bar[2]->text(), "&Help");
    EXPECT_EQ(bar[3]->text(), "E&xit");
    EXPECT_EQ(bar[3]->menu(), nullptr);
    // The same action object serves the bar and the command, so enabling or triggering one is
    // enabling or triggering the other.
    EXPECT_EQ(bar[3], Action(ID_APP_EXIT));

    // Turns a popup into pairs of text and command id that can be compared in one step. A
    // separator becomes "-" with 0, whatever text or data its action holds.
    auto items = [](QAction* popup) {
        std::vector<std::pair<std::string, UINT>> result;
        for (QAction* item : popup->menu()->actions())
            result.emplace_back(item->isSeparator() ? "-" : item->text().toStdString(),
                                item->isSeparator() ? 0u : item->data().toUInt());
        return result;
    };
    using Items = std::vector<std::pair<std::string, UINT>>;
    EXPECT_EQ(items(bar[0]), (Items{{"&Stretch", 32775},
                                    {"&True Colour", 32785},
                                    {"&Slide Show", 32783},
                                    {"-", 0},
                                    {"Zoom &In", 32786},
                                    {"Zoom &Out", 32787},
                                    {"&Actual Size", 32788},
                                    {"&Fit to Window", 32789}}));
    EXPECT_EQ(items(bar[1]), (Items{{"&Report View", 32777},
                                    {"&List View", 32778},
                                    {"-", 0},
                                    {"&Toolbar", 59392},
                                    {"&Status Bar", 59393},
                                    {"-", 0},
                                    {"&Options", 32776}}));
    EXPECT_EQ(items(bar[2]), (Items{{"&About Quillane32...", 57664}}));
}

TEST_F(CommandsTest, ToolbarButtonsInOrderWithTheirTooltipsAndPrompts) {
    // ToolBar() gives the Qt type; the item count and ids need the CToolBar interface.
    auto* toolbar = dynamic_cast<CToolBar*>(ToolBar());
    ASSERT_NE(toolbar, nullptr);
    std::vector<UINT> order;
    for (int index = 0; index < toolbar->GetCount(); ++index) order.push_back(toolbar->GetItemID(index));
    // The zeros are the places between the button groups that carry no command: 13 entries, of
    // which 10 are buttons.
    EXPECT_EQ(order, (std::vector<UINT>{32777, 32778, 0, 32775, 32785, 32783, 0, 32786, 32787, 32788, 32789, 0, 57664}));
    EXPECT_EQ(toolbar->iconSize(), QSize(16, 15));

    struct Expected {
        UINT id;
        const char* prompt;
        const char* tip;
    };
    // Holds more commands than the toolbar has buttons: Exit, Options and the two bar toggles have
    // prompts and tips as well.
    const Expected table[] = {
        {32775, "Stretch image to fit screen.", "Stretch to fit"},
        {32785, "Show colour photos in full colour, converted from their colour profiles.", "True Colour"},
        {32777, "View file list in report form.", "Report View"},
        {32778, "Display files in list format.", "List View"},
        {32783, "Display the images in a slide show.", "Slide Show"},
        {32786, "Show the picture larger.", "Zoom In"},
        {32787, "Show the picture smaller.", "Zoom Out"},
        {32788, "Show pictures at their own size.", "Actual Size"},
        {32789, "Show pictures whole inside the pane, never enlarged.", "Fit to Window"},
        {57664, "Display program information, version number and copyright", "About"},
        {57665, "Quit the application; prompts to save documents", "Exit"},
        {59392, "Show or hide the toolbar", "Toggle ToolBar"},
        {59393, "Show or hide the status bar", "Toggle StatusBar"},
        {32776, "View program options.", "Options"},
    };
    for (const Expected& expected : table) {
        QAction* action = Action(expected.id);
        ASSERT_NE(action, nullptr) << expected.id;
        EXPECT_EQ(action->statusTip(), expected.prompt) << expected.id;
        EXPECT_EQ(action->toolTip(), expected.tip) << expected.id;
        // Only commands with a button need an icon. Options (32776) is not on the toolbar, so its
        // icon is not looked at.
        if (ToolBar()->widgetForAction(action)) {
            EXPECT_FALSE(action->icon().isNull()) << expected.id;
        }
    }
}

TEST_F(CommandsTest, StatusBarShowsReadyIndicatorsAndPromptsWhileHovering) {
    CStatusBar* status = m_frame->GetStatusBar();
    // Pane 0 takes messages and panes 1 to 3 are the indicators; the reads below need all four.
    ASSERT_EQ(status->GetPaneCount(), 4);
    EXPECT_EQ(status->GetPaneText(0), "Ready");
    EXPECT_EQ(status->GetPaneText(1), "CAP");
    EXPECT_EQ(status->GetPaneText(2), "NUM");
    EXPECT_EQ(status->GetPaneText(3), "SCRL");
    // The offscreen platform does not tell the lock keys' state: no indicator claims a lock.
    for (int index = 1; index < 4; ++index) EXPECT_FALSE(status->IsIndicatorOn(index));

    // The pointer over the Stretch button: its prompt; the pointer gone: "Ready" again, also
    // after the image pane wrote its own text there.
    status->SetPaneText(0, "X = 1  Y = 2", TRUE);
    QToolButton* stretch = Button(ID_IMAGE_STRETCH);
    ASSERT_NE(stretch, nullptr);
    // Sends the event Qt itself uses for hovering, so no real pointer is needed. The prompt is
    // checked as the status bar's temporary message, which is kept apart from the text of pane 0.
    QStatusTipEvent enter(Action(ID_IMAGE_STRETCH)->statusTip());
    QApplication::sendEvent(stretch, &enter);
    EXPECT_EQ(status->currentMessage(), "Stretch image to fit screen.");
    // An empty tip is how Qt reports that the pointer has left: it clears the temporary message,
    // and pane 0 must read "Ready" again.
    QStatusTipEvent leave(QString{});
    QApplication::sendEvent(stretch, &leave);
    EXPECT_EQ(status->currentMessage(), "");
    EXPECT_EQ(status->GetPaneText(0), "Ready");
}

TEST_F(CommandsTest, AvailabilityFollowsTheActivePane) {
    struct Case {
        const char* pane;
        std::function<CView*()> find;
        bool listCommands;  // 32777 and 32778: only the file list handles them
        bool print;         // Ctrl+P: only the container view handles it
    };
    // The image pane comes twice. The second time it follows the list, so the two list commands
    // must go from enabled back to disabled.
    const Case cases[] = {
        {"container", [this] { return static_cast<CView*>(m_frame->GetContainerPane()); }, false, true},
        {"image", [this] { return static_cast<CView*>(m_frame->GetImagePane()); }, false, false},
        {"tree", [this] { return static_cast<CView*>(m_frame->GetDrivePane()); }, false, false},
        {"list", [this] { return static_cast<CView*>(m_frame->GetFilePane()); }, true, false},
        {"image again", [this] { return static_cast<CView*>(m_frame->GetImagePane()); }, false, false},
    };
    // At the start the container view is the active view.
    EXPECT_EQ(m_frame->GetActiveView(), m_frame->GetContainerPane());
    for (const Case& c : cases) {
        CView* pane = c.find();
        // The container is the first case and still active from the start, so it needs no click.
        if (pane != m_frame->GetContainerPane()) ClickInto(pane);
        // Without the expected active view the checks below would describe another pane, so a
        // failed click ends the test.
        ASSERT_EQ(m_frame->GetActiveView(), pane) << c.pane;
        EXPECT_EQ(Enabled(ID_VIEW_REPORTVIEW), c.listCommands) << c.pane;
        EXPECT_EQ(Enabled(ID_VIEW_LISTVIEW), c.listCommands) << c.pane;
        // Enabled() has just updated the states, so the button is compared here with the same
        // update as the action.
        EXPECT_EQ(Button(ID_VIEW_REPORTVIEW)->isEnabled(), c.listCommands) << c.pane;
        EXPECT_EQ(Enabled(ID_FILE_PRINT), c.print) << c.pane;
        // The frame's and the application's commands are there whatever pane is active.
        for (UINT id : {ID_IMAGE_STRETCH, ID_IMAGE_TRUECOLOUR, ID_IMAGE_SLIDESHOW, ID_APP_ABOUT, ID_APP_EXIT, ID_VIEW_TOOLBAR,
                        ID_VIEW_STATUS_BAR, ID_FILE_NEW, ID_FILE_OPEN, ID_NEXT_PANE, ID_PREV_PANE})
            EXPECT_TRUE(Enabled(id)) << c.pane << " " << id;
        // Nothing handles saving or the edit keys: disabled, and carrying them out does nothing.
        for (UINT id : {ID_FILE_SAVE, ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
            EXPECT_FALSE(Enabled(id)) << c.pane << " " << id;
            // FALSE from ExecuteCommand means that nobody on the route took the command, which is
            // checked apart from the disabled state.
            EXPECT_FALSE(m_frame->ExecuteCommand(id)) << c.pane << " " << id;
        }
    }
}

// Counts the presses of keys other than modifiers that a widget receives.
struct KeyCounter : QObject {
    // One counter is made for each key while the widget lives on, so the count starts at 0 each
    // time.
    explicit KeyCounter(QWidget* widget) : target(widget) { widget->installEventFilter(this); }
    // The QPointer turns null if the widget was destroyed first, and then there is no filter left
    // to remove.
    ~KeyCounter() override {
        if (target) target->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        // The modifiers are pressed on their own first; they are no edit key.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta) ++presses;
        // The press still reaches the widget, so an unwanted effect on the list, tree or clipboard
        // would show as well.
        return false;
    }
    QPointer<QWidget> target;
    int presses = 0;
};

// The edit keys are used up wherever the focus is in the window, and do nothing: no pane sees
// them, the clipboard keeps what it held, the list keeps its item and the tree its selection.
TEST_F(CommandsTest, EditKeysDoNothingInAnyPane) {
    // The folder is removed with its contents at the end of the test. The picture in it is an
    // empty file, which is enough to give the list one item.
    QTemporaryDir folder;
    QFile picture(folder.filePath("picture.bmp"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    WriteSettings({{"TypeBMP", "1"}, {"Local", "1"}});
    // The frame is already running, so the settings just written take effect only once they are
    // loaded again.
    m_frame->LoadOptions();
    CDriveView* tree = m_frame->GetDrivePane();
    CFileView* files = m_frame->GetFilePane();
    const std::string path = folder.path().toStdString();
    CTreeCtrl& folders = tree->GetTreeCtrl();
    // The tree needs a known selection before the keys are sent, or there would be nothing to
    // compare with afterwards.
    folders.SelectItem(folders.GetRootItem());
    const HTREEITEM selected = folders.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    // Names the tree as the sender and hands over the folder as a character pointer packed into an
    // LPARAM. The string must therefore stay alive during the call, and the list's item count
    // shows that the path arrived.
    tree->GetDocument()->UpdateAllViews(tree, reinterpret_cast<LPARAM>(path.c_str()), nullptr);
    CListCtrl& list = files->GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 1);
    // The item clicked, so that it is the list's current item.
    QAbstractItemView* items = list.ActiveView();
    // The item's rectangle is in the list control's coordinates, while the click goes to the
    // viewport of the view inside it.
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->viewport()->mapFrom(&list, list.GetItemRect(0).center()));
    Settle();
    ASSERT_TRUE(items->currentIndex().isValid());

    QWidget* targets[] = {m_frame->GetImagePane(), folders.View(), items};
    const char* keys[] = {"Ctrl+C", "Ctrl+X", "Ctrl+V", "Ctrl+Ins", "Shift+Ins", "Shift+Del"};
    for (QWidget* target : targets) {
        target->setFocus(Qt::MouseFocusReason);
        Settle();
        // If the focus were elsewhere, the target would see no keys for the wrong reason and the
        // test would pass without proving anything.
        ASSERT_EQ(QApplication::focusWidget(), target);
        for (const char* key : keys) {
            // Filled anew for each key, so a key that changes the clipboard fails under its own
            // name and does not spoil the next one.
            QApplication::clipboard()->setText(QStringLiteral("untouched"));
            KeyCounter seen(target);
            QTest::keySequence(target, QKeySequence(QString::fromLatin1(key)));
            Settle();
            // Qt offers a key to the shortcuts before it delivers a press. Zero presses thus means
            // that an accelerator used the key up before the pane could see it.
            EXPECT_EQ(seen.presses, 0) << key << " reached " << target->metaObject()->className();
            EXPECT_EQ(QApplication::clipboard()->text(), "untouched") << key;
            EXPECT_EQ(list.GetItemCount(), 1) << key;
            EXPECT_EQ(folders.GetSelectedItem(), selected) << key;
        }
    }
}

// A right click on the toolbar or the menu bar opens no menu.
TEST_F(CommandsTest, RightClickOnTheBarsOpensNoMenu) {
    for (QWidget* bar : {static_cast<QWidget*>(ToolBar()), static_cast<QWidget*>(m_frame->menuBar())}) {
        // Three pixels from the right end, to hit the bar itself and not one of its first buttons
        // or menus.
        const QPoint inside(bar->width() - 3, bar->height() / 2);
        // A menu can be asked for in two ways, by the context menu event and by the right button
        // itself, so both are sent.
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, bar->mapToGlobal(inside));
        QApplication::sendEvent(bar, &event);
        QTest::mouseClick(bar, Qt::RightButton, {}, inside);
        Settle();
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, nullptr) << bar->metaObject()->className();
        // Closes a menu that should not be there, so that a failure on the toolbar does not also
        // disturb the check of the menu bar.
        if (popup) popup->close();
    }
}

// Without anything asking for it, each button shows at once what the route says of its command
// (and so what the menu shows): after every click into a pane and every command.
TEST_F(CommandsTest, ButtonsFollowTheRouteAtAllTimes) {
    WriteSettings({{"FileView", "1"}});
    // Loading comes before ApplyDefaultFormat, so the list takes its format from the setting just
    // written.
    m_frame->LoadOptions();
    m_frame->GetFilePane()->ApplyDefaultFormat();
    // Calls no UpdateCommandUI, unlike Enabled() and Checked(): that call could refresh the
    // buttons itself and hide a button that had fallen behind.
    auto expectButtonsAsRouted = [this](const char* step) {
        for (UINT id : {ID_VIEW_REPORTVIEW, ID_VIEW_LISTVIEW, ID_IMAGE_STRETCH, ID_IMAGE_TRUECOLOUR, ID_IMAGE_SLIDESHOW,
                        ID_APP_ABOUT}) {
            // A fresh state object asks the route directly, which gives an answer that does not
            // depend on the buttons.
            CCmdUI state(id);
            m_frame->QueryCommand(&state);
            QToolButton* button = Button(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->isEnabled(), state.m_bEnabled != FALSE) << step << " " << id;
            // Only 1 counts as checked; the undecided state, 2, would have to show as a button
            // that is not pressed.
            EXPECT_EQ(button->isChecked(), state.m_nCheck == 1) << step << " " << id;
        }
    };
    // The steps build on each other. The report view button can be clicked because the step before
    // made the list active, and the image step then has to disable it again.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"list", [this] { ClickInto(m_frame->GetFilePane()); }},
        {"tree", [this] { ClickInto(m_frame->GetDrivePane()); }},
        {"list again", [this] { ClickInto(m_frame->GetFilePane()); }},
        {"report view", [this] { Button(ID_VIEW_REPORTVIEW)->click(); }},
        {"image", [this] { ClickInto(m_frame->GetImagePane()); }},
        {"stretch", [this] { Button(ID_IMAGE_STRETCH)->click(); }},
        {"true colour", [this] { Button(ID_IMAGE_TRUECOLOUR)->click(); }},
        {"F6", [this] { QTest::keySequence(m_frame, QKeySequence("F6")); }},
    };
    for (const auto& [step, act] : steps) {
        act();
        // The buttons may follow through queued events, so these are handled before the
        // comparison.
        Settle();
        expectButtonsAsRouted(step);
    }
}

TEST_F(CommandsTest, AcceleratorKeysAreBoundToTheirCommands) {
    // A command may have two keys and then appears twice, as ID_EDIT_CUT does with Ctrl+X and
    // Shift+Del.
    const std::pair<const char*, UINT> keys[] = {
        {"Ctrl+N", ID_FILE_NEW},       {"Ctrl+O", ID_FILE_OPEN},      {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+P", ID_FILE_PRINT},     {"Ctrl+Z", ID_EDIT_UNDO},      {"Alt+Backspace", ID_EDIT_UNDO},
        {"Ctrl+X", ID_EDIT_CUT},       {"Shift+Del", ID_EDIT_CUT},    {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+Ins", ID_EDIT_COPY},    {"Ctrl+V", ID_EDIT_PASTE},     {"Shift+Ins", ID_EDIT_PASTE},
        {"F6", ID_NEXT_PANE},          {"Shift+F6", ID_PREV_PANE},    {"Ctrl+0", ID_IMAGE_ACTUALSIZE},
    };
    for (const auto& [key, id] : keys) {
        QAction* action = m_frame->FindAcceleratorAction(id);
        ASSERT_NE(action, nullptr) << key;
        // Tests for containment and not equality, because one action can carry several shortcuts.
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(key))) << key;
    }
}

TEST_F(CommandsTest, StretchTogglesWithCheckMarkAndPressedButtonAndRepaintsTheImage) {
    CImageView* image = m_frame->GetImagePane();
    PaintCounter paints(image);
    EXPECT_EQ(m_frame->GetStretch(), 0);
    EXPECT_FALSE(Checked(ID_IMAGE_STRETCH));
    // Starting from 0, three triggers give on, off and on again, so both directions of the toggle
    // are covered.
    for (int expected : {1, 0, 1}) {
        Settle();
        // Paints still waiting from the previous round are let through by Settle() and then
        // forgotten, so a later full paint can be put down to this trigger.
        paints.full = 0;
        Action(ID_IMAGE_STRETCH)->trigger();
        EXPECT_EQ(m_frame->GetStretch(), expected);
        EXPECT_EQ(Checked(ID_IMAGE_STRETCH), expected == 1);
        EXPECT_EQ(Button(ID_IMAGE_STRETCH)->isChecked(), expected == 1);
        // The whole pane is painted again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.full > 0; }, 2000));
    }
}

TEST_F(CommandsTest, ToolbarAndStatusBarShowAndHideWithCheckMarks) {
    for (UINT id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        // The command id is also the id of the bar it toggles, so one number finds the bar and
        // runs the command.
        QWidget* bar = m_frame->GetControlBar(id);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(Checked(id));
        EXPECT_TRUE(m_frame->ExecuteCommand(id));
        // isHidden tells whether the bar itself was hidden, whatever the state of the window
        // around it.
        EXPECT_TRUE(bar->isHidden()) << id;
        EXPECT_FALSE(Checked(id)) << id;
        // The second run brings the bar back, which checks the other direction.
        EXPECT_TRUE(m_frame->ExecuteCommand(id));
        EXPECT_FALSE(bar->isHidden()) << id;
        EXPECT_TRUE(Checked(id)) << id;
    }
}

TEST_F(CommandsTest, F6AndShiftF6MoveBetweenThePanesOfTheActiveViewsSplitter) {
    CView* image = m_frame->GetImagePane();
    CView* container = m_frame->GetContainerPane();
    CView* tree = m_frame->GetDrivePane();
    CView* files = m_frame->GetFilePane();
    // From the container, the main splitter's other pane; from the tree, the list; both ways.
    const std::tuple<CView*, const char*, CView*> steps[] = {
        {container, "F6", image},   {image, "F6", container},   {container, "Shift+F6", image},
        {tree, "F6", files},        {files, "F6", tree},        {tree, "Shift+F6", files},
    };
    for (const auto& [from, key, to] : steps) {
        // Sets the starting pane directly, so each row of the table stands alone and does not
        // depend on where the last key led.
        m_frame->SetActiveView(from, TRUE);
        Settle();
        QTest::keySequence(m_frame, QKeySequence(key));
        Settle();
        // In this table F6 and Shift+F6 lead to the same pane from the container and from the
        // tree, as going forward or back between two panes ends at the other one.
        EXPECT_EQ(m_frame->GetActiveView(), to) << key;
        // The focus may sit on a widget inside the pane and not on the pane itself, so a
        // descendant counts too. No focus at all fails the check.
        EXPECT_TRUE(to == QApplication::focusWidget() || to->isAncestorOf(QApplication::focusWidget())) << key;
    }
}

TEST_F(CommandsTest, ExitClosesTheWindow) {
    // Makes sure the window was showing, so the last check can only pass through a change.
    EXPECT_TRUE(m_frame->isVisible());
    Action(ID_APP_EXIT)->trigger();
    // Handles pending events first, so a close that finishes through the event loop is complete
    // before the window is checked.
    Settle();
    EXPECT_FALSE(m_frame->isVisible());
}

}  // namespace
