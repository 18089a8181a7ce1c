/*
 * Loads a file with one read into a buffer sized from its reported length, counting a short read
 * as failure.
 */
#include "formats/file_bytes.h"

#include <new>

#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"

BOOL ReadWholeFile(const std::string& path, FileBytes& bytes) {
    const HFILE file = FileOpenForRead(path.c_str());
    if (file == HFILE_ERROR) return FALSE;
    const long long size = FileSize(file);
    BOOL read = FALSE;
    if (size >= 0 && static_cast<unsigned long long>(size) <= kMaxBlockBytes) {
        const auto length = static_cast<std::size_t>(size);
        // An empty file still gets one byte, so null here means only that memory ran out.
        bytes.data.reset(new (std::nothrow) BYTE[length == 0 ? 1 : length]);
        if (bytes.data && FileRead(file, bytes.data.get(), length) == size) {
            bytes.size = length;
            read = TRUE;
        }
    }
    FileClose(file);
    // Frees a partly filled buffer.
    if (!read) bytes = FileBytes{};
    return read;
}
