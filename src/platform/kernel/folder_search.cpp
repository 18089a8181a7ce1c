#include "platform/kernel/folder_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What readdir told about an entry's type.
enum class EntryType : unsigned char { File, Folder, AskStat };

struct Entry {
    std::size_t offset;  // name's first byte in the search's name arena
    std::uint32_t length;
    EntryType type;
};

EntryType TypeFromDirent(unsigned char dType) {
    switch (dType) {
    case DT_DIR:
        return EntryType::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
        return EntryType::AskStat;
    default:
        return EntryType::File;  // regular files, FIFOs, devices, sockets
    }
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

unsigned char SearchKey(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Byte order after upper-casing 'a'..'z'; a name that is a prefix of another comes first.
// Names equal but for case ("A" and "a" can both exist here) fall back to their plain bytes,
// so the order never depends on the file system's.
bool SearchOrderLess(const char* a, std::size_t lengthA, const char* b, std::size_t lengthB) {
    std::size_t common = std::min(lengthA, lengthB);
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char ka = SearchKey(static_cast<unsigned char>(a[i]));
        unsigned char kb = SearchKey(static_cast<unsigned char>(b[i]));
        if (ka != kb) return ka < kb;
    }
    if (lengthA != lengthB) return lengthA < lengthB;
    return std::memcmp(a, b, lengthA) < 0;
}

bool IsFolderAt(int folderFd, const char* name) {
    struct stat info {};
    if (::fstatat(folderFd, name, &info, 0) != 0) return false;  // a broken link is a file
    return S_ISDIR(info.st_mode);
}

// Splits a pattern into its folder and the name part; "*.*" and "*" select everything.
void SplitPattern(const std::string& pattern, std::string& folder, std::string& names) {
    std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        names = pattern;
    } else {
        folder = slash == 0 ? std::string("/") : pattern.substr(0, slash);
        names = pattern.substr(slash + 1);
    }
}

bool SelectsEverything(const std::string& names) { return names == "*" || names == "*.*"; }

}  // namespace

struct FolderSearch {
    DIR* folder = nullptr;
    std::vector<char> arena;  // every name, each followed by a NUL
    std::vector<Entry> entries;
    std::size_t next = 0;
};

namespace {

void FillFindData(FolderSearch& search, const Entry& entry, WIN32_FIND_DATA* data) {
    const char* name = search.arena.data() + entry.offset;
    bool folder = entry.type == EntryType::Folder ||
                  (entry.type == EntryType::AskStat && IsFolderAt(::dirfd(search.folder), name));
    DWORD attributes = folder ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (name[0] == '.' && !IsDotOrDotDot(name)) attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    data->dwFileAttributes = attributes;
    data->cFileName.assign(name, entry.length);
}

void CloseSearch(FolderSearch* search) {
    if (search->folder) ::closedir(search->folder);
    delete search;
}

}  // namespace

HFIND FindFirstFile(const char* pattern, WIN32_FIND_DATA* data) {
    if (!pattern || !*pattern || !data) return INVALID_HANDLE_VALUE;
    std::string folderPath, names;
    SplitPattern(pattern, folderPath, names);
    if (names.empty()) return INVALID_HANDLE_VALUE;
    bool everything = SelectsEverything(names);

    int fd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    auto* search = new FolderSearch;
    search->folder = folder;

    // "." and ".." lead whatever the file system returns; they always exist for a readable
    // folder, so they are given even when the folder does not list them.
    Entry dotEntries[2] = {{0, 1, EntryType::Folder}, {2, 2, EntryType::Folder}};
    const char dots[] = ".\0..";
    search->arena.assign(dots, dots + sizeof dots);
    if (everything || ::fnmatch(names.c_str(), ".", 0) == 0) search->entries.push_back(dotEntries[0]);
    if (everything || ::fnmatch(names.c_str(), "..", 0) == 0) search->entries.push_back(dotEntries[1]);
    std::size_t sortFrom = search->entries.size();

    while (dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (IsDotOrDotDot(name)) continue;
        if (!everything && ::fnmatch(names.c_str(), name, 0) != 0) continue;
        std::size_t length = std::strlen(name);
        std::size_t offset = search->arena.size();
        search->arena.insert(search->arena.end(), name, name + length + 1);
        search->entries.push_back({offset, static_cast<std::uint32_t>(length),
                                   TypeFromDirent(entry->d_type)});
    }
    const char* arena = search->arena.data();
    std::sort(search->entries.begin() + static_cast<std::ptrdiff_t>(sortFrom), search->entries.end(),
              [arena](const Entry& a, const Entry& b) {
                  return SearchOrderLess(arena + a.offset, a.length, arena + b.offset, b.length);
              });

    if (search->entries.empty()) {
        CloseSearch(search);
        return INVALID_HANDLE_VALUE;
    }
    FillFindData(*search, search->entries[0], data);
    search->next = 1;
    return search;
}

BOOL FindNextFile(HFIND search, WIN32_FIND_DATA* data) {
    if (search == INVALID_HANDLE_VALUE || !data) return FALSE;
    if (search->next >= search->entries.size()) return FALSE;
    FillFindData(*search, search->entries[search->next], data);
    ++search->next;
    return TRUE;
}

BOOL FindClose(HFIND search) {
    if (search == INVALID_HANDLE_VALUE) return FALSE;
    CloseSearch(search);
    return TRUE;
}

BOOL FolderHasSubfolder(const char* folder) {
    if (!folder || !*folder) return FALSE;
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FALSE;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return FALSE;
    }
    BOOL found = FALSE;
    while (dirent* entry = ::readdir(dir)) {
        if (IsDotOrDotDot(entry->d_name)) continue;
        EntryType type = TypeFromDirent(entry->d_type);
        if (type == EntryType::Folder || (type == EntryType::AskStat && IsFolderAt(fd, entry->d_name))) {
            found = TRUE;
            break;
        }
    }
    ::closedir(dir);
    return found;
}
