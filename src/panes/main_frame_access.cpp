/*
 * Casts the application's main window on each call, keeping no pointer between calls.
 */
#include "panes/main_frame_access.h"

#include "platform/framework/app.h"
#include "shell/main_frame.h"

CMainFrame* GetMainFrame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}
