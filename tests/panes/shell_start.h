// Starts the program's application object as main() does, without running its event loop.
#pragma once

#include <memory>

class CWinApp;

// The started application (its frame shown), or null when start-up failed.
std::unique_ptr<CWinApp> StartBrowserApp();
