/*
 * Holds the application, the settings folder and the browser app on the stack around one callback,
 * and calls ExitInstance while all three still exist.
 */
#include "program_frame.h"

#include <QApplication>

#include "shell/main_frame.h"
#include "support/browser_start.h"
#include "support/config_home.h"

int WithProgramFrame(int argc, char** argv, const std::function<int(CMainFrame& frame)>& inspect) {
    QApplication application(argc, argv);
    ConfigHome config;

    auto app = StartBrowserApp();
    if (!app) return 1;
    CMainFrame* frame = MainFrameOf(*app);
    const int result = frame ? inspect(*frame) : 1;
    app->ExitInstance();
    return result;
}
