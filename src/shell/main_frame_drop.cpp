// Files dropped on the window from a file manager.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

#include "picture/image_type.h"
#include "panes/file_view.h"
#include "shell/main_frame.h"

std::string CMainFrame::DroppedPicturePath(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString local = url.toLocalFile();
        // A folder, or a file of a type the readers do not know, is not shown.
        if (!QFileInfo(local).isFile()) continue;
        const std::string path = QFile::encodeName(local).toStdString();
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
