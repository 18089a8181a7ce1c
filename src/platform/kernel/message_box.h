// The program's message-box service. Without a window system the text goes to standard
// error; the GUI installs a handler that shows a real modal box.
#pragma once

#include "platform/types.h"

using MessageBoxHandler = int (*)(const char* text, const char* caption, UINT type);

// Shows `text` with the application's title as caption; returns the button pressed (IDOK).
int AfxMessageBox(const char* text, UINT type = MB_OK);
// Shows `text` with an explicit caption.
int ShowMessageBox(const char* text, const char* caption, UINT type);
// Replaces the handler; returns the previous one. Null restores the standard-error handler.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
