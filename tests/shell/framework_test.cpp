// The framework services the panes lean on, with views of the tests' own: the document's
// broadcast, the route of commands, the scroll view's bars and position, the wait cursor.
#include <QApplication>
#include <QCursor>
#include <QTest>

#include "platform/framework/app.h"
#include "platform/framework/scroll_view.h"
#include "shell_fixture.h"

namespace {

// Tests the framework classes through small subclasses that record what reaches them.
// RecordingView stores the sender and hint of each OnUpdate, which shows whom a document's
// broadcast told and in what state it left them. The Routed types register overlapping command ids
// and write their own name into one shared string, so after a command runs the string names the
// handler that took it. The scroll view and wait cursor tests use the classes as they are and read
// the resulting client area, position or override cursor.
struct RecordingView : CView {
    std::vector<std::pair<CView*, LPARAM>> updates;
    std::function<void()> onUpdate;
    void OnUpdate(CView* sender, LPARAM hint, void*) override {
        updates.emplace_back(sender, hint);
        // Runs inside the broadcast, after the update is recorded, so a test can change the
        // document's view list while UpdateAllViews is still going through it.
        if (onUpdate) onUpdate();
    }
};

TEST(DocumentTest, UpdateAllViewsTellsEveryOtherViewBeforeReturning) {
    CDocument document;
    RecordingView first, second, third;
    for (CView* view : {static_cast<CView*>(&first), static_cast<CView*>(&second), static_cast<CView*>(&third)})
        document.AddView(view);
    const char path[] = "/pictures/a.png";
    // The hint is a pointer in disguise: the views keep only its number, so path must outlive the
    // checks below.
    document.UpdateAllViews(&second, reinterpret_cast<LPARAM>(path));
    // An assertion, since indexing an empty vector in the next checks would be undefined.
    ASSERT_EQ(first.updates.size(), 1u);
    EXPECT_EQ(first.updates[0].first, &second);
    EXPECT_STREQ(reinterpret_cast<const char*>(first.updates[0].second), "/pictures/a.png");
    EXPECT_TRUE(second.updates.empty());
    EXPECT_EQ(third.updates.size(), 1u);

    // A view detached during the broadcast is not told any more.
    first.onUpdate = [&] { document.RemoveView(&third); };
    // A null sender leaves nobody out. The first view removes the third before its turn, so the
    // third stays at the one update it had.
    document.UpdateAllViews(nullptr, 0);
    EXPECT_EQ(third.updates.size(), 1u);
    EXPECT_EQ(third.GetDocument(), nullptr);
}

TEST(DocumentTest, InitialUpdateIsAnUpdateWithHintZero) {
    CDocument document;
    RecordingView view;
    document.AddView(&view);
    view.OnInitialUpdate();
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0], std::make_pair(static_cast<CView*>(nullptr), LPARAM{0}));
}

// A command handled at several places of the route goes to the first of them.
constexpr UINT kEverywhere = 40001, kDocumentAndLater = 40002, kFrameAndApp = 40003, kAppOnly = 40004,
               kNobody = 40005;

struct RoutedView : CView {
    // Points at the test's string, which must outlive each object whose handlers write to it.
    std::string* last;
    explicit RoutedView(std::string* record) : last(record) {
        AddCommand(kEverywhere, [this] { *last = "view"; });
        AddUpdate(kEverywhere, [](CCmdUI* ui) { ui->SetCheck(1); });
    }
};
struct RoutedDocument : CDocument {
    std::string* last;
    explicit RoutedDocument(std::string* record) : last(record) {
        AddCommand(kEverywhere, [this] { *last = "document"; });
        AddCommand(kDocumentAndLater, [this] { *last = "document"; });
    }
};
struct RoutedFrame : CFrameWnd {
    std::string* last;
    explicit RoutedFrame(std::string* record) : last(record) {
        for (UINT id : {kEverywhere, kDocumentAndLater, kFrameAndApp}) AddCommand(id, [this] { *last = "frame"; });
        AddUpdate(kFrameAndApp, [](CCmdUI* ui) { ui->Enable(FALSE); });
    }
};
struct RoutedApp : CWinApp {
    std::string* last;
    explicit RoutedApp(std::string* record) : last(record) {
        for (UINT id : {kEverywhere, kDocumentAndLater, kFrameAndApp, kAppOnly})
            AddCommand(id, [this] { *last = "app"; });
    }
};

TEST(RoutingTest, ActiveViewThenDocumentThenFrameThenApplication) {
    std::string last;
    // Never passed to the frame or document, yet the route has to end here for kAppOnly.
    RoutedApp app(&last);
    RoutedDocument document(&last);
    // Deleted by hand at the end, while the document, application and string are still alive.
    auto* frame = new RoutedFrame(&last);
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    context.m_pNewViewClass = [&last] { return static_cast<CView*>(new RoutedView(&last)); };
    ASSERT_TRUE(frame->LoadFrame(1, &context));
    frame->InitialUpdateFrame(&document, FALSE);
    ASSERT_NE(frame->GetActiveView(), nullptr);

    // Each id is first handled one stage further on; kFrameAndApp is left out because the frame
    // disables it.
    const std::pair<UINT, const char*> routes[] = {
        {kEverywhere, "view"}, {kDocumentAndLater, "document"}, {kAppOnly, "app"}};
    for (const auto& [id, target] : routes) {
        last.clear();
        EXPECT_TRUE(frame->ExecuteCommand(id)) << id;
        EXPECT_EQ(last, target) << id;
    }
    // A handler that disables its command stops it; nobody handling it disables it too.
    for (UINT id : {kFrameAndApp, kNobody}) {
        last.clear();
        CCmdUI state(id);
        frame->QueryCommand(&state);
        EXPECT_FALSE(state.m_bEnabled) << id;
        // For kFrameAndApp both the frame and the application have handlers, but the empty string
        // shows that a disabled command does not fall through to the later one.
        EXPECT_FALSE(frame->ExecuteCommand(id)) << id;
        EXPECT_EQ(last, "") << id;
    }
    CCmdUI checked(kEverywhere);
    EXPECT_TRUE(frame->QueryCommand(&checked));
    // The view's update handler only sets the check, so the command counts as enabled without a
    // call to Enable.
    EXPECT_TRUE(checked.m_bEnabled);
    EXPECT_EQ(checked.m_nCheck, 1);

    // Without an active view the route starts at the frame.
    frame->SetActiveView(nullptr, FALSE);
    last.clear();
    frame->ExecuteCommand(kEverywhere);
    // The document handles this id too, so it is reached only by way of the active view.
    EXPECT_EQ(last, "frame");
    delete frame;
}

TEST(ScrollViewTest, BarsShowWhereTheTotalExceedsTheClientArea) {
    CScrollView view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    RECT client;

    view.SetScrollSizes(MM_TEXT, SIZE{150, 80});
    view.GetClientRect(&client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);

    view.SetScrollSizes(MM_TEXT, SIZE{500, 80});  // too wide: a horizontal bar only
    view.GetClientRect(&client);
    EXPECT_EQ(client.right, 200);
    // The horizontal bar takes height from the 100 pixels, but the 80 of content still fit, so no
    // vertical bar follows and the width stays 200.
    EXPECT_LT(client.bottom, 100);
    const LONG clientWidth = client.right;
    view.ScrollToPosition(POINT{1000, 1000});
    // With a client width of 200 the furthest position is 500 - 200 = 300, so the requested 1000
    // becomes 300.
    EXPECT_EQ(view.GetScrollPosition().x, 500 - clientWidth);  // kept within the range
    EXPECT_EQ(view.GetScrollPosition().y, 0);

    view.SetScrollSizes(MM_TEXT, SIZE{0, 0});  // nothing to scroll: no bars, position 0
    view.GetClientRect(&client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(view.GetScrollPosition().x, 0);
}

TEST(WaitCursorTest, NestedCallsKeepTheCursorUntilTheLastEnd) {
    BeginWaitCursor();
    {
        CWaitCursor inner;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Two begins and one end leave one outstanding, so the cursor must still be set; the assertion
    // guards the dereference that follows.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EndWaitCursor();  // one end too many changes nothing
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
