// The about box: version, the credits and three links.
#pragma once

#include "platform/framework/dialog.h"
#include "platform/framework/hyperlink.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    CHyperLink m_linkWebsite;
    CHyperLink m_linkEmail;
    CHyperLink m_linkComCtl;
};
