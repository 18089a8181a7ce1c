/*
 * Passes message text through one process-wide handler, which prints to standard error until
 * another is installed.
 */
#include "platform/kernel/message_box.h"

#include <cstdio>

namespace {

int PrintToStandardError(const char* text, const char* caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

// The static is built on first use, so a call made during static initialization still finds a
// handler.
MessageBoxHandler& CurrentHandler() {
    static MessageBoxHandler handler = PrintToStandardError;
    return handler;
}

}  // namespace

int ShowMessageBox(const char* text, const char* caption, UINT type) {
    return CurrentHandler()(text ? text : "", caption ? caption : "", type);
}

int AfxMessageBox(const char* text, UINT type) { return ShowMessageBox(text, "Quillane32", type); }

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // Copied before the slot is overwritten.
    MessageBoxHandler previous = CurrentHandler();
    CurrentHandler() = handler ? handler : PrintToStandardError;
    return previous;
}
