#include "shell/app.h"

#include "shell/about_dialog.h"
#include "shell/container_view.h"
#include "shell/document.h"
#include "shell/main_frame.h"
#include "shell/open_argument.h"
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

    // No argument: a new document. A file (a path or a file manager's file:// URL): opened as
    // the document and shown when it is a picture. A folder: a new document, the folder opened
    // in the tree. Anything that cannot be opened: a new document, and the status bar says so.
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    OpenTarget target;
    const std::string named = commandLine.m_strFileName;
    const bool argument = commandLine.m_nShellCommand == CCommandLineInfo::FileOpen;
    if (argument) {
        target = ResolveOpenArgument(named);
        if (target.kind == OpenTarget::OPEN_FILE) {
            commandLine.m_strFileName = target.path;
        } else {
            commandLine.m_nShellCommand = CCommandLineInfo::FileNew;
            commandLine.m_strFileName.clear();
        }
    }
    if (!ProcessShellCommand(commandLine)) return FALSE;
    if (argument && target.kind != OpenTarget::OPEN_FILE) {
        if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) {
            if (target.kind == OpenTarget::OPEN_FOLDER)
                frame->OpenFolder(target.path);
            else
                frame->ReportOpenFailure(named, target.reason);
        }
    }

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

CDocument* CQuillane32App::OpenDocumentFile(const char* path) {
    CDocument* document = CWinApp::OpenDocumentFile(path);
    if (document && path) {
        if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->ShowOpenedFile(path);
    }
    return document;
}

void CQuillane32App::OnAppAbout() {
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}
