#include "program_frame.h"

#include <QApplication>
#include <QTemporaryDir>

#include "shell/app.h"
#include "shell/main_frame.h"

int WithProgramFrame(int argc, char** argv, const std::function<int(CMainFrame& frame)>& inspect) {
    QApplication application(argc, argv);
    QTemporaryDir config;
    if (!config.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    CQuillane32App app;
    if (!app.InitInstance()) return 1;
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    const int result = frame ? inspect(*frame) : 1;
    app.ExitInstance();
    return result;
}
