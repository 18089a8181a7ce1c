#include "shell/app.h"

#include "shell/about_dialog.h"
#include "shell/container_view.h"
#include "shell/document.h"
#include "shell/main_frame.h"
#include "shell/resource.h"

CQuillane32App::CQuillane32App() {
    // The resources live in this library; make sure they are registered however it is linked.
    Q_INIT_RESOURCE(quillane32);
    AddCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    AddCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    AddCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
}

BOOL CQuillane32App::InitInstance() {
    SetRegistryKey("Quillane32");
    LoadStdProfileSettings(4);

    AddDocTemplate(new CSingleDocTemplate(
        IDR_MAINFRAME, [] { return static_cast<CDocument*>(new CQuillane32Doc); },
        [] { return static_cast<CFrameWnd*>(new CMainFrame); }, ViewClass<CQuillane32View>()));

    // No argument: a new document; a file: opened as the document (it must exist).
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (!ProcessShellCommand(commandLine)) return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CQuillane32App::OnAppAbout() {
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}
