// The program's settings in a folder of the test's own: XDG_CONFIG_HOME points at a temporary
// folder while the object lives (what it was before comes back afterwards), and the settings
// file inside it is written and read as the user's would be.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <string>

#include "temp_folder.h"

using SettingsEntries = std::map<std::string, std::string>;

class ConfigHome {
public:
    ConfigHome();
    ~ConfigHome();
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    QString path() const { return QString::fromStdString(m_folder.path()); }
    // <config home>/Quillane32/Quillane32.ini
    QString SettingsPath() const;

    // Writes section [Quillane32] with these entries, replacing the file. Every write gets a
    // modification time of its own: QSettings tells a file changed from outside by its size and
    // time only, and a test often changes one digit within one clock tick.
    bool WriteSettings(const SettingsEntries& entries) const;
    // The entries of section [Quillane32] as stored now (none when there is no file).
    SettingsEntries ReadSettings() const;
    // The file's bytes (empty when there is no file).
    QByteArray SettingsBytes() const;

private:
    TempFolder m_folder;
    QByteArray m_oldConfigHome;
};
