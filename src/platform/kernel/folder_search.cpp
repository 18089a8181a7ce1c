#include "platform/kernel/folder_search.h"

#include <algorithm>
#include <bit>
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
    std::uint64_t key[2];  // the first 16 bytes of the name's sort key, big-endian, zero-padded
    std::size_t offset;    // name's first byte in the search's name arena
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

constexpr std::size_t kKeyBytes = 16;

// Upper-cases the bytes 'a'..'z' of eight bytes at once; other bytes (0x80 and above included)
// stay as they are.
std::uint64_t UpperCaseAscii(std::uint64_t bytes) {
    const std::uint64_t low7 = bytes & 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t atLeastA = low7 + 0x1F1F1F1F1F1F1F1FULL;  // bit 7 set from 0x61 up
    const std::uint64_t aboveZ = low7 + 0x0505050505050505ULL;    // bit 7 set from 0x7B up
    const std::uint64_t lower = atLeastA & ~aboveZ & ~bytes & 0x8080808080808080ULL;
    return bytes - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The first 16 bytes of the sort key as two big-endian words, zero-padded.
void KeyPrefix(const char* name, std::size_t length, std::uint64_t key[2]) {
    unsigned char bytes[kKeyBytes] = {};
    std::memcpy(bytes, name, std::min(length, kKeyBytes));
    for (int part = 0; part < 2; ++part) {
        std::uint64_t word;
        std::memcpy(&word, bytes + 8 * part, 8);
        word = UpperCaseAscii(word);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        key[part] = word;  // compared as a number, the first byte most significant
    }
}

// Byte order after upper-casing 'a'..'z'; a name that is a prefix of another comes first.
// Names equal but for case ("A" and "a" can both exist here) fall back to their plain bytes,
// so the order never depends on the file system's. The key prefix decides most comparisons
// without touching the names.
bool SearchOrderLess(const Entry& a, const Entry& b, const char* arena) {
    if (a.key[0] != b.key[0]) return a.key[0] < b.key[0];
    if (a.key[1] != b.key[1]) return a.key[1] < b.key[1];
    const char* nameA = arena + a.offset;
    const char* nameB = arena + b.offset;
    std::size_t common = std::min(a.length, b.length);
    for (std::size_t i = kKeyBytes; i < common; ++i) {
        unsigned char ka = SearchKey(static_cast<unsigned char>(nameA[i]));
        unsigned char kb = SearchKey(static_cast<unsigned char>(nameB[i]));
        if (ka != kb) return ka < kb;
    }
    if (a.length != b.length) return a.length < b.length;
    return std::memcmp(nameA, nameB, a.length) < 0;
}

bool IsFolderAt(int folderFd, const char* name) {
    struct stat info {};
    if (::fstatat(folderFd, name, &info, 0) != 0) return false;  // a broken link is a file
    return S_ISDIR(info.st_mode);
}

// The folder part of a pattern ("." when there is none) and its name part.
std::string PatternFolder(const std::string& pattern) {
    std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) return std::string(1, '.');
    return slash == 0 ? std::string(1, '/') : pattern.substr(0, slash);
}

std::string PatternNames(const std::string& pattern) {
    std::size_t slash = pattern.rfind('/');
    return slash == std::string::npos ? pattern : pattern.substr(slash + 1);
}

// "*.*" and "*" select everything.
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

// The buffers of the last search that ended, kept for the next one: a large folder listed again
// (or the next folder) then reuses memory that is already mapped instead of faulting in fresh
// pages for every name. Only buffers up to kSpareBytes are kept.
constexpr std::size_t kSpareBytes = std::size_t{16} << 20;

struct SpareBuffers {
    std::vector<char> arena;
    std::vector<Entry> entries;
};

SpareBuffers& Spare() {
    thread_local SpareBuffers spare;
    return spare;
}

void CloseSearch(FolderSearch* search) {
    if (search->folder) ::closedir(search->folder);
    SpareBuffers& spare = Spare();
    if (search->arena.capacity() <= kSpareBytes && search->arena.capacity() > spare.arena.capacity()) {
        search->arena.clear();
        spare.arena.swap(search->arena);
    }
    if (search->entries.capacity() * sizeof(Entry) <= kSpareBytes &&
        search->entries.capacity() > spare.entries.capacity()) {
        search->entries.clear();
        spare.entries.swap(search->entries);
    }
    delete search;
}

}  // namespace

HFIND FindFirstFile(const char* pattern, WIN32_FIND_DATA* data) {
    if (!pattern || !*pattern || !data) return INVALID_HANDLE_VALUE;
    const std::string folderPath = PatternFolder(pattern);
    const std::string names = PatternNames(pattern);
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
    search->arena.swap(Spare().arena);
    search->entries.swap(Spare().entries);

    // "." and ".." lead whatever the file system returns; they always exist for a readable
    // folder, so they are given even when the folder does not list them.
    Entry dotEntries[2] = {{{0, 0}, 0, 1, EntryType::Folder}, {{0, 0}, 2, 2, EntryType::Folder}};
    const char dots[] = ".\0..";
    // A folder's size tells roughly how much its names take; reserving that much up front
    // spares the copies and fresh pages of growing (untouched reserve costs nothing).
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        std::size_t bytes = std::min<std::size_t>(static_cast<std::size_t>(info.st_size), std::size_t{64} << 20);
        search->arena.reserve(bytes);
        search->entries.reserve(bytes / 32);
    }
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
        Entry added{{0, 0}, offset, static_cast<std::uint32_t>(length), TypeFromDirent(entry->d_type)};
        KeyPrefix(name, length, added.key);
        search->entries.push_back(added);
    }
    const char* arena = search->arena.data();
    std::sort(search->entries.begin() + static_cast<std::ptrdiff_t>(sortFrom), search->entries.end(),
              [arena](const Entry& a, const Entry& b) { return SearchOrderLess(a, b, arena); });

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
