#include "panes_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QSplitter>
#include <QThread>
#include <QTest>
#include <QTreeView>
#include <QListView>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/framework/status_bar.h"
#include "platform/kernel/volumes.h"
#include "shell/main_frame.h"
#include "shell_start.h"
#include "platform/framework/app.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quill-panes-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Folders the tests made unreadable must be opened again before they can go.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

void MakeFolder(const std::string& path) { fs::create_directories(path); }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void WritePicture(const std::string& path, const QImage& picture) {
    const std::string lower = QString::fromStdString(path).toLower().toStdString();
    const char* format = "PNG";
    if (lower.ends_with(".jpg") || lower.ends_with(".jpeg")) format = "JPEG";
    if (lower.ends_with(".bmp")) format = "BMP";
    // QImage::save takes a QString path; write through our own stream so raw byte names work.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.convertToFormat(QImage::Format_RGB888).save(&buffer, format, 95);
    }
    WriteFile(path, bytes.toStdString());
}

QImage Gradient(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    return picture;
}

std::vector<FixtureMount> RamDiskAt(const std::string& folder) { return {{folder, "tmpfs", "tmpfs"}}; }

// ---- the program ----

Browser::Browser(const Options& options, const std::vector<FixtureMount>& mounts) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.path()));
    WriteSettings(options);

    // The imaginary machine: a mount table in mountinfo format and an empty sysfs, except for
    // removable disks named qvd* (their removable flag is 1).
    std::string table;
    int id = 100;
    for (const FixtureMount& mount : mounts) {
        std::string point;
        for (char c : mount.mountPoint) {
            if (c == ' ') point += "\\040";
            else point += c;
        }
        table += std::to_string(id) + " 1 8:" + std::to_string(id) + " / " + point +
                 " rw,relatime - " + mount.fsType + " " + mount.source + " rw\n";
        ++id;
    }
    WriteFile(machine_ / "mountinfo", table);
    MakeFolder(machine_ / "sys/block/qvdb");
    WriteFile(machine_ / "sys/block/qvdb/removable", "1\n");
    SetVolumeSources(machine_ / "mountinfo", machine_ / "sys");

    app_ = StartBrowserApp();
    if (!app_) return;
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    if (!frame_) return;
    frame_->resize(1000, 700);
    for (QWidget* widget : frame_->findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<CImageView*>(widget)) image_ = view;
        if (auto* view = dynamic_cast<CDriveView*>(widget)) tree_ = view;
        if (auto* view = dynamic_cast<CFileView*>(widget)) list_ = view;
    }
    spy_ = std::make_unique<UpdateSpy>();
    if (CDocument* doc = document()) doc->AddView(spy_.get());
    Settle();
}

Browser::~Browser() {
    spy_.reset();
    app_.reset();
    SetVolumeSources("", "");
}

CDocument* Browser::document() const { return image_ ? image_->GetDocument() : nullptr; }

void Browser::WriteSettings(const Options& options) const {
    const std::string folder = config_ / "Quillane32";
    MakeFolder(folder);
    std::string text = "[Quillane32]\n";
    auto entry = [&text](const char* name, int value) { text += std::string(name) + "=" + std::to_string(value) + "\n"; };
    entry("TypeBMP", options.typeBMP);
    entry("TypeGIF", options.typeGIF);
    entry("TypeJPG", options.typeJPG);
    entry("TypePNG", options.typePNG);
    entry("Slides", options.slides);
    entry("FileView", options.fileView);
    entry("Floppy", options.floppy);
    entry("Local", options.local);
    entry("Network", options.network);
    entry("Removable", options.removable);
    const std::string file = folder + "/Quillane32.ini";
    WriteFile(file, text);
    // QSettings sees a file changed from outside by its size and modification time only, and the
    // options here often change one digit within the same clock tick: give every write its own time.
    static int writes = 0;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++writes));
}

void Browser::ApplyOptions(const Options& options) {
    WriteSettings(options);
    frame_->LoadOptions();
    image_->Refresh();
    tree_->RefreshDrives();
    list_->ApplyDefaultFormat();
    Settle();
}

BOOL Browser::Command(UINT id, CView* active) {
    frame_->SetActiveView(active, TRUE);
    return frame_->ExecuteCommand(id);
}

int Browser::CheckState(UINT id, CView* active) {
    frame_->SetActiveView(active, TRUE);
    CCmdUI ui(id);
    if (!frame_->QueryCommand(&ui)) return -2;
    return ui.m_nCheck;
}

QString Browser::StatusText() const { return frame_->GetStatusBar()->GetPaneText(0); }

void Browser::Settle() const {
    WaitForPictures();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

bool WaitForPictures() {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool loading = false;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* pane = dynamic_cast<CImageView*>(widget); pane && pane->IsLoading()) loading = true;
        }
        if (!loading) return true;
        if (clock.elapsed() > 60000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// ---- permission checks for root ----

namespace {

constexpr unsigned kBypassCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionChecks::PermissionChecks() {
    __user_cap_data_struct data[2] = {};
    if (!GetCapabilities(data)) return;
    if ((data[0].effective & kBypassCapabilities) == 0) {
        active_ = true;  // permission bits already apply to us
        return;
    }
    data[0].effective &= ~kBypassCapabilities;
    if (!SetCapabilities(data)) return;
    dropped_ = true;
    active_ = true;
}

PermissionChecks::~PermissionChecks() {
    if (!dropped_) return;
    __user_cap_data_struct data[2] = {};
    if (!GetCapabilities(data)) return;
    data[0].effective |= kBypassCapabilities & data[0].permitted;
    SetCapabilities(data);
}

// ---- file list helpers ----

std::vector<std::string> ListedNames(CFileView* list) {
    std::vector<std::string> names;
    CListCtrl& control = list->GetListCtrl();
    for (int i = 0; i < control.GetItemCount(); ++i) names.push_back(control.GetItemText(i, 0));
    return names;
}

void SelectFolder(Browser& browser, const std::string& folder) {
    browser.document()->UpdateAllViews(browser.tree(), reinterpret_cast<LPARAM>(folder.c_str()), nullptr);
    browser.Settle();
}

void ClickList(CFileView* list, QPoint point) {
    CListCtrl& control = list->GetListCtrl();
    QWidget* viewport = control.ActiveView()->viewport();
    const QPoint at = viewport->mapFrom(&control, point);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    WaitForPictures();
}

QPoint ItemCentre(CFileView* list, int index) { return list->GetListCtrl().GetItemRect(index).center(); }

void ClickHeader(CFileView* list) {
    QHeaderView* header = list->GetListCtrl().ReportView()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, header->height() / 2));
    QApplication::processEvents();
}
