// The application object: start-up, the about box and the application's commands.
#pragma once

#include "platform/framework/app.h"

class CQuillane32App : public CWinApp {
public:
    CQuillane32App();

    BOOL InitInstance() override;
    void OnAppAbout();
};
