/*
 * Redirects XDG_CONFIG_HOME to the object's own folder and writes and reads the ini file below it,
 * so the object must exist before the settings are looked up.
 */
#include "config_home.h"

#include <QFile>
#include <QSettings>

#include <chrono>
#include <filesystem>

#include "test_files.h"

ConfigHome::ConfigHome() : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_folder.path()));
}

ConfigHome::~ConfigHome() {
    // A null value means the variable was not set before, so it is removed instead of being left
    // behind empty.
    if (m_oldConfigHome.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

QString ConfigHome::SettingsPath() const { return path() + "/Quillane32/Quillane32.ini"; }

bool ConfigHome::WriteSettings(const SettingsEntries& entries) const {
    MakeFolder(m_folder / "Quillane32");
    std::string text = "[Quillane32]\n";
    for (const auto& [name, value] : entries) text += name + "=" + value + "\n";
    const std::string file = SettingsPath().toStdString();
    if (!WriteFile(file, text)) return false;
    // Shared by all objects: the first write is stamped one second ahead, the second two, so two
    // writes within one clock tick still differ by a second.
    static int writes = 0;
    std::error_code error;
    std::filesystem::last_write_time(
        file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++writes), error);
    return !error;
}

SettingsEntries ConfigHome::ReadSettings() const {
    SettingsEntries entries;
    if (!QFile::exists(SettingsPath())) return entries;
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.beginGroup("Quillane32");
    for (const QString& key : settings.childKeys())
        entries[key.toStdString()] = settings.value(key).toString().toStdString();
    return entries;
}

QByteArray ConfigHome::SettingsBytes() const {
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
