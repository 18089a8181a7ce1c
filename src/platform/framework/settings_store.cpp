#include "platform/framework/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <limits>

namespace {

QString Key(const char* section, const char* entry) {
    return QString::fromUtf8(section) + QLatin1Char('/') + QString::fromUtf8(entry);
}

}  // namespace

void CSettingsStore::Open(const QString& key, const QString& profile) {
    // QStandardPaths follows XDG_CONFIG_HOME and falls back to ~/.config.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_path = base + QLatin1Char('/') + key + QLatin1Char('/') + profile + QStringLiteral(".ini");
}

int CSettingsStore::GetInt(const char* section, const char* entry, int defaultValue) const {
    if (m_path.isEmpty() || !QFileInfo::exists(m_path)) return defaultValue;
    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return defaultValue;
    const QVariant value = settings.value(Key(section, entry));
    if (!value.isValid()) return defaultValue;
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

BOOL CSettingsStore::WriteInt(const char* section, const char* entry, int value) {
    if (m_path.isEmpty()) return FALSE;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) return FALSE;
    if (info.exists()) {
        // A store that cannot be read is not replaced by one holding a single entry.
        QFile probe(m_path);
        if (!probe.open(QIODevice::ReadOnly)) return FALSE;
    }
    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return FALSE;
    settings.setValue(Key(section, entry), value);
    // QSettings replaces the file through a temporary file and a rename.
    settings.sync();
    return settings.status() == QSettings::NoError ? TRUE : FALSE;
}
