/*
 * Runs the program for the options tests and operates its options sheet. SetUp fills a folder with
 * picture names, Start builds a Browser around that folder and takes the frame and pane pointers
 * from it, and RunOptions opens the sheet and hands it to the test's callback. The click helpers
 * are meant for use inside that callback, while the sheet is open. Start has to come before
 * anything that uses the frame or the panes, because those pointers are null until then.
 */
#include "options_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/kernel/message_box.h"
#include "shell/app.h"
#include "shell/main_frame.h"
#include "shell/options_dialog.h"
#include "shell/resource.h"
#include "support/test_files.h"

namespace {

class PaintFilter : public QObject {
public:
    explicit PaintFilter(int* count) : m_count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++*m_count;
        // False passes the event on, so the watched widget still paints itself.
        return false;
    }

private:
    int* m_count;
};

// Message boxes are counted instead of shown: nobody would close them.
int g_messages = 0;
// IDOK lets the calling code go on as if the user had pressed OK.
int CountMessage(const char*, const char*, UINT) {
    ++g_messages;
    return IDOK;
}

}  // namespace

void OptionsTest::SetUp() {
    m_picturesRoot = m_pictures.path() + "/";
    // The list only needs names with the right extensions; it never opens the files.
    for (const char* name : {"a.jpg", "b.png", "c.bmp", "d.gif", "notes.txt"})
        ASSERT_TRUE(WriteFile(m_pictures / name, "x")) << name;
}

// Ends the program while the whole fixture still exists. The paint filter writes to m_imagePaints,
// which is declared after m_browser and would otherwise be destroyed before it.
void OptionsTest::TearDown() {
    m_browser.reset();
}

void OptionsTest::Start(const Entries& entries) {
    // The machine: "/" on a fixed disk (shown with Local on) and the pictures folder as a RAM
    // disk (always shown).
    m_browser.reset();  // one program at a time: each has its settings folder
    m_browser = std::make_unique<Browser>(
        entries, std::vector<FixtureMount>{{"/", "ext4", "/dev/qvda1"}, {m_pictures.path(), "tmpfs", "tmpfs"}});
    ASSERT_TRUE(m_browser->started());
    SetMessageBoxHandler(CountMessage);
    m_frame = m_browser->frame();
    m_image = m_frame->GetImagePane();
    m_tree = m_frame->GetDrivePane();
    m_list = m_frame->GetFilePane();
    ASSERT_TRUE(m_image && m_tree && m_list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    m_spy = &m_browser->spy();
    auto* filter = new PaintFilter(&m_imagePaints);
    // The image pane owns the filter from here on and deletes it along with itself.
    filter->setParent(m_image);
    m_image->installEventFilter(filter);
    Settle();
}

// The sheet runs its own event loop inside ExecuteCommand, so the test's steps cannot simply
// follow that call. A timer ticking every 5 ms in that loop finds the sheet and runs `act` from
// there.
bool OptionsTest::RunOptions(const std::function<void(COptionsDialog&)>& act) {
    bool acted = false;
    bool leftOpen = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* sheet = dynamic_cast<COptionsDialog*>(QApplication::activeModalWidget());
        if (sheet && sheet->isVisible() && !acted) {
            acted = true;
            // Stopped before `act` runs, because the click helpers process events and would let
            // the timer fire again in the middle of the test's steps.
            poll.stop();
            act(*sheet);
            // A sheet that the test did not close (a failed assertion) is cancelled.
            if (sheet->isVisible()) {
                leftOpen = true;
                sheet->reject();
            }
            return;
        }
        // Every wait is bounded: whatever is modal after ten seconds goes.
        if (clock.elapsed() > 10000) {
            poll.stop();
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        }
    });
    poll.start();
    m_frame->ExecuteCommand(ID_VIEW_OPTIONS);
    poll.stop();
    Settle();
    return acted && !leftOpen;
}

void OptionsTest::ClickTab(COptionsDialog& sheet, int index) {
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QApplication::processEvents();
}

// A control on a page that is not current is not visible, so ClickTab has to come first.
void OptionsTest::Click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible());
    // Six pixels from the left edge at half height hits the indicator of a check box or radio
    // button, however long its text is.
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(6, control->height() / 2));
    QApplication::processEvents();
}

void OptionsTest::ClickOk(COptionsDialog& sheet) { Click(sheet.GetButtons()->button(QDialogButtonBox::Ok)); }

void OptionsTest::ClickCancel(COptionsDialog& sheet) {
    Click(sheet.GetButtons()->button(QDialogButtonBox::Cancel));
}

QWidget* OptionsTest::Control(CPropertyPage& page, int id) { return page.GetDlgItem(id); }

std::vector<std::string> OptionsTest::TreeRoots() const {
    std::vector<std::string> roots;
    CTreeCtrl& tree = m_tree->GetTreeCtrl();
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        roots.push_back(tree.GetItemText(item));
    return roots;
}

std::vector<std::string> OptionsTest::ListedNames() const {
    std::vector<std::string> names;
    CListCtrl& list = m_list->GetListCtrl();
    for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i, 0));
    return names;
}

void OptionsTest::SelectFolder(const std::string& folder) {
    // The tree is named as the sender without selecting an item in it. The hint is a bare pointer
    // into `folder`, good only as long as the caller's string lives.
    m_image->GetDocument()->UpdateAllViews(m_tree, reinterpret_cast<LPARAM>(folder.c_str()), nullptr);
    Settle();
}

// Handling one event may post another, so a single pass could leave work behind; three passes let
// such short chains run out.
void OptionsTest::Settle() {
    for (int round = 0; round < 3; ++round) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}
