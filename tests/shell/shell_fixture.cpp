/*
 * Gives each test a new application object, routes its message boxes into one static list, and
 * starts it with the test's arguments.
 */
#include "shell_fixture.h"

#include <QApplication>
#include <QTest>

#include "support/browser_start.h"

std::vector<RecordedMessage> ShellTest::s_messages;

namespace {

// A plain callback has no fixture to reach, hence the static list; IDOK answers for the absent
// user.
int RecordMessage(const char* text, const char* caption, UINT type) {
    ShellTest::s_messages.push_back({text, caption, type});
    return IDOK;
}

}  // namespace

void ShellTest::SetUp() {
    s_messages.clear();
    m_app = std::make_unique<CQuillane32App>();
    SetMessageBoxHandler(RecordMessage);
}

void ShellTest::TearDown() {
    CSplitterWnd::FailCreateViewAfter(-1);
    if (m_app) m_app->ExitInstance();
    m_app.reset();
    m_frame = nullptr;
}

CMainFrame* ShellTest::Start(const std::vector<std::string>& arguments) {
    if (!StartBrowser(*m_app, arguments)) return nullptr;
    m_frame = MainFrameOf(*m_app);
    if (m_frame) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame));
        Settle();
    }
    return m_frame;
}

void ShellTest::Settle() {
    // Handling one event can post another, so a single pass may leave work behind.
    for (int round = 0; round < 3; ++round) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}
