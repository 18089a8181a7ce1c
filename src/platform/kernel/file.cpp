/*
 * Wraps POSIX descriptors for reading pictures. One open routine admits regular files only, and
 * the stream opener builds on it, so both kinds of reader pass the same check. Failures come back
 * as HFILE_ERROR, -1 or null.
 */
#include "platform/kernel/file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

HFILE FileOpenForRead(const char* path) {
    if (!path || !*path) return HFILE_ERROR;
    // O_NONBLOCK keeps open() itself from waiting on a FIFO that has no writer.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return HFILE_ERROR;
    struct stat info {};
    // Checked on the open descriptor, not the path, so the file examined is the very one that gets
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return HFILE_ERROR;
    }
    // O_NONBLOCK served only the open; it is cleared so that later reads wait as usual.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return HFILE_ERROR;
    }
    return fd;
}

long long FileRead(HFILE file, void* buffer, std::size_t count) {
    if (file < 0) return -1;
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (done < count) {
        ssize_t got = ::read(file, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Bytes already read outrank the error: the position has moved past them, so the
            // caller gets a short count.
            return done > 0 ? static_cast<long long>(done) : -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

long long FileSeek(HFILE file, long long offset, SeekFrom from) {
    if (file < 0) return -1;
    off_t at = ::lseek(file, static_cast<off_t>(offset), from == SeekFrom::Start ? SEEK_SET : SEEK_CUR);
    return at < 0 ? -1 : static_cast<long long>(at);
}

long long FileSize(HFILE file) {
    if (file < 0) return -1;
    struct stat info {};
    if (::fstat(file, &info) != 0) return -1;
    return static_cast<long long>(info.st_size);
}

void FileClose(HFILE file) {
    if (file >= 0) ::close(file);
}

std::FILE* OpenPictureStream(const char* path) {
    HFILE fd = FileOpenForRead(path);
    if (fd == HFILE_ERROR) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds; otherwise it is still ours to close.
    if (!stream) ::close(fd);
    return stream;
}
