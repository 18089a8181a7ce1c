#include "shell/settings.h"

#include "platform/framework/app.h"

namespace settings {

int Read(const SettingEntry& entry) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kSection, entry.name, entry.defaultValue) : entry.defaultValue;
}

BOOL Write(const SettingEntry& entry, int value) {
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileInt(kSection, entry.name, value) : FALSE;
}

}  // namespace settings
