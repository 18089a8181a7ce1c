// An imaginary machine for the drive tree: a mount table (mountinfo format) and a sysfs of
// the test's own, read by the program in place of the real ones while the object lives. The
// disk qvdb is removable; every other disk is fixed.
#pragma once

#include <string>
#include <vector>

#include "temp_folder.h"

// One mount of the imaginary machine.
struct FixtureMount {
    std::string mountPoint;
    std::string fsType;
    std::string source;
};

class FixtureMachine {
public:
    explicit FixtureMachine(const std::vector<FixtureMount>& mounts);
    ~FixtureMachine();
    FixtureMachine(const FixtureMachine&) = delete;
    FixtureMachine& operator=(const FixtureMachine&) = delete;

private:
    TempFolder m_folder;
};

// Mounts of a machine whose only drive is `folder`, as a RAM disk (always listed).
std::vector<FixtureMount> RamDiskAt(const std::string& folder);
