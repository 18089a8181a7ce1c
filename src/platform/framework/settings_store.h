// The per-user settings store: named integer entries in named sections of one INI file,
// $XDG_CONFIG_HOME/<key>/<profile>.ini (~/.config when XDG_CONFIG_HOME is not set), in the
// layout QSettings writes. Each write replaces the file atomically; an absent or unreadable
// entry gives the caller's default. The file is read tolerantly: a malformed line costs
// nothing but itself, and a write changes only the lines of its entries. A path that is there
// but is no regular file (a FIFO, a device, a folder) is read as an empty store and never
// written through.
//
// Writers take <file>.lock first (as QSettings does, so that two programs never replace the
// file over each other's changes). A write that cannot take it within a short time, or finds
// something there that is no lock file (a folder, a FIFO), gives up and leaves the file as it
// is.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/types.h"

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

    // How long a write waits for another writer's lock, in milliseconds.
    static constexpr int kLockWaitMs = 1000;

private:
    struct PendingWrite {
        std::string section, entry, value;
    };

    // Whether the file can be replaced: its folder exists or can be made, and the path is
    // absent or a regular file that can be read.
    BOOL CanWrite() const;
    // Replaces the file with its current text and `writes` applied.
    BOOL Commit(const std::vector<PendingWrite>& writes) const;

    QString m_path;
    std::vector<PendingWrite> m_batch;
    BOOL m_bInBatch = FALSE;
    BOOL m_bBatchWritable = FALSE;
};
