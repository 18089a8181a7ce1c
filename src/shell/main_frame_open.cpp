// Pictures and folders named on the command line or chosen with Open: the folder listed and
// the tree opened to it, the picture shown; what could not be opened named in the status bar.
#include <QFile>

#include <cstdlib>

#include "picture/image_type.h"
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "shell/main_frame.h"

namespace {

// The folder without symbolic links (the tree's paths are the real ones), or empty.
std::string RealFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return {};
    std::string path = real;
    std::free(real);
    return path;
}

QString DisplayName(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

}  // namespace

void CMainFrame::ListFolder(const std::string& folder) {
    CDriveView* tree = GetDrivePane();
    if (tree && tree->SelectFolder(folder)) return;
    // No drive shown holds it: the list shows it all the same, as if the tree had sent it.
    CFileView* files = GetFilePane();
    if (CDocument* document = files ? files->GetDocument() : nullptr)
        document->UpdateAllViews(tree, reinterpret_cast<LPARAM>(folder.c_str()), nullptr);
}

void CMainFrame::OpenFolder(const std::string& folder) {
    const std::string real = RealFolder(folder);
    if (real.empty()) return;
    ListFolder(real);
}

void CMainFrame::ShowOpenedFile(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0                ? std::string("/")
                                                           : path.substr(0, slash);
    if (ImageTypeFromPath(name) == IMAGE_NONE) {
        m_wndStatusBar.SetPaneText(0, QStringLiteral("Cannot show \"%1\": not a picture file.").arg(DisplayName(name)), TRUE);
        return;
    }
    CFileView* files = GetFilePane();
    if (!files) return;
    const std::string real = RealFolder(folder);
    std::string picture = path;
    if (!real.empty()) {
        picture = real;
        if (picture.back() != '/') picture += '/';
        picture += name;
    }
    if (real.empty() || !files->IsShownImageFile(name)) {
        // Its type is not listed: the picture alone, as a drop shows it; list and tree stay.
        files->ShowFile(picture);
        return;
    }
    ListFolder(real);
    const int index = files->FindItem(name);
    if (index >= 0)
        files->ShowItem(index);
    else
        files->ShowFile(picture);
}

void CMainFrame::ReportOpenFailure(const std::string& named, const std::string& reason) {
    m_wndStatusBar.SetPaneText(
        0, QStringLiteral("Cannot open \"%1\": %2.").arg(DisplayName(named), QString::fromLocal8Bit(reason)), TRUE);
}
