/*
 * Starts an application object with a command line built in memory: the arguments are set first,
 * then InitInstance runs, and its failure comes back as false or a null pointer.
 */
#include "browser_start.h"

#include "shell/main_frame.h"

bool StartBrowser(CQuillane32App& app, const std::vector<std::string>& arguments) {
    std::vector<std::string> storage = {"quillane32"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into storage, which must not grow after this.
    for (std::string& argument : storage) argv.push_back(argument.data());
    app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
    return app.InitInstance() != FALSE;
}

std::unique_ptr<CQuillane32App> StartBrowserApp(const std::vector<std::string>& arguments) {
    auto app = std::make_unique<CQuillane32App>();
    if (!StartBrowser(*app, arguments)) return nullptr;
    return app;
}

CMainFrame* MainFrameOf(const CQuillane32App& app) { return dynamic_cast<CMainFrame*>(app.m_pMainWnd); }
