#include "platform/framework/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <limits>
#include <sys/stat.h>

namespace {

QString Key(const char* section, const char* entry) {
    return QString::fromUtf8(section) + QLatin1Char('/') + QString::fromUtf8(entry);
}

enum class PathKind { Absent, RegularFile, Other };

// What the path names, following symbolic links (a dangling link is absent). Asked without
// opening: opening a FIFO waits for a writer.
PathKind KindOf(const QString& path) {
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return PathKind::Absent;
    return S_ISREG(status.st_mode) ? PathKind::RegularFile : PathKind::Other;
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
    QVariant value;
    if (m_batch) {
        // Inside a batch the entries written so far count.
        value = m_batch->value(Key(section, entry));
    } else {
        if (m_path.isEmpty() || KindOf(m_path) != PathKind::RegularFile) return defaultValue;
        QSettings settings(m_path, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError) return defaultValue;
        value = settings.value(Key(section, entry));
    }
    if (!value.isValid()) return defaultValue;
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

std::unique_ptr<QSettings> CSettingsStore::OpenForWriting() const {
    if (m_path.isEmpty()) return nullptr;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) return nullptr;
    switch (KindOf(m_path)) {
    case PathKind::Other: return nullptr;
    case PathKind::RegularFile: {
        // A store that cannot be read is not replaced by one holding only the new entries.
        QFile probe(m_path);
        if (!probe.open(QIODevice::ReadOnly)) return nullptr;
        break;
    }
    case PathKind::Absent: break;
    }
    auto settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError) return nullptr;
    return settings;
}

BOOL CSettingsStore::WriteInt(const char* section, const char* entry, int value) {
    if (m_bInBatch) {
        if (!m_batch) return FALSE;
        m_batch->setValue(Key(section, entry), value);
        return TRUE;
    }
    std::unique_ptr<QSettings> settings = OpenForWriting();
    if (!settings) return FALSE;
    settings->setValue(Key(section, entry), value);
    // QSettings replaces the file through a temporary file and a rename.
    settings->sync();
    return settings->status() == QSettings::NoError ? TRUE : FALSE;
}

void CSettingsStore::BeginBatch() {
    m_bInBatch = TRUE;
    m_batch = OpenForWriting();
}

BOOL CSettingsStore::EndBatch() {
    if (!m_bInBatch) return FALSE;
    m_bInBatch = FALSE;
    std::unique_ptr<QSettings> settings = std::move(m_batch);
    if (!settings) return FALSE;
    settings->sync();
    return settings->status() == QSettings::NoError ? TRUE : FALSE;
}
