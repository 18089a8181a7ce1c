// The per-user settings store: named integer entries in named sections of one INI file,
// $XDG_CONFIG_HOME/<key>/<profile>.ini (~/.config when XDG_CONFIG_HOME is not set). Each write
// replaces the file atomically; an absent or unreadable entry gives the caller's default. A
// path that is there but is no regular file (a FIFO, a device, a folder) is read as an empty
// store and never written through.
#pragma once

#include <QString>
#include <memory>

#include "platform/types.h"

class QSettings;

class CSettingsStore {
public:
    CSettingsStore();
    ~CSettingsStore();

    // Chooses the file; nothing is read or written yet.
    void Open(const QString& key, const QString& profile);
    const QString& GetPath() const { return m_path; }

    // The entry as a 32-bit integer; `defaultValue` when the store, the section or the entry
    // is absent, unreadable, or not an integer of that range.
    int GetInt(const char* section, const char* entry, int defaultValue) const;
    // Stores the entry, creating the section and the file when needed. FALSE when the file
    // cannot be written (the old file is then left as it was).
    BOOL WriteInt(const char* section, const char* entry, int value);

    // The writes between BeginBatch and EndBatch reach the file together, as one replacement
    // of it at EndBatch, whose result says whether that worked (a write inside the batch only
    // says whether the store can take it). Batches do not nest.
    void BeginBatch();
    BOOL EndBatch();

private:
    // The store ready for writes, or null when the file cannot be written.
    std::unique_ptr<QSettings> OpenForWriting() const;

    QString m_path;
    std::unique_ptr<QSettings> m_batch;
    BOOL m_bInBatch = FALSE;
};
