// Start-up: the title, and a file named on the command line opened as the document (a file
// that cannot be opened starts the window as without one, the status bar naming it).
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "panes/drive_view.h"
#include "panes/image_view.h"
#include "shell_fixture.h"

namespace {

using StartTest = ShellTest;

// Once the event loop runs again (inside the modal Open dialog), chooses `path` there.
void ChooseInTheNextFileDialog(const QString& path) {
    // Must be called before the Open command, which does not return until its dialog closes. The
    // path is captured by value because the lambda runs after this function has returned.
    QTimer::singleShot(0, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        // QFileDialog declares accept() protected while QDialog has it public; the call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
}

TEST_F(StartTest, TitleIsTheProgramsNameAlone) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_frame->windowTitle(), "Quillane32");
    EXPECT_FALSE(m_frame->windowIcon().isNull());
}

TEST_F(StartTest, FileOnTheCommandLineIsOpenedNotShownAndNeverWritten) {
    QTemporaryDir folder;
    const QString path = folder.filePath("notes.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content that must survive");
    // Closing flushes the buffered text to disk, so the program starts with the full content
    // there.
    file.close();

    ASSERT_NE(Start({path.toStdString()}), nullptr);
    EXPECT_TRUE(s_messages.empty());
    EXPECT_EQ(m_frame->windowTitle(), "Quillane32");
    EXPECT_EQ(m_frame->GetImagePane()->GetDocument()->GetPathName(), path.toStdString());
    // Saving is not offered.
    EXPECT_FALSE(m_frame->ExecuteCommand(ID_FILE_SAVE));
    // Reads back from disk what the start and the refused save have left.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "content that must survive");
}

TEST_F(StartTest, FileThatCannotBeOpenedStartsAsWithoutOneAndSaysSo) {
    QTemporaryDir folder;
    const std::string fifo = folder.filePath("pipe.jpg").toStdString();
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
    // .jpg ending means the refusal has to come from the kind of file, not from its name.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {folder.filePath("missing.jpg").toStdString(), "No such file or directory"},
        {fifo, "not a regular file"},  // and it must not hang
    };
    for (const auto& [path, reason] : cases) {
        // The framework has already run SetUp once, so each case first ends the application it
        // finds and then makes a new one. SetUp also empties s_messages, which keeps the cases
        // apart; the framework's own TearDown ends the last one.
        TearDown();
        SetUp();
        ASSERT_NE(Start({path}), nullptr) << path;
        EXPECT_EQ(m_app->m_pMainWnd, m_frame);
        EXPECT_TRUE(s_messages.empty()) << path;
        EXPECT_EQ(m_frame->GetStatusBar()->GetPaneText(0).toStdString(), "Cannot open \"" + path + "\": " + reason + ".");
        EXPECT_EQ(m_frame->GetImagePane()->GetDocument()->GetPathName(), "");
        EXPECT_EQ(m_frame->windowTitle(), "Quillane32");
    }
}

TEST_F(StartTest, NewAndOpenKeepTheTitleAndReadNothing) {
    QTemporaryDir folder;
    const QString path = folder.filePath("chosen.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text under a picture's name: opening is expected to succeed without a message box all
    // the same.
    file.write("not a picture");
    file.close();
    ASSERT_NE(Start(), nullptr);
    // Taken once and read after both commands, so the test relies on Open and New reusing this
    // document object and changing only its path.
    CDocument* document = m_frame->GetImagePane()->GetDocument();

    // Ctrl+O: the file chosen in the dialog becomes the document.
    ChooseInTheNextFileDialog(path);
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_FILE_OPEN));
    EXPECT_EQ(document->GetPathName(), path.toStdString());
    EXPECT_EQ(m_frame->windowTitle(), "Quillane32");

    // Ctrl+N: a fresh document, the same window.
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_FILE_NEW));
    EXPECT_EQ(document->GetPathName(), "");
    EXPECT_EQ(m_app->m_pMainWnd, m_frame);
    EXPECT_EQ(m_frame->windowTitle(), "Quillane32");
    EXPECT_TRUE(s_messages.empty());
}

// Walks the top level only, so opened branches do not change the result; an empty tree gives an
// empty list. Order and repeats are kept: a rebuild that added "/" a second time would turn {"/"}
// into {"/", "/"} and fail the comparison.
std::vector<std::string> RootTexts(CTreeCtrl& tree) {
    std::vector<std::string> texts;
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        texts.push_back(tree.GetItemText(item));
    return texts;
}

TEST_F(StartTest, NewAndOpenRebuildTheTreeWithoutDuplicatingIt) {
    WriteSettings({{"Local", "1"}, {"Network", "1"}, {"Removable", "1"}, {"Floppy", "1"}});
    QTemporaryDir folder;
    const QString path = folder.filePath("chosen.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_NE(Start(), nullptr);
    CTreeCtrl& tree = m_frame->GetDrivePane()->GetTreeCtrl();
    // The expected roots come from the tree itself, since they depend on the machine the test runs
    // on.
    const std::vector<std::string> roots = RootTexts(tree);
    ASSERT_FALSE(roots.empty());  // "/" at least
    // An opened root is closed again by the rebuild.
    ASSERT_TRUE(tree.Expand(tree.GetRootItem(), TVE_EXPAND));

    EXPECT_TRUE(m_frame->ExecuteCommand(ID_FILE_NEW));
    EXPECT_EQ(RootTexts(tree), roots);
    // The same command by its shortcut, which also covers the key binding and a second rebuild in
    // a row.
    QTest::keySequence(m_frame, QKeySequence("Ctrl+N"));
    EXPECT_EQ(RootTexts(tree), roots);
    ChooseInTheNextFileDialog(path);
    EXPECT_TRUE(m_frame->ExecuteCommand(ID_FILE_OPEN));
    EXPECT_EQ(RootTexts(tree), roots);
    EXPECT_FALSE(tree.IsExpanded(tree.GetRootItem()));
}

TEST_F(StartTest, OptionsBeforeTheFileAreSkipped) {
    QTemporaryDir folder;
    const QString path = folder.filePath("doc");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Neither leading argument may be taken for the file: only the third one, the path, is
    // expected as the document's name.
    ASSERT_NE(Start({"--verbose", "--", path.toStdString()}), nullptr);
    EXPECT_EQ(m_frame->GetImagePane()->GetDocument()->GetPathName(), path.toStdString());
}

}  // namespace
