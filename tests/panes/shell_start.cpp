/*
 * Hands over the application only if InitInstance succeeds, else destroys it.
 */
#include "shell_start.h"

#include "shell/app.h"

std::unique_ptr<CWinApp> StartBrowserApp() {
    auto app = std::make_unique<CQuillane32App>();
    if (!app->InitInstance()) return nullptr;
    return app;
}
