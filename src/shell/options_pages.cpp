/*
 * Three pages tie controls to members in DoDataExchange, which serves both directions; the slides
 * page has no exchange of its own and instead loads its trackbar in OnInitDialog and reads it in
 * OnOK.
 */
#include "shell/options_pages.h"

#include "platform/framework/slider_ctrl.h"
#include "shell/resource.h"

CDrivesPage::CDrivesPage() : CPropertyPage(IDD_DRIVES) {}

void CDrivesPage::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_FLOPPY, m_bFloppy);
    DDX_Check(dx, IDC_LOCAL, m_bLocal);
    DDX_Check(dx, IDC_NETWORK, m_bNetwork);
    DDX_Check(dx, IDC_REMOVABLE, m_bRemovable);
}

BOOL CDrivesPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    return TRUE;
}

CFilesPage::CFilesPage() : CPropertyPage(IDD_FILES) {}

void CFilesPage::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_BMP, m_bBMP);
    DDX_Check(dx, IDC_GIF, m_bGIF);
    DDX_Check(dx, IDC_JPG, m_bJPG);
    DDX_Check(dx, IDC_PNG, m_bPNG);
    DDX_Check(dx, IDC_WEBP, m_bWEBP);
    DDX_Check(dx, IDC_TIFF, m_bTIFF);
    DDX_Check(dx, IDC_HEIC, m_bHEIC);
    DDX_Check(dx, IDC_AVIF, m_bAVIF);
    DDX_Check(dx, IDC_UPRIGHT, m_bUpright);
}

CViewsPage::CViewsPage() : CPropertyPage(IDD_VIEWS) {}

void CViewsPage::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    // The member is the chosen button's index in the group: 0 is IDC_REPORT, 1 is IDC_LIST.
    DDX_Radio(dx, IDC_REPORT, m_nFileView);
}

CSlidesPage::CSlidesPage() : CPropertyPage(IDD_SLIDES) {}

BOOL CSlidesPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    CSliderCtrl slider(GetDlgItem(IDC_SECONDS));
    slider.SetTickStyle(TBS_AUTOTICKS | TBS_BOTH);
    // Range before position, because the position is limited to the range in force: 0 then shows
    // as 1, and 40 as 15.
    slider.SetRange(1, 15, FALSE);
    // A stored value outside the range shows at the nearest end.
    slider.SetPos(m_nSeconds);
    return TRUE;
}

void CSlidesPage::OnOK() {
    CSliderCtrl slider(GetDlgItem(IDC_SECONDS));
    // A page never opened has no trackbar to ask, so the member keeps the frame's value.
    if (slider.IsAttached()) m_nSeconds = slider.GetPos();
    CPropertyPage::OnOK();
}
