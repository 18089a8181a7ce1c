/*
 * The sheet gets the addresses of its own members, in tab order rather than declaration order.
 */
#include "shell/options_dialog.h"

COptionsDialog::COptionsDialog(const char* caption, QWidget* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
    AddPage(&m_drivesPage);
    AddPage(&m_filesPage);
    AddPage(&m_viewsPage);
    AddPage(&m_slidesPage);
}

COptionsDialog::~COptionsDialog() = default;
