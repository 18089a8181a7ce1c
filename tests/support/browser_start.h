// Starts the program's application object as main() does, without running its event loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/app.h"

class CMainFrame;

// Gives `app` these arguments (after the program's name) and starts it; false when start-up
// failed.
bool StartBrowser(CQuillane32App& app, const std::vector<std::string>& arguments = {});
// A new application object, started; null when start-up failed.
std::unique_ptr<CQuillane32App> StartBrowserApp(const std::vector<std::string>& arguments = {});
// The application's main frame, or null.
CMainFrame* MainFrameOf(const CQuillane32App& app);
