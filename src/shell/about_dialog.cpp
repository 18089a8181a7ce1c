/*
 * Binds the about box's three link members to their dialog controls and gives each its target when
 * the dialog is initialized.
 */
#include "shell/about_dialog.h"

#include "shell/resource.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(IDD_ABOUTBOX, parent) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_WEBSITE, m_linkWebsite);
    DDX_Control(dx, IDC_EMAIL, m_linkEmail);
    DDX_Control(dx, IDC_COMCTL, m_linkComCtl);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The targets are settings of the build.
    m_linkWebsite.SetURL(QStringLiteral(QUILL_WEBSITE_URL));
    // Adjacent literals are joined at compile time, so QUILL_EMAIL_ADDRESS must expand to a string
    // literal.
    m_linkEmail.SetURL(QStringLiteral("mailto:" QUILL_EMAIL_ADDRESS));
    m_linkComCtl.SetURL(QStringLiteral(QUILL_COMCTL_URL));
    return TRUE;
}
