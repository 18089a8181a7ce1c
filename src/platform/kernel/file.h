// File access for the readers. Only regular files are ever opened as pictures: a FIFO or a
// device named like a picture is refused at once instead of blocking the program.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/types.h"

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;

enum class SeekFrom { Start, Current };

// Opens a regular file for reading; HFILE_ERROR when it cannot be opened or is not a
// regular file (after following symbolic links).
HFILE FileOpenForRead(const char* path);
// Reads up to `count` bytes at the current position; the number of bytes that came
// (0 at the end of the file, -1 on an error).
long long FileRead(HFILE file, void* buffer, std::size_t count);
// Moves the position; the new position from the start, or -1 on an error.
long long FileSeek(HFILE file, long long offset, SeekFrom from);
// Size of the open file in bytes, or -1 on an error.
long long FileSize(HFILE file);
void FileClose(HFILE file);

// The same rule for the stream-based readers: a binary read stream, or null.
std::FILE* OpenPictureStream(const char* path);
