// The fifteen options of the main frame: the table that ties each to its entry and its page, loading
// them, and the View menu's Options command that shows the sheet and stores them.
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "shell/main_frame.h"
#include "shell/options_dialog.h"
#include "shell/settings.h"

namespace {

using Sheet = COptionsDialog;

}  // namespace

std::span<const CMainFrame::Option> CMainFrame::Options() {
    static const Option options[] = {
        {&settings::kTypeBMP, &CMainFrame::m_bTypeBMP, [](Sheet& s) -> int& { return s.m_filesPage.m_bBMP; }},
        {&settings::kTypeGIF, &CMainFrame::m_bTypeGIF, [](Sheet& s) -> int& { return s.m_filesPage.m_bGIF; }},
        {&settings::kTypeJPG, &CMainFrame::m_bTypeJPG, [](Sheet& s) -> int& { return s.m_filesPage.m_bJPG; }},
        {&settings::kTypePNG, &CMainFrame::m_bTypePNG, [](Sheet& s) -> int& { return s.m_filesPage.m_bPNG; }},
        {&settings::kTypeWEBP, &CMainFrame::m_bTypeWEBP, [](Sheet& s) -> int& { return s.m_filesPage.m_bWEBP; }},
        {&settings::kTypeTIFF, &CMainFrame::m_bTypeTIFF, [](Sheet& s) -> int& { return s.m_filesPage.m_bTIFF; }},
        {&settings::kTypeHEIC, &CMainFrame::m_bTypeHEIC, [](Sheet& s) -> int& { return s.m_filesPage.m_bHEIC; }},
        {&settings::kTypeAVIF, &CMainFrame::m_bTypeAVIF, [](Sheet& s) -> int& { return s.m_filesPage.m_bAVIF; }},
        {&settings::kUpright, &CMainFrame::m_bUpright, [](Sheet& s) -> int& { return s.m_filesPage.m_bUpright; }},
        {&settings::kSlides, &CMainFrame::m_nSlides, [](Sheet& s) -> int& { return s.m_slidesPage.m_nSeconds; }},
        {&settings::kFileView, &CMainFrame::m_nFileView, [](Sheet& s) -> int& { return s.m_viewsPage.m_nFileView; }},
        {&settings::kFloppy, &CMainFrame::m_bFloppy, [](Sheet& s) -> int& { return s.m_drivesPage.m_bFloppy; }},
        {&settings::kLocal, &CMainFrame::m_bLocal, [](Sheet& s) -> int& { return s.m_drivesPage.m_bLocal; }},
        {&settings::kNetwork, &CMainFrame::m_bNetwork, [](Sheet& s) -> int& { return s.m_drivesPage.m_bNetwork; }},
        {&settings::kRemovable, &CMainFrame::m_bRemovable, [](Sheet& s) -> int& { return s.m_drivesPage.m_bRemovable; }},
    };
    return options;
}

void CMainFrame::LoadOptions() {
    for (const Option& option : Options()) this->*option.field = settings::Read(*option.setting);
}

void CMainFrame::OnOptions() {
    COptionsDialog sheet("Options", this, 0);
    for (const Option& option : Options()) option.pageMember(sheet) = this->*option.field;

    // Cancel, Escape and the close box change nothing.
    if (sheet.DoModal() != IDOK) return;

    CWaitCursor wait;
    // All fifteen, also those of pages never opened: they carry the values given above. The file
    // changes once, when the batch ends.
    {
        const settings::Batch batch;
        for (const Option& option : Options()) settings::Write(*option.setting, option.pageMember(sheet));
    }
    // The fields hold what the store now holds.
    LoadOptions();

    if (CImageView* image = GetImagePane()) {
        image->Refresh();
        image->ApplyReadOptions();
    }
    if (CDriveView* tree = GetDrivePane()) tree->RefreshDrives();
    if (CFileView* files = GetFilePane()) files->ApplyDefaultFormat();
}
