// The options sheet: drive kinds, file types, the list's default format and the slide
// interval, one page each. It holds its pages and nothing more.
#pragma once

#include "shell/options_pages.h"

class COptionsDialog : public CPropertySheet {
public:
    // Tabs in the order Drives, Files, Views, Slides; `selectPage` is shown first.
    COptionsDialog(const char* caption, QWidget* parent = nullptr, UINT selectPage = 0);
    ~COptionsDialog() override;

    CFilesPage m_filesPage;
    CDrivesPage m_drivesPage;
    CViewsPage m_viewsPage;
    CSlidesPage m_slidesPage;
};
