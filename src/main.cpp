// Quillane32: a desktop picture browser.
#include <QApplication>

#include "shell/app.h"

// The one application object.
CQuillane32App theApp;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // What Qt left of the arguments is the program's command line.
    theApp.SetCommandLine(argc, argv);
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    return theApp.Run();
}
