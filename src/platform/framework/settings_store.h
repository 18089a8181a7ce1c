// The per-user settings store: named integer entries in named sections of one INI file,
// $XDG_CONFIG_HOME/<key>/<profile>.ini (~/.config when XDG_CONFIG_HOME is not set). Each write
// replaces the file atomically; an absent or unreadable entry gives the caller's default.
#pragma once

#include <QString>

#include "platform/types.h"

class CSettingsStore {
public:
    // Chooses the file; nothing is read or written yet.
    void Open(const QString& key, const QString& profile);
    BOOL IsOpen() const { return !m_path.isEmpty(); }
    const QString& GetPath() const { return m_path; }

    // The entry as a 32-bit integer; `defaultValue` when the store, the section or the entry
    // is absent, unreadable, or not an integer of that range.
    int GetInt(const char* section, const char* entry, int defaultValue) const;
    // Stores the entry, creating the section and the file when needed. FALSE when the file
    // cannot be written (the old file is then left as it was).
    BOOL WriteInt(const char* section, const char* entry, int value);

private:
    QString m_path;
};
