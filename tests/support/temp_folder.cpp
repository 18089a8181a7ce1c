/*
 * Creates a uniquely named folder on construction and deletes its tree on destruction, with writes
 * in between going through the file helpers.
 */
#include "temp_folder.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

#include "test_files.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::error_code error;
    const fs::path area = fs::temp_directory_path(error);
    // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds
    // the real name.
    std::string pattern = ((error ? fs::path("/tmp") : area) / "quill-test-XXXXXX").string();
    // Without a folder of its own a test must not run on: its files would land elsewhere.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder like " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder() {
    if (m_path.empty()) return;
    // Errors go into this code because a destructor must not throw.
    std::error_code ignored;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    // A folder is visited before the iterator descends into it, so the rights added in the body
    // let the next increment open it.
    for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory follows links; without the second check, a link would change the rights of
        // a folder outside this tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_path, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = *this / name;
    WriteBytes(path, bytes);
    return path;
}
