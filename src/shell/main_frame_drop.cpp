// Files dropped on the window from a file manager.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <sys/stat.h>

#include "picture/image_type.h"
#include "platform/kernel/file_url.h"
#include "panes/file_view.h"
#include "shell/main_frame.h"

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string CMainFrame::DroppedPicturePath(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        // The URL as sent, percent-encoded: it decodes to the name's own bytes, also where they
        // are not UTF-8 (QUrl::toLocalFile would put replacement characters in their place and
        // name another file).
        std::string path;
        if (!LocalPathFromFileUrl(url.toEncoded().toStdString(), path)) continue;
        // A folder, or a file of a type the readers do not know, is not shown.
        if (!IsRegularFile(path)) continue;
        if (ImageTypeFromPath(path) != IMAGE_NONE) return path;
    }
    return {};
}

namespace {

// Only a drag that holds a picture file is taken, so the pointer says what a drop will do.
void AnswerDrag(QDragMoveEvent* event) {
    if (event->mimeData() && !CMainFrame::DroppedPicturePath(event->mimeData()->urls()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) { AnswerDrag(event); }

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(event); }

void CMainFrame::dropEvent(QDropEvent* event) {
    const std::string path = event->mimeData() ? DroppedPicturePath(event->mimeData()->urls()) : std::string();
    CFileView* files = GetFilePane();
    if (path.empty() || !files) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Exactly what a click on the file in the list sends: the list is the sender, so it keeps
    // its folder and selection, and the image pane shows the file.
    files->ShowFile(path);
}
