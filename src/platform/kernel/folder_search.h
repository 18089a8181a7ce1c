// Folder search: the program's file-search service over opendir/readdir.
//
// FindFirstFile takes a pattern: a folder path, '/', and a last part that selects names
// ("*.*" and "*" select every entry; anything else is matched as a shell wildcard). The
// folder is read once when the search starts; entries then come back in a fixed order:
//   1. "." and ".." first (every readable folder has them, the root "/" included), so a search
//      over a readable folder always starts, even when the folder is empty;
//   2. every other name, sorted byte by byte after upper-casing 'a'..'z' only (so "_x" comes
//      after "Zebra" and digits before letters); other bytes, UTF-8 or not, compare as they are.
// An entry is a folder (FILE_ATTRIBUTE_DIRECTORY) when it is one after following symbolic
// links; a broken link, a FIFO, a device or a socket is a file. Names are raw bytes.
// A folder that cannot be read (missing, not a folder, no permission) is a search that cannot
// start: FindFirstFile returns INVALID_HANDLE_VALUE. So does a pattern that selects nothing.
//
// Cost: one readdir pass and one sort; the file type comes from d_type, and only entries whose
// type the folder does not tell (symbolic links, file systems without d_type) are looked up with
// a stat, and only when the search reaches them.
#pragma once

#include <string>

#include "platform/types.h"

constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;     // name begins with '.' ("." and ".." excepted)
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;  // a folder, after following links
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;     // a file without other attributes

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes = 0;
    std::string cFileName;  // the entry's own name, no folder part
};

struct FolderSearch;
using HFIND = FolderSearch*;
inline constexpr HFIND INVALID_HANDLE_VALUE = nullptr;

// Starts a search and fills `data` with its first entry.
HFIND FindFirstFile(const char* pattern, WIN32_FIND_DATA* data);
// The next entry; FALSE when there is none left (the search stays open until FindClose).
BOOL FindNextFile(HFIND search, WIN32_FIND_DATA* data);
// Ends a search; every started search is closed exactly once.
BOOL FindClose(HFIND search);

// Cheap probe: whether `folder` has at least one entry other than "." and ".." that is a
// folder after following links. Gives the same answer as a full search looking for such an
// entry, without sorting and stopping at the first folder; FALSE when the folder cannot be read.
BOOL FolderHasSubfolder(const char* folder);
