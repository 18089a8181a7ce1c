// The View menu's Options command of the main frame.
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "shell/main_frame.h"
#include "shell/options_dialog.h"
#include "shell/settings.h"

void CMainFrame::OnOptions() {
    COptionsDialog sheet("Options", this, 0);
    sheet.m_filesPage.m_bBMP = m_bTypeBMP;
    sheet.m_filesPage.m_bGIF = m_bTypeGIF;
    sheet.m_filesPage.m_bJPG = m_bTypeJPG;
    sheet.m_filesPage.m_bPNG = m_bTypePNG;
    sheet.m_slidesPage.m_nSeconds = m_nSlides;
    sheet.m_viewsPage.m_nFileView = m_nFileView;
    sheet.m_drivesPage.m_bFloppy = m_bFloppy;
    sheet.m_drivesPage.m_bLocal = m_bLocal;
    sheet.m_drivesPage.m_bNetwork = m_bNetwork;
    sheet.m_drivesPage.m_bRemovable = m_bRemovable;

    // Cancel, Escape and the close box change nothing.
    if (sheet.DoModal() != IDOK) return;

    CWaitCursor wait;
    // All ten, also those of pages never opened: they carry the values given above. The file
    // changes once, when the batch ends.
    {
        const settings::Batch batch;
        settings::Write(settings::kTypeBMP, sheet.m_filesPage.m_bBMP);
        settings::Write(settings::kTypeGIF, sheet.m_filesPage.m_bGIF);
        settings::Write(settings::kTypeJPG, sheet.m_filesPage.m_bJPG);
        settings::Write(settings::kTypePNG, sheet.m_filesPage.m_bPNG);
        settings::Write(settings::kSlides, sheet.m_slidesPage.m_nSeconds);
        settings::Write(settings::kFileView, sheet.m_viewsPage.m_nFileView);
        settings::Write(settings::kFloppy, sheet.m_drivesPage.m_bFloppy);
        settings::Write(settings::kLocal, sheet.m_drivesPage.m_bLocal);
        settings::Write(settings::kNetwork, sheet.m_drivesPage.m_bNetwork);
        settings::Write(settings::kRemovable, sheet.m_drivesPage.m_bRemovable);
    }
    // The fields hold what the store now holds.
    LoadOptions();

    if (CImageView* image = GetImagePane()) image->Refresh();
    if (CDriveView* tree = GetDrivePane()) tree->RefreshDrives();
    if (CFileView* files = GetFilePane()) files->ApplyDefaultFormat();
}
