// The zoom commands of the Image menu, the toolbar and the accelerators.
#include "panes/image_view.h"
#include "shell/main_frame.h"
#include "shell/resource.h"

void CMainFrame::AddZoomCommands() {
    for (UINT id : {ID_IMAGE_ZOOMIN, ID_IMAGE_ZOOMOUT, ID_IMAGE_ACTUALSIZE, ID_IMAGE_FITTOWINDOW}) {
        AddCommand(id, [this, id] { OnZoom(id); });
        AddUpdate(id, [this, id](CCmdUI* ui) { OnUpdateZoom(id, ui); });
    }
}

void CMainFrame::OnZoom(UINT id) {
    CImageView* image = GetImagePane();
    const bool stepping = id == ID_IMAGE_ZOOMIN || id == ID_IMAGE_ZOOMOUT;
    if (!image || (stepping && !image->GetImage())) return;
    // The zoom and the stretch exclude each other: a zoom command leaves the stretch.
    m_bStretch = 0;
    switch (id) {
    case ID_IMAGE_ZOOMIN: image->ZoomIn(); break;
    case ID_IMAGE_ZOOMOUT: image->ZoomOut(); break;
    case ID_IMAGE_ACTUALSIZE: image->ActualSize(); break;
    default: image->FitToWindow(); break;
    }
    UpdateCommandUI();
}

void CMainFrame::OnUpdateZoom(UINT id, CCmdUI* ui) {
    const CImageView* image = GetImagePane();
    if (!image) return;
    if (id == ID_IMAGE_ZOOMIN || id == ID_IMAGE_ZOOMOUT) ui->Enable(image->GetImage() != nullptr);
    if (id == ID_IMAGE_ACTUALSIZE)
        ui->SetCheck(!m_bStretch && image->GetZoomMode() == ZoomMode::OwnSize ? 1 : 0);
    else if (id == ID_IMAGE_FITTOWINDOW)
        ui->SetCheck(!m_bStretch && image->GetZoomMode() == ZoomMode::Fit ? 1 : 0);
}
