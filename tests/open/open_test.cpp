// The browser started with a picture, a folder or something it cannot open, as a path or as a
// file manager's file:// URL, in the real frame: what is shown, listed and selected, the tree,
// the message pane, the title. The Open dialog's choice does the same.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "picture/image.h"
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/framework/status_bar.h"
#include "shell/main_frame.h"
#include "shell/picture_info.h"
#include "support/browser.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

constexpr int kFillers = 120;  // more rows than the list shows: the last is out of view at first

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    std::string result = real ? real : "";
    std::free(real);
    return result;
}

// Every byte but the unreserved ones and '/' as %XX, as file managers write names.
std::string FileUrl(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80) {
            url += c;
        } else if (c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

// What the window must show after the start.
struct Expected {
    std::string picture;   // the path of the picture shown; empty: the pane is empty
    std::string folder;    // the folder listed (and selected in the tree); empty: none
    std::string selected;  // the name selected in the list; empty: none
    std::string message;   // the message pane's text
};

// A folder of the test's own as the machine's only drive: "pictures" holds many listed files
// (empty, named a000.bmp ...) before the two real pictures, zz.bmp and a name in Latin-1.
class OpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = RealPath(m_folder.path());
        ASSERT_FALSE(m_root.empty());
        m_pictures = m_root + "/pictures";
        ASSERT_EQ(::mkdir(m_pictures.c_str(), 0700), 0);
        for (int index = 0; index < kFillers; ++index) {
            char name[16];
            std::snprintf(name, sizeof name, "/a%03d.bmp", index);
            QFile filler(QString::fromStdString(m_pictures + name));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        }
        m_picture = m_pictures + "/zz.bmp";
        ASSERT_TRUE(WritePatternPicture(m_picture, PictureKind::Bmp, 20, 10));
        m_latin1 = m_pictures + "/\xE9t\xE9.bmp";
        ASSERT_TRUE(WritePatternPicture(m_latin1, PictureKind::Bmp, 7, 5));
        QFile notes(QString::fromStdString(m_root + "/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    }

    // Checks the started window against `expected`.
    static void ExpectWindow(const Browser& browser, const Expected& expected) {
        ASSERT_TRUE(browser.started());
        CImage* shown = browser.image()->GetImage();
        EXPECT_EQ(shown ? shown->GetPath() : std::string(), expected.picture);
        EXPECT_EQ(browser.list()->GetFolder(), expected.folder.empty() ? "" : expected.folder + "/");
        CTreeCtrl& tree = browser.tree()->GetTreeCtrl();
        HTREEITEM selectedFolder = tree.GetSelectedItem();
        EXPECT_EQ(selectedFolder ? browser.tree()->BuildItemPath(selectedFolder) : "", expected.folder);

        CListCtrl& list = browser.list()->GetListCtrl();
        const int selected = list.GetSelectedItem();
        EXPECT_EQ(selected >= 0 ? list.GetItemText(selected, 0) : "", expected.selected);
        if (selected >= 0) {
            // Scrolled into view (the list is longer than its pane: it had to scroll).
            QAbstractItemView* view = list.ActiveView();
            EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->model()->index(selected, 0))));
            EXPECT_GT(view->verticalScrollBar()->value(), 0);
        }
        EXPECT_EQ(browser.StatusText().toStdString(), expected.message);

        const std::string name = expected.picture.substr(expected.picture.rfind('/') + 1);
        const QString shownName = QFile::decodeName(QByteArray::fromStdString(name));
        EXPECT_EQ(browser.frame()->windowTitle(), shown ? shownName + " - Quillane32" : "Quillane32");
        QString info;
        if (shown) {
            info = shownName + "   " + QString::fromStdString(FormatPixelSize(shown->GetWidth(), shown->GetHeight())) +
                   "   " +
                   QString::fromStdString(FormatFileSize(static_cast<long long>(std::filesystem::file_size(expected.picture))));
        }
        EXPECT_EQ(browser.frame()->GetStatusBar()->GetInfoText(), info);
    }

    TempFolder m_folder;
    std::string m_root, m_pictures, m_picture, m_latin1;
};

TEST_F(OpenTest, CommandLineAndUrlForms) {
    const std::string fifo = m_root + "/pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Unreadable even with the right to read every file (the suite may run as root).
    const std::string loop = m_root + "/loop.jpg";
    ASSERT_EQ(::symlink("loop.jpg", loop.c_str()), 0);
    const std::string missing = m_pictures + "/missing.jpg";
    const std::string elsewhere = "file://elsewhere" + m_picture;
    const Expected listed{m_picture, m_pictures, "zz.bmp", "Ready"};
    const Expected latin1{m_latin1, m_pictures, "\xE9t\xE9.bmp", "Ready"};
    struct Case {
        const char* what;
        std::string argument;
        bool typeOn;
        Expected expected;
    };
    const Case cases[] = {
        {"picture", m_picture, true, listed},
        {"picture as URL", FileUrl(m_picture), true, listed},
        {"picture as URL of localhost", "file://localhost" + m_picture, true, listed},
        {"picture, relative", "pictures/zz.bmp", true, listed},
        {"picture, type off", m_picture, false, {m_picture, "", "", "Ready"}},
        {"picture, type off, as URL", FileUrl(m_picture), false, {m_picture, "", "", "Ready"}},
        {"non-UTF-8 name", m_latin1, true, latin1},
        {"non-UTF-8 name as URL", FileUrl(m_latin1), true, latin1},
        {"folder", m_pictures, true, {"", m_pictures, "", "Ready"}},
        {"folder as URL", FileUrl(m_pictures + "/"), true, {"", m_pictures, "", "Ready"}},
        {"missing", missing, true, {"", "", "", "Cannot open \"" + missing + "\": No such file or directory."}},
        {"missing as URL", FileUrl(missing), true,
         {"", "", "", "Cannot open \"" + FileUrl(missing) + "\": No such file or directory."}},
        {"unreadable: a link to itself", loop, true,
         {"", "", "", "Cannot open \"" + loop + "\": Too many levels of symbolic links."}},
        {"not a regular file", fifo, true, {"", "", "", "Cannot open \"" + fifo + "\": not a regular file."}},
        {"another machine's", elsewhere, true, {"", "", "", "Cannot open \"" + elsewhere + "\": not a local file."}},
        {"not a picture", m_root + "/notes.txt", true, {"", "", "", "Cannot show \"notes.txt\": not a picture file."}},
    };
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_root)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options options;
        options.typeBMP = c.typeOn ? 1 : 0;
        Browser browser(options, RamDiskAt(m_root), {c.argument});
        ExpectWindow(browser, c.expected);
    }
    QDir::setCurrent(oldCurrent);
}

TEST_F(OpenTest, UnreadablePictureStartsAsWithoutOne) {
    const std::string locked = m_pictures + "/locked.bmp";
    ASSERT_TRUE(WritePatternPicture(locked, PictureKind::Bmp, 4, 4));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    if (::access(locked.c_str(), R_OK) == 0) GTEST_SKIP() << "the tests run with the right to read any file";
    Browser browser(Options{}, RamDiskAt(m_root), {locked});
    ExpectWindow(browser, {"", "", "", "Cannot open \"" + locked + "\": Permission denied."});
}

TEST_F(OpenTest, OpenDialogShowsTheChosenPictureAsTheCommandLineDoes) {
    Browser browser(Options{}, RamDiskAt(m_root));
    ASSERT_TRUE(browser.started());
    ExpectWindow(browser, {"", "", "", "Ready"});
    const QString chosen = QString::fromStdString(m_picture);
    QTimer::singleShot(0, [chosen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(browser.frame()->ExecuteCommand(ID_FILE_OPEN));
    browser.Settle();
    ExpectWindow(browser, {m_picture, m_pictures, "zz.bmp", "Ready"});
}

}  // namespace
