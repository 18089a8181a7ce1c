// A folder of a test's own under the temporary area, removed with everything in it when the
// object goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TempFolder {
public:
    // Throws when no folder can be made.
    TempFolder();
    // Folders a test made unreadable or read-only are opened again first, so that all goes.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    // Writes `bytes` to the file `name` inside the folder; returns its path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::string m_path;
};
