// The bounded wait of the widget tests: the application's events run while it waits, so that
// what the user-interface thread is told (a read that is ready, a repaint) happens meanwhile.
#pragma once

#include <QApplication>
#include <QThread>

#include "support/wait.h"

// Lets events run until `done`, at most 60 seconds; whether it came.
inline bool RunUntil(const std::function<bool()>& done) {
    return WaitFor(done, std::chrono::seconds(60), [] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    });
}
