// The application object: start-up, the document template, the settings store and the
// application-level commands. Exactly one exists at a time (AfxGetApp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/frame.h"
#include "platform/framework/settings_store.h"

class CFrameWnd;

// One document, one frame, one view class (the frame may make more views itself).
class CSingleDocTemplate {
public:
    using DocumentFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CFrameWnd*()>;

    CSingleDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
    ~CSingleDocTemplate();

    // The first time: makes the document and the frame (LoadFrame). Then opens `path` as the
    // document, or starts a new one when `path` is null; every view gets its initial update and
    // the frame is shown when `makeVisible`. Null on failure (a frame that could not be created
    // is reported with a message and destroyed).
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);

    CDocument* GetDocument() const { return m_document.get(); }
    // Destroys the frame and the document (the application does it at exit).
    void CloseAll();

private:
    UINT m_nResourceId;
    DocumentFactory m_documentFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    std::unique_ptr<CDocument> m_document;
    CFrameWnd* m_frame = nullptr;
};

// What the command line asks for: a new document, or a file opened as the document.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen };
    int m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;  // closes the frame and the document, then the templates go

    virtual BOOL InitInstance();
    // Runs the event loop until the main window closes, then ExitInstance; the exit code.
    virtual int Run();
    // Destroys the frame and the document; call it (Run does) before the event system goes.
    virtual int ExitInstance();

    // The program's arguments (without the program name), as the bytes they came in.
    void SetCommandLine(int argc, char** argv);
    // The first argument that is not an option ("-..."; "--" ends the options) is a file.
    void ParseCommandLine(CCommandLineInfo& info) const;
    // New document or file open through the template; FALSE when that fails.
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    // Opens `path` as the document through the template (the command line and the Open
    // command both come here); null on failure.
    virtual CDocument* OpenDocumentFile(const char* path);

    // Settings: the store lives in <XDG config>/<key>/<application name>.ini.
    void SetRegistryKey(const char* key);
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    const CSettingsStore& GetProfileStore() const { return m_profile; }
    CSettingsStore& GetProfileStore() { return m_profile; }

    void AddDocTemplate(CSingleDocTemplate* docTemplate);  // takes ownership
    CSingleDocTemplate* GetDocTemplate() const;

    // Standard application commands (registered by the application that offers them).
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

    const char* m_pszAppName;    // from string AFX_IDS_APP_TITLE
    CFrameWnd* m_pMainWnd = nullptr;  // set once the frame and all its panes exist
    int m_nCmdShow = SW_SHOWDEFAULT;  // show command for the main window's first showing

private:
    std::string m_strAppName;
    std::vector<std::string> m_arguments;
    std::vector<std::unique_ptr<CSingleDocTemplate>> m_templates;
    CSettingsStore m_profile;
};

CWinApp* AfxGetApp();
CFrameWnd* AfxGetMainWnd();
