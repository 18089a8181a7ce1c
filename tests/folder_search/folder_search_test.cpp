// Folder search over real folders written at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/kernel/folder_search.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// Every entry of a search: name and whether it came back as a folder.
struct Found {
    std::string name;
    bool folder;
    bool operator==(const Found& other) const { return name == other.name && folder == other.folder; }
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << "{" << found.name << (found.folder ? ", folder}" : ", file}");
}

// Runs a whole search; false when it could not start.
bool SearchAll(const std::string& pattern, std::vector<Found>& found) {
    found.clear();
    WIN32_FIND_DATA data;
    HFIND search = FindFirstFile(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        found.push_back({data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFile(search, &data));
    EXPECT_FALSE(FindNextFile(search, &data));  // stays at the end
    EXPECT_TRUE(FindClose(search));
    return true;
}

std::vector<std::string> Names(const std::vector<Found>& found) {
    std::vector<std::string> names;
    for (const Found& f : found) names.push_back(f.name);
    return names;
}

// Whether a full search finds a folder other than "." and "..", as the tree's probe asks.
bool FullSearchFindsSubfolder(const std::string& folder) {
    std::vector<Found> found;
    if (!SearchAll(folder + "/*.*", found)) return false;
    for (const Found& f : found)
        if (f.folder && f.name != "." && f.name != "..") return true;
    return false;
}

// Drops the capabilities that let root read any folder, for this thread, while it lives.
class ReadPermissionsEnforced {
public:
    ReadPermissionsEnforced() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~ReadPermissionsEnforced() {
        if (changed_) ::syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

}  // namespace

TEST(FolderSearch, DotsFirstThenNamesByUpperCasedBytes) {
    TempFolder temp;
    // Upper-casing maps only 'a'..'z': '_' (0x5F) sorts after every letter, digits (0x30..)
    // before them, bytes of 0x80 and above (UTF-8 or not) after all ASCII; names equal but for
    // case fall back to their bytes ('A' 0x41 before 'a' 0x61).
    for (const char* name : {"b", "Zebra", "_under", "10", "9", "apple", "Apple2", "a", "A", "caf\xc3\xa9",
                             "\xff\xfe.jpg", "~tilde", "-dash"})
        Touch(temp / name);
    fs::create_directory(temp / ".config");
    fs::create_directory(temp / "Music");

    std::vector<Found> found;
    ASSERT_TRUE(SearchAll(temp.path() + "/*.*", found));
    std::vector<std::string> expected = {".", "..", "-dash", ".config", "10", "9", "A", "a", "apple", "Apple2",
                                         "b", "caf\xc3\xa9", "Music", "Zebra", "_under", "~tilde", "\xff\xfe.jpg"};
    EXPECT_EQ(Names(found), expected);
    EXPECT_TRUE(found[0].folder);
    EXPECT_TRUE(found[1].folder);

    // "*" selects the same as "*.*".
    std::vector<Found> star;
    ASSERT_TRUE(SearchAll(temp.path() + "/*", star));
    EXPECT_EQ(star, found);
}

// The order over every byte value, at every position of the sort key's two eight-byte
// words and past them, and over pairs of bytes across the words' boundary: upper-casing
// touches 'a'..'z' only (0xE1..0xFA and every other byte of 0x80 and above stay as they are),
// then the bytes compare unsigned; names equal after that compare by their own bytes.
TEST(FolderSearch, EveryByteValueSortsByThePlainRule) {
    TempFolder temp;
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        Touch(temp / name);
        names.push_back(name);
    };
    for (std::size_t position = 0; position <= 17; ++position)
        for (int byte = 1; byte < 256; ++byte) {
            if (byte == '/') continue;  // the one byte besides NUL that a name cannot hold
            add(std::string(position, 'm') + static_cast<char>(byte) + "m");
        }
    const unsigned char edges[] = {0x01, '0', '@', 'A', 'Z', '[', '_', '`', 'a', 'z', '{', 0x7F,
                                   0x80, 0xC1, 0xDA, 0xE0, 0xE1, 0xFA, 0xFB, 0xFF};
    for (unsigned char first : edges)
        for (unsigned char second : edges)
            add(std::string(7, 'm') + static_cast<char>(first) + static_cast<char>(second) + "m");

    auto key = [](const std::string& name) {
        std::string upper = name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return upper;
    };
    auto plainLess = [&](const std::string& a, const std::string& b) {
        const std::string ka = key(a), kb = key(b);
        // std::string compares its chars as unsigned bytes.
        return ka != kb ? ka < kb : a < b;
    };
    std::sort(names.begin(), names.end(), plainLess);
    names.insert(names.begin(), {".", ".."});

    std::vector<Found> found;
    ASSERT_TRUE(SearchAll(temp.path() + "/*.*", found));
    EXPECT_EQ(Names(found), names);
}

TEST(FolderSearch, AttributesOfFoldersFilesAndHiddenNames) {
    TempFolder temp;
    fs::create_directory(temp / ".config");
    fs::create_directory(temp / "sub");
    Touch(temp / "plain.jpg");
    Touch(temp / ".hidden.png");

    std::vector<std::pair<std::string, DWORD>> got;
    WIN32_FIND_DATA data;
    HFIND search = FindFirstFile((temp.path() + "/*.*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do got.emplace_back(data.cFileName, data.dwFileAttributes);
    while (FindNextFile(search, &data));
    FindClose(search);

    std::vector<std::pair<std::string, DWORD>> expected = {
        {".", FILE_ATTRIBUTE_DIRECTORY},
        {"..", FILE_ATTRIBUTE_DIRECTORY},
        {".config", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
        {".hidden.png", FILE_ATTRIBUTE_HIDDEN},
        {"plain.jpg", FILE_ATTRIBUTE_NORMAL},
        {"sub", FILE_ATTRIBUTE_DIRECTORY},
    };
    EXPECT_EQ(got, expected);
}

TEST(FolderSearch, FolderTestFollowsLinksAndBrokenLinksAreFiles) {
    TempFolder temp;
    fs::create_directory(temp / "real");
    Touch(temp / "real/file.jpg");
    fs::create_directory_symlink("real", temp / "to_folder");
    fs::create_symlink("to_folder", temp / "to_link_to_folder");
    fs::create_symlink("real/file.jpg", temp / "to_file.jpg");
    fs::create_symlink("missing", temp / "broken.jpg");
    fs::create_symlink("loop_b", temp / "loop_a");
    fs::create_symlink("loop_a", temp / "loop_b");
    ASSERT_EQ(::mkfifo((temp / "pipe.jpg").c_str(), 0600), 0);  // listed, never opened

    std::vector<Found> found;
    ASSERT_TRUE(SearchAll(temp.path() + "/*.*", found));
    std::vector<Found> expected = {
        {".", true},           {"..", true},        {"broken.jpg", false},      {"loop_a", false},
        {"loop_b", false},     {"pipe.jpg", false}, {"real", true},             {"to_file.jpg", false},
        {"to_folder", true},   {"to_link_to_folder", true},
    };
    EXPECT_EQ(found, expected);
}

TEST(FolderSearch, SearchesThatCannotStart) {
    TempFolder temp;
    Touch(temp / "file.jpg");
    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile((temp.path() + "/missing/*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFile((temp.path() + "/file.jpg/*.*").c_str(), &data), INVALID_HANDLE_VALUE);  // not a folder
    EXPECT_EQ(FindFirstFile((temp.path() + "/").c_str(), &data), INVALID_HANDLE_VALUE);  // no name part
    EXPECT_EQ(FindFirstFile("", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFile(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFile((temp.path() + "/*.png").c_str(), &data), INVALID_HANDLE_VALUE);  // selects nothing
    EXPECT_FALSE(FindNextFile(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(FolderHasSubfolder((temp.path() + "/missing").c_str()));
    EXPECT_FALSE(FolderHasSubfolder((temp.path() + "/file.jpg").c_str()));
}

TEST(FolderSearch, UnreadableFolderCannotStart) {
    TempFolder temp;
    std::string locked = temp / "locked";
    fs::create_directories(locked + "/inner");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // Root reads any folder unless its capabilities to do so are set aside for the check.
    ReadPermissionsEnforced enforced;
    // (access() would answer for root's permitted capabilities, so the check is a real open.)
    int probe = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "permission bits are not enforced for this user";
    }

    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile((locked + "/*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FolderHasSubfolder(locked.c_str()));
}

TEST(FolderSearch, EmptyFolderStillStarts) {
    TempFolder temp;
    std::vector<Found> found;
    ASSERT_TRUE(SearchAll(temp.path() + "/*.*", found));
    EXPECT_EQ(Names(found), (std::vector<std::string>{".", ".."}));
}

TEST(FolderSearch, PatternsSelectNames) {
    TempFolder temp;
    for (const char* name : {"b.jpg", "a.JPG", "c.png", "d.jpg.txt"}) Touch(temp / name);
    std::vector<Found> found;
    ASSERT_TRUE(SearchAll(temp.path() + "/*.jpg", found));
    EXPECT_EQ(Names(found), (std::vector<std::string>{"b.jpg"}));  // the pattern's case is kept
}

TEST(FolderSearch, RootFolderStartsWithDots) {
    std::vector<Found> found;
    ASSERT_TRUE(SearchAll("/*.*", found));
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found[0].name, ".");
    EXPECT_EQ(found[1].name, "..");
    bool sawProc = false;
    for (const Found& f : found) sawProc |= f.name == "proc" && f.folder;
    EXPECT_TRUE(sawProc);
}

TEST(FolderSearch, ManyEntriesComeBackOnceInOrder) {
    TempFolder temp;
    const int kCount = 3000;
    for (int i = 0; i < kCount; ++i) {
        // Mixed case and underscores so that case folding and '_' both matter.
        std::string name = (i % 3 == 0 ? "img_" : i % 3 == 1 ? "IMG" : "Img-") + std::to_string(i * 7919 % kCount);
        if (i % 5 == 0)
            fs::create_directory(temp / name);
        else
            Touch(temp / name);
    }
    std::vector<Found> found;
    ASSERT_TRUE(SearchAll(temp.path() + "/*.*", found));
    ASSERT_EQ(found.size(), static_cast<std::size_t>(kCount + 2));
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    for (std::size_t i = 3; i < found.size(); ++i)
        EXPECT_LE(upper(found[i - 1].name), upper(found[i].name)) << i;
    int folders = 0;
    for (std::size_t i = 2; i < found.size(); ++i) {
        EXPECT_EQ(found[i].folder, fs::is_directory(temp / found[i].name)) << found[i].name;
        folders += found[i].folder;
    }
    EXPECT_EQ(folders, kCount / 5);

    // The next search, of a small folder, sees only its own entries.
    fs::create_directory(temp / "img_0/only");
    ASSERT_TRUE(SearchAll(temp / "img_0" + "/*.*", found));
    EXPECT_EQ(Names(found), (std::vector<std::string>{".", "..", "only"}));
}

TEST(FolderHasSubfolder, AgreesWithTheFullSearch) {
    TempFolder temp;
    fs::create_directories(temp / "files_only");
    for (const char* name : {"a.jpg", "b.png"}) Touch(temp / ("files_only/" + std::string(name)));
    fs::create_directories(temp / "hidden_folder_only/.thumbs");
    fs::create_directories(temp / "link_only");
    fs::create_directory_symlink("../hidden_folder_only", temp / "link_only/elsewhere");
    fs::create_directories(temp / "broken_link_only");
    fs::create_symlink("nowhere", temp / "broken_link_only/gone");
    fs::create_directories(temp / "empty");
    fs::create_directories(temp / "mixed/z_folder");
    Touch(temp / "mixed/a.jpg");

    struct Case {
        const char* folder;
        bool expected;
    } cases[] = {{"files_only", false}, {"hidden_folder_only", true}, {"link_only", true},
                 {"broken_link_only", false}, {"empty", false},     {"mixed", true},
                 {"missing", false}};
    for (const Case& c : cases) {
        std::string folder = temp / c.folder;
        EXPECT_EQ(FolderHasSubfolder(folder.c_str()) != FALSE, c.expected) << c.folder;
        EXPECT_EQ(FullSearchFindsSubfolder(folder), c.expected) << c.folder;
    }
}
