/*
 * Everything goes through the application object's profile; without one, reads give defaults,
 * writes return FALSE and batches do nothing.
 */
#include "shell/settings.h"

#include "platform/framework/app.h"

namespace settings {

Batch::Batch() {
    if (CWinApp* app = AfxGetApp()) app->GetProfileStore().BeginBatch();
}

// Ending in the destructor closes the batch on early returns too.
Batch::~Batch() {
    // The result is ignored, as that of every write.
    if (CWinApp* app = AfxGetApp()) app->GetProfileStore().EndBatch();
}

int Read(const SettingEntry& entry) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kSection, entry.name, entry.defaultValue) : entry.defaultValue;
}

BOOL Write(const SettingEntry& entry, int value) {
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileInt(kSection, entry.name, value) : FALSE;
}

}  // namespace settings
