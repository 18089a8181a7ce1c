// The application object: start-up, the about box and the application's commands.
#pragma once

#include "platform/framework/app.h"

class CQuillane32App : public CWinApp {
public:
    CQuillane32App();

    BOOL InitInstance() override;
    // Opens the file as the document, then shows it when it is a picture (CMainFrame::ShowOpenedFile).
    CDocument* OpenDocumentFile(const char* path) override;
    void OnAppAbout();
};
