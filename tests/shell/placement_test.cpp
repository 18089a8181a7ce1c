// The window placement: written when the window closes, restored when all five entries are
// there, ignored as a whole when one is absent or -1, the position kept on the screen.
#include <QAction>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <string>

#include "shell_fixture.h"

namespace {

using PlacementTest = ShellTest;

QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The frame's position and size without a stored placement.
QRect DefaultGeometry() {
    const QRect area = WorkArea();
    const QSize size(area.width() * 4 / 5, area.height() * 4 / 5);
    return QRect(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

TEST_F(PlacementTest, ClosingThroughExitWritesThePlacementAndTheNextStartRestoresIt) {
    ASSERT_NE(Start(), nullptr);
    m_frame->setGeometry(WorkArea().left() + 30, WorkArea().top() + 40, 700, 500);
    Settle();
    m_frame->FindCommandAction(ID_APP_EXIT)->trigger();
    Settle();
    EXPECT_FALSE(m_frame->isVisible());

    std::map<std::string, std::string> stored = ReadSettings();
    EXPECT_EQ(stored["Status"], "1");
    EXPECT_EQ(stored["Left"], "30");
    EXPECT_EQ(stored["Top"], "40");
    EXPECT_EQ(stored["Right"], "730");
    EXPECT_EQ(stored["Bottom"], "540");

    TearDown();
    SetUp();
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->geometry(), QRect(WorkArea().left() + 30, WorkArea().top() + 40, 700, 500));
}

TEST_F(PlacementTest, MinimisedWindowIsStoredWithItsNormalRectangleAndComesBackMinimised) {
    ASSERT_NE(Start(), nullptr);
    const QRect normal = m_frame->geometry();
    m_frame->showMinimized();
    Settle();
    m_frame->close();
    std::map<std::string, std::string> stored = ReadSettings();
    EXPECT_EQ(stored["Status"], "2");
    EXPECT_EQ(stored["Left"], std::to_string(normal.left() - WorkArea().left()));
    EXPECT_EQ(stored["Right"], std::to_string(normal.right() + 1 - WorkArea().left()));

    TearDown();
    SetUp();
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(m_frame->windowState() & Qt::WindowMinimized);
}

TEST_F(PlacementTest, MaximisedComesBackMaximised) {
    WriteSettings({{"Status", "3"}, {"Top", "10"}, {"Left", "20"}, {"Bottom", "310"}, {"Right", "420"}});
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(m_frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(m_frame->normalGeometry().size(), QSize(400, 300));
}

// Any one entry absent or -1: the stored placement is ignored as a whole.
class IgnoredPlacementTest : public ShellTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(IgnoredPlacementTest, WindowOpensAtTheDefaultPlace) {
    std::map<std::string, std::string> entries{
        {"Status", "1"}, {"Top", "50"}, {"Left", "60"}, {"Bottom", "350"}, {"Right", "460"}};
    const auto [entry, value] = GetParam();
    if (value) entries[entry] = value;
    else entries.erase(entry);
    WriteSettings(entries);
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->geometry(), DefaultGeometry());
    EXPECT_FALSE(m_frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

INSTANTIATE_TEST_SUITE_P(EachEntry, IgnoredPlacementTest,
                         ::testing::Values(std::pair<const char*, const char*>{"Status", nullptr},
                                           std::pair<const char*, const char*>{"Status", "-1"},
                                           std::pair<const char*, const char*>{"Top", nullptr},
                                           std::pair<const char*, const char*>{"Top", "-1"},
                                           std::pair<const char*, const char*>{"Left", nullptr},
                                           std::pair<const char*, const char*>{"Left", "-1"},
                                           std::pair<const char*, const char*>{"Bottom", nullptr},
                                           std::pair<const char*, const char*>{"Bottom", "-1"},
                                           std::pair<const char*, const char*>{"Right", nullptr},
                                           std::pair<const char*, const char*>{"Right", "-1"}),
                         [](const auto& info) {
                             return std::string(info.param.first) + (info.param.second ? "_minus_one" : "_absent");
                         });

TEST_F(PlacementTest, PositionIsClampedToTheScreenLessAnIconButNeverFromBelowNorInSize) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect area = WorkArea();
    struct Case {
        int left, top, right, bottom;
        QPoint expected;
    };
    const Case cases[] = {
        // Far beyond the right and bottom edges: the corner goes to screen size minus 32.
        {5000, 6000, 5300, 6200, QPoint(screen.width() - 32, screen.height() - 32)},
        // Negative positions stay as read.
        {-100, -50, 200, 250, QPoint(area.left() - 100, area.top() - 50)},
        // Exactly at the limit (after the work-area offset), with a size that is not clamped.
        {screen.width() - 32 - area.left(), 5, screen.width() + 100, 305,
         QPoint(screen.width() - 32, area.top() + 5)},
    };
    ASSERT_NE(Start(), nullptr);
    for (const Case& c : cases) {
        WriteSettings({{"Status", "1"},
                       {"Left", std::to_string(c.left)},
                       {"Top", std::to_string(c.top)},
                       {"Right", std::to_string(c.right)},
                       {"Bottom", std::to_string(c.bottom)}});
        // The creation parameters the frame asks for.
        CREATESTRUCT cs;
        ASSERT_TRUE(m_frame->PreCreateWindow(cs));
        EXPECT_EQ(QPoint(cs.x, cs.y), c.expected) << c.left << "," << c.top;
        EXPECT_EQ(QSize(cs.cx, cs.cy), QSize(c.right - c.left, c.bottom - c.top)) << c.left << "," << c.top;
        EXPECT_FALSE(cs.style & FWS_ADDTOTITLE);
    }

    // And a real window with the first case sits at the clamped corner.
    TearDown();
    SetUp();
    const Case& far = cases[0];
    WriteSettings({{"Status", "1"},
                   {"Left", std::to_string(far.left)},
                   {"Top", std::to_string(far.top)},
                   {"Right", std::to_string(far.right)},
                   {"Bottom", std::to_string(far.bottom)}});
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->geometry(), QRect(far.expected, QSize(300, 200)));
}

// A window stored across two screens comes back at its own size, larger than the primary
// screen's work area; only the whole desktop bounds it. The test placement_two_screens runs
// this with two screens side by side, the second larger than the first.
TEST_F(PlacementTest, AWindowAcrossTwoScreensKeepsItsSize) {
    if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "needs a desktop of two screens";
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QRect area = WorkArea();
    ASSERT_GT(desktop.width(), area.width());
    ASSERT_GT(desktop.height(), area.height());
    const QSize size(area.width() + (desktop.width() - area.width()) / 2,
                     area.height() + (desktop.height() - area.height()) / 2);
    WriteSettings({{"Status", "1"},
                   {"Left", "40"},
                   {"Top", "30"},
                   {"Right", std::to_string(40 + size.width())},
                   {"Bottom", std::to_string(30 + size.height())}});
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->geometry(), QRect(QPoint(area.left() + 40, area.top() + 30), size));

    // Beyond the whole desktop the size is cut to it.
    WriteSettings({{"Status", "1"},
                   {"Left", "0"},
                   {"Top", "0"},
                   {"Right", std::to_string(desktop.width() + 500)},
                   {"Bottom", std::to_string(desktop.height() + 1)}});
    CREATESTRUCT cs;
    ASSERT_TRUE(m_frame->PreCreateWindow(cs));
    EXPECT_EQ(QSize(cs.cx, cs.cy), desktop.size());

    // Exit stores the size the window came back with.
    m_frame->FindCommandAction(ID_APP_EXIT)->trigger();
    Settle();
    std::map<std::string, std::string> stored = ReadSettings();
    EXPECT_EQ(stored["Right"], std::to_string(40 + size.width()));
    EXPECT_EQ(stored["Bottom"], std::to_string(30 + size.height()));
}

}  // namespace

// Placements no window closed by the program would leave behind: sizes whose arithmetic
// overflows 32 bits, sizes far beyond the screen, edges at the ends of the integer range. The
// program starts, the window keeps the top-left rule and is never larger than the whole desktop.
struct HostilePlacement {
    const char* name;
    const char *left, *top, *right, *bottom;
};

class HostilePlacementTest : public ShellTest, public ::testing::WithParamInterface<HostilePlacement> {};

TEST_P(HostilePlacementTest, WindowStartsWithinTheDesktop) {
    const HostilePlacement& p = GetParam();
    WriteSettings({{"Status", "1"}, {"Left", p.left}, {"Top", p.top}, {"Right", p.right}, {"Bottom", p.bottom}});
    ASSERT_NE(Start(), nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QRect area = WorkArea();
    const QRect window = m_frame->geometry();
    EXPECT_LE(window.width(), desktop.width());
    EXPECT_LE(window.height(), desktop.height());
    EXPECT_LE(window.left(), screen.width() - 32);
    EXPECT_LE(window.top(), screen.height() - 32);

    // The size asked for is the stored one in 64 bits, bounded by nothing and the whole desktop.
    const auto expected = [](const char* low, const char* high, int limit) {
        return static_cast<int>(std::clamp<long long>(std::stoll(high) - std::stoll(low), 0, limit));
    };
    CREATESTRUCT cs;
    ASSERT_TRUE(m_frame->PreCreateWindow(cs));
    EXPECT_EQ(cs.cx, expected(p.left, p.right, desktop.width()));
    EXPECT_EQ(cs.cy, expected(p.top, p.bottom, desktop.height()));
    EXPECT_EQ(cs.x, std::clamp<long long>(std::stoll(p.left) + area.left(), -QWIDGETSIZE_MAX, screen.width() - 32));
    EXPECT_EQ(cs.y, std::clamp<long long>(std::stoll(p.top) + area.top(), -QWIDGETSIZE_MAX, screen.height() - 32));

    // And it closes normally, storing a placement that starts the same way again.
    m_frame->FindCommandAction(ID_APP_EXIT)->trigger();
    Settle();
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_EQ(ReadSettings()["Status"], "1");
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostilePlacementTest,
    ::testing::Values(HostilePlacement{"WidthOverflows", "-2147483648", "0", "2147483647", "300"},
                      HostilePlacement{"HeightOverflows", "0", "-2147483648", "400", "2147483647"},
                      HostilePlacement{"NegativeWidthOverflows", "100", "10", "-2147483600", "310"},
                      HostilePlacement{"NegativeHeightOverflows", "10", "100", "410", "-2147483600"},
                      HostilePlacement{"FarBeyondTheScreen", "0", "0", "100000", "100000"},
                      HostilePlacement{"EdgesAtTheTop", "2147483000", "2147483000", "2147483647", "2147483647"},
                      HostilePlacement{"EdgesAtTheBottom", "-2147483647", "-2147483647", "-2147483000",
                                       "-2147483000"}),
    [](const auto& info) { return std::string(info.param.name); });
