/*
 * Carries the program from start-up to exit around one application object, which a file-wide
 * pointer makes reachable. The command line and the Open command end up in the first document
 * template, which builds its document and frame on first use and reuses them for later files. On
 * the way out the frame is destroyed before its document, and this teardown can be repeated
 * without harm because it clears what it has released.
 */
#include "platform/framework/app.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include "platform/framework/message_boxes.h"
#include "platform/framework/resources.h"

namespace {
CWinApp* g_app = nullptr;
MessageBoxHandler g_previousMessageBoxes = nullptr;
}  // namespace

CWinApp* AfxGetApp() { return g_app; }

CFrameWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame,
                                       ViewFactory view)
    : m_nResourceId(resourceId),
      m_documentFactory(std::move(document)),
      m_frameFactory(std::move(frame)),
      m_viewFactory(std::move(view)) {}

CSingleDocTemplate::~CSingleDocTemplate() { CloseAll(); }

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    if (!m_document) {
        m_document.reset(m_documentFactory ? m_documentFactory() : nullptr);
        if (!m_document) return nullptr;
    }
    bool createdFrame = false;
    if (!m_frame) {
        CCreateContext context;
        // The frame gets the document and the view factory through this context, so both must be
        // set before LoadFrame.
        context.m_pCurrentDoc = m_document.get();
        context.m_pNewViewClass = m_viewFactory;
        CFrameWnd* frame = m_frameFactory ? m_frameFactory() : nullptr;
        if (!frame || !frame->LoadFrame(m_nResourceId, &context)) {
            delete frame;
            // Dropping the document too makes the next call start from scratch.
            m_document.reset();
            AfxMessageBox("Failed to create the main window.", MB_OK | MB_ICONERROR);
            return nullptr;
        }
        m_frame = frame;
        createdFrame = true;
    }
    const BOOL opened = path ? m_document->OnOpenDocument(path) : m_document->OnNewDocument();
    if (!opened) {
        // Only a frame made by this very call is taken down. When a later file fails to open, the
        // existing window and document object stay.
        if (createdFrame) CloseAll();
        return nullptr;
    }
    // The panes may reach the frame from their initial update on.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = m_frame;
    m_frame->InitialUpdateFrame(m_document.get(), makeVisible);
    return m_document.get();
}

void CSingleDocTemplate::CloseAll() {
    CFrameWnd* frame = m_frame;
    // Cleared before the delete, so a nested call during the frame's destruction finds no frame to
    // delete a second time. ExitInstance and both destructors come here, and on later calls
    // deleting null does nothing.
    m_frame = nullptr;
    delete frame;
    m_document.reset();
}

CWinApp::CWinApp() {
    // Points into the string's own buffer, so it must be taken again whenever m_strAppName
    // changes, as SetRegistryKey does.
    m_pszAppName = m_strAppName.c_str();
    g_app = this;
    g_previousMessageBoxes = InstallMessageBoxes();
    AddCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

CWinApp::~CWinApp() {
    for (auto& docTemplate : m_templates) docTemplate->CloseAll();
    m_templates.clear();
    SetMessageBoxHandler(g_previousMessageBoxes);
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    // Without a QApplication there is no event loop to run, and the exit code comes from
    // ExitInstance alone. Otherwise a non-zero code from the loop wins.
    const int code = qApp ? QApplication::exec() : 0;
    const int exitCode = ExitInstance();
    return code != 0 ? code : exitCode;
}

int CWinApp::ExitInstance() {
    // Windows go while the event system still stands.
    for (auto& docTemplate : m_templates) docTemplate->CloseAll();
    m_pMainWnd = nullptr;
    return 0;
}

void CWinApp::SetCommandLine(int argc, char** argv) {
    m_arguments.clear();
    for (int index = 1; index < argc; ++index) m_arguments.emplace_back(argv[index]);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    bool options = true;
    for (const std::string& argument : m_arguments) {
        if (options && argument == "--") {
            options = false;
            continue;
        }
        // With "-x -- -a.png", "-x" is skipped, "--" ends the options and "-a.png" is the file. A
        // lone "-" counts as a file name, and whatever follows the first file is ignored.
        if (options && argument.size() > 1 && argument[0] == '-') continue;
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = argument;
        return;
    }
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    info.m_strFileName.clear();
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    CSingleDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate) return FALSE;
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen)
        return OpenDocumentFile(info.m_strFileName.c_str()) ? TRUE : FALSE;
    return docTemplate->OpenDocumentFile(nullptr, TRUE) ? TRUE : FALSE;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    CSingleDocTemplate* docTemplate = GetDocTemplate();
    return docTemplate ? docTemplate->OpenDocumentFile(path, TRUE) : nullptr;
}

void CWinApp::SetRegistryKey(const char* key) {
    m_strAppName = LoadResourceString(AFX_IDS_APP_TITLE).toStdString();
    // The name must be settled before the store is opened, since it is passed to Open along with
    // the key.
    if (m_strAppName.empty()) m_strAppName = QCoreApplication::applicationName().toStdString();
    m_pszAppName = m_strAppName.c_str();
    m_profile.Open(QString::fromUtf8(key), QString::fromStdString(m_strAppName));
}

void CWinApp::LoadStdProfileSettings(UINT) {
    // The program offers no recent-file menu, so there is nothing to load.
}

int CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    return m_profile.GetInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
    return m_profile.WriteInt(section, entry, value);
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* docTemplate) {
    if (docTemplate) m_templates.emplace_back(docTemplate);
}

CSingleDocTemplate* CWinApp::GetDocTemplate() const {
    // Documents are opened through the first template added; further ones are only kept and
    // closed.
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

void CWinApp::OnFileNew() {
    if (CSingleDocTemplate* docTemplate = GetDocTemplate()) docTemplate->OpenDocumentFile(nullptr, TRUE);
}

void CWinApp::OnFileOpen() {
    if (!GetDocTemplate()) return;
    const QString chosen = QFileDialog::getOpenFileName(m_pMainWnd, QStringLiteral("Open"));
    // A cancelled dialog returns an empty string.
    if (chosen.isEmpty()) return;
    // Converts the name to the bytes the file system uses; the temporary array lives until the
    // call returns.
    OpenDocumentFile(QFile::encodeName(chosen).constData());
}

void CWinApp::OnAppExit() {
    // Closing the window, rather than quitting the loop, sends it a close event that it can still
    // refuse.
    if (m_pMainWnd) m_pMainWnd->close();
}
