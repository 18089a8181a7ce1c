// Counts how often a file is replaced: every time a file of that name is renamed into its
// folder (inotify), from construction until Count(). The settings store writes a new file and
// renames it over the old one, so a reader never sees half a file.
#pragma once

#include <QString>
#include <QFileInfo>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

class ReplacementCounter {
public:
    explicit ReplacementCounter(const QString& path) : m_name(QFileInfo(path).fileName().toStdString()) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFileInfo(path).absolutePath().toLocal8Bit().constData(),
                                        IN_MOVED_TO);
    }
    ~ReplacementCounter() {
        if (m_fd >= 0) close(m_fd);
    }
    bool IsWatching() const { return m_fd >= 0 && m_watch >= 0; }

    // The replacements seen so far (the events are queued by the kernel by the time the
    // writer's call returned).
    int Count() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name) ++m_count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    std::string m_name;
    int m_fd = -1;
    int m_watch = -1;
    int m_count = 0;
};
