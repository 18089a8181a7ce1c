/*
 * Writes a mount table and a small sysfs tree into its folder, then points the volume code at
 * both.
 */
#include "fixture_machine.h"

#include "platform/kernel/volumes.h"
#include "test_files.h"

FixtureMachine::FixtureMachine(const std::vector<FixtureMount>& mounts) {
    std::string table;
    int id = 100;
    for (const FixtureMount& mount : mounts) {
        std::string point;
        for (char c : mount.mountPoint) {
            // Spaces separate the table's fields, so one inside a path is written in octal.
            if (c == ' ') point += "\\040";
            else point += c;
        }
        // The first mount, a RAM disk at "/a b", becomes "100 1 8:100 / /a\040b rw,relatime -
        // tmpfs tmpfs rw".
        table += std::to_string(id) + " 1 8:" + std::to_string(id) + " / " + point + " rw,relatime - " +
                 mount.fsType + " " + mount.source + " rw\n";
        ++id;
    }
    WriteFile(m_folder / "mountinfo", table);
    MakeFolder(m_folder / "sys/block/qvdb");
    WriteFile(m_folder / "sys/block/qvdb/removable", "1\n");
    SetVolumeSources(m_folder / "mountinfo", m_folder / "sys");
}

FixtureMachine::~FixtureMachine() { SetVolumeSources("", ""); }

std::vector<FixtureMount> RamDiskAt(const std::string& folder) { return {{folder, "tmpfs", "tmpfs"}}; }
