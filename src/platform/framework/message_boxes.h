// Message boxes of the program shown as modal Qt message boxes (timers keep firing meanwhile).
#pragma once

#include "platform/kernel/message_box.h"

// Makes AfxMessageBox and ShowMessageBox show a QMessageBox owned by the active window (or the
// main window). Returns the handler it replaced.
MessageBoxHandler InstallMessageBoxes();
