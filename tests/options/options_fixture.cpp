#include "options_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/kernel/message_box.h"
#include "platform/kernel/volumes.h"
#include "shell/app.h"
#include "shell/main_frame.h"
#include "shell/options_dialog.h"
#include "shell/resource.h"

namespace {

class PaintFilter : public QObject {
public:
    explicit PaintFilter(int* count) : m_count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++*m_count;
        return false;
    }

private:
    int* m_count;
};

// Message boxes are counted instead of shown: nobody would close them.
int g_messages = 0;
int CountMessage(const char*, const char*, UINT) {
    ++g_messages;
    return IDOK;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

}  // namespace

void OptionsTest::SetUp() {
    ASSERT_TRUE(m_config.isValid() && m_machine.isValid() && m_pictures.isValid());
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    m_picturesRoot = m_pictures.path().toStdString() + "/";
    // The list only needs names with the right extensions; it never opens the files.
    for (const char* name : {"a.jpg", "b.png", "c.bmp", "d.gif", "notes.txt"})
        WriteBytes(m_pictures.filePath(QString::fromLatin1(name)), "x");
}

void OptionsTest::TearDown() {
    m_spy.reset();
    if (m_app) m_app->ExitInstance();
    m_app.reset();
    SetVolumeSources("", "");
    if (m_oldConfigHome.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

void OptionsTest::Start(const Entries& entries) {
    QDir().mkpath(m_config.path() + "/Quillane32");
    QByteArray text = "[Quillane32]\n";
    for (const auto& [name, value] : entries) text += QByteArray::fromStdString(name + "=" + value + "\n");
    WriteBytes(m_config.path() + "/Quillane32/Quillane32.ini", text);

    // The machine: "/" on a disk (a fixed drive, shown with Local on) and the pictures folder
    // as a RAM disk (always shown). No sysfs entries: nothing is removable.
    const QByteArray table = "100 1 8:1 / / rw,relatime - ext4 /dev/qvda1 rw\n"
                             "101 1 0:50 / " + m_pictures.path().toLocal8Bit() +
                             " rw,relatime - tmpfs tmpfs rw\n";
    WriteBytes(m_machine.filePath("mountinfo"), table);
    QDir().mkpath(m_machine.filePath("sys/block"));
    SetVolumeSources(m_machine.filePath("mountinfo").toStdString(), m_machine.filePath("sys").toStdString());

    m_app = std::make_unique<CQuillane32App>();
    ASSERT_TRUE(m_app->InitInstance());
    SetMessageBoxHandler(CountMessage);
    m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
    ASSERT_NE(m_frame, nullptr);
    m_image = m_frame->GetImagePane();
    m_tree = m_frame->GetDrivePane();
    m_list = m_frame->GetFilePane();
    ASSERT_TRUE(m_image && m_tree && m_list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    m_spy = std::make_unique<UpdateSpy>();
    m_image->GetDocument()->AddView(m_spy.get());
    auto* filter = new PaintFilter(&m_imagePaints);
    filter->setParent(m_image);
    m_image->installEventFilter(filter);
    Settle();
}

Entries OptionsTest::ReadSettings() const {
    Entries entries;
    QSettings settings(m_config.path() + "/Quillane32/Quillane32.ini", QSettings::IniFormat);
    settings.beginGroup("Quillane32");
    for (const QString& key : settings.childKeys())
        entries[key.toStdString()] = settings.value(key).toString().toStdString();
    return entries;
}

QByteArray OptionsTest::SettingsBytes() const {
    QFile file(m_config.path() + "/Quillane32/Quillane32.ini");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

void OptionsTest::Click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible());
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
    m_image->GetDocument()->UpdateAllViews(m_tree, reinterpret_cast<LPARAM>(folder.c_str()), nullptr);
    Settle();
}

void OptionsTest::Settle() {
    for (int round = 0; round < 3; ++round) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}
