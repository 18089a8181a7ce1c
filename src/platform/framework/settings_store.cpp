#include "platform/framework/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <limits>
#include <optional>
#include <sys/stat.h>

#include "platform/kernel/ini_text.h"

namespace {

enum class PathKind { Absent, RegularFile, Other };

// What the path names, following symbolic links (a dangling link is absent). Asked without
// opening: opening a FIFO waits for a writer.
PathKind KindOf(const QString& path) {
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return PathKind::Absent;
    return S_ISREG(status.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

// The file's bytes; nothing when it is absent, no regular file, or cannot be read.
std::optional<QByteArray> ReadStore(const QString& path) {
    if (path.isEmpty() || KindOf(path) != PathKind::RegularFile) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// Whatever is at the lock's path other than a lock file (a folder, a FIFO, a link) is never
// opened: reading a FIFO would wait for a writer for ever.
bool LockPathUsable(const QString& lockPath) {
    struct stat status;
    if (::lstat(QFile::encodeName(lockPath).constData(), &status) != 0) return true;  // free
    return S_ISREG(status.st_mode);
}

}  // namespace

CSettingsStore::CSettingsStore() = default;
CSettingsStore::~CSettingsStore() = default;

void CSettingsStore::Open(const QString& key, const QString& profile) {
    // QStandardPaths follows XDG_CONFIG_HOME and falls back to ~/.config.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_path = base + QLatin1Char('/') + key + QLatin1Char('/') + profile + QStringLiteral(".ini");
}

int CSettingsStore::GetInt(const char* section, const char* entry, int defaultValue) const {
    std::optional<std::string> value;
    // Inside a batch the entries written so far count.
    for (const PendingWrite& write : m_batch) {
        if (write.section == section && write.entry == entry) value = write.value;
    }
    if (!value) {
        const std::optional<QByteArray> text = ReadStore(m_path);
        if (!text) return defaultValue;
        value = FindIniValue(std::string_view(text->constData(), static_cast<std::size_t>(text->size())), section, entry);
    }
    if (!value) return defaultValue;
    bool ok = false;
    const qlonglong number = QByteArray::fromStdString(*value).trimmed().toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

BOOL CSettingsStore::CanWrite() const {
    if (m_path.isEmpty()) return FALSE;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) return FALSE;
    switch (KindOf(m_path)) {
    case PathKind::Other: return FALSE;
    // A store that cannot be read is not replaced by one holding only the new entries.
    case PathKind::RegularFile: return ReadStore(m_path) ? TRUE : FALSE;
    case PathKind::Absent: return TRUE;
    }
    return FALSE;
}

BOOL CSettingsStore::Commit(const std::vector<PendingWrite>& writes) const {
    if (!CanWrite()) return FALSE;
    const QString lockPath = m_path + QStringLiteral(".lock");
    if (!LockPathUsable(lockPath)) return FALSE;
    QLockFile lock(lockPath);
    if (!lock.tryLock(kLockWaitMs)) return FALSE;

    // The text as it is now, under the lock: another program's changes are kept.
    std::string text;
    if (KindOf(m_path) == PathKind::RegularFile) {
        const std::optional<QByteArray> bytes = ReadStore(m_path);
        if (!bytes) return FALSE;
        text = bytes->toStdString();
    }
    // Section by section, in the order first written.
    std::vector<std::string> sections;
    for (const PendingWrite& write : writes) {
        if (std::find(sections.begin(), sections.end(), write.section) == sections.end()) sections.push_back(write.section);
    }
    for (const std::string& section : sections) {
        IniEntries entries;
        for (const PendingWrite& write : writes) {
            if (write.section == section) entries.emplace_back(write.entry, write.value);
        }
        text = SetIniValues(text, section, entries);
    }

    // A new file beside the old one, renamed over it: a reader never sees half a file.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return FALSE;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return FALSE;
    }
    return file.commit() ? TRUE : FALSE;
}

BOOL CSettingsStore::WriteInt(const char* section, const char* entry, int value) {
    PendingWrite write{section, entry, std::to_string(value)};
    if (m_bInBatch) {
        if (!m_bBatchWritable) return FALSE;
        m_batch.push_back(std::move(write));
        return TRUE;
    }
    return Commit({write});
}

void CSettingsStore::BeginBatch() {
    m_bInBatch = TRUE;
    m_batch.clear();
    m_bBatchWritable = CanWrite();
}

BOOL CSettingsStore::EndBatch() {
    if (!m_bInBatch) return FALSE;
    m_bInBatch = FALSE;
    std::vector<PendingWrite> writes = std::move(m_batch);
    m_batch.clear();
    if (!m_bBatchWritable) return FALSE;
    return Commit(writes);
}
