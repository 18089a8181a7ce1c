// What the window says about the picture shown: its title, and the status bar's information
// pane right of the message pane.
#include <QFile>

#include <sys/stat.h>

#include "picture/image.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "shell/main_frame.h"
#include "shell/picture_info.h"

namespace {

// The file name of the picture's path, as text.
std::string ShownName(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return QFile::decodeName(QByteArray::fromStdString(name)).toStdString();
}

}  // namespace

std::string CMainFrame::GetSlidePosition() const {
    const CFileView* files = GetFilePane();
    if (!m_bSlideShow || !files || files->GetSlideCount() <= 0) return {};
    return FormatSlidePosition(files->GetSlideIndex(), files->GetSlideCount());
}

void CMainFrame::PictureChanged() {
    OnUpdateFrameTitle();
    UpdatePictureInfo();
}

void CMainFrame::OnUpdateFrameTitle() {
    const CImageView* image = GetImagePane();
    const CImage* picture = image ? image->GetImage() : nullptr;
    QString title;
    if (picture) title = QString::fromStdString(ShownName(picture->GetPath())) + QStringLiteral(" - ");
    if (const std::string slide = GetSlidePosition(); !slide.empty())
        title += QString::fromStdString(slide) + QStringLiteral(" - ");
    setWindowTitle(title + GetAppTitle());
}

void CMainFrame::UpdatePictureInfo() {
    const CImageView* image = GetImagePane();
    CImage* picture = image ? image->GetImage() : nullptr;
    std::string zoom, name, pixels, bytes;
    if (picture) {
        // The scale beside the readout whenever it is not the design's own size or stretch.
        if (!m_bStretch && image->GetZoomMode() != ZoomMode::OwnSize) zoom = FormatZoom(image->GetZoom());
        name = ShownName(picture->GetPath());
        pixels = FormatPixelSize(picture->GetWidth(), picture->GetHeight());
        // As large as the file is now; a file gone since it was read has no size to give.
        struct stat info {};
        if (::stat(picture->GetPath().c_str(), &info) == 0) bytes = FormatFileSize(info.st_size);
    }
    m_wndStatusBar.SetInfoText(QString::fromStdString(JoinInfoParts({zoom, name, pixels, bytes, GetSlidePosition()})));
}
