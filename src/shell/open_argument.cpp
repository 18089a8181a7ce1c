#include "shell/open_argument.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/kernel/file_url.h"

namespace {

// "scheme://": a URL (RFC 3986 scheme characters), which only as a `file:` URL names a file here.
bool LooksLikeUrl(const std::string& text) {
    const std::size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return false;
    }
    return true;
}

OpenTarget Failed(std::string path, std::string reason) {
    return OpenTarget{OpenTarget::OPEN_FAILED, std::move(path), std::move(reason)};
}

}  // namespace

OpenTarget ResolveOpenArgument(const std::string& argument) {
    std::string path = argument;
    if (IsFileUrl(argument)) {
        if (!LocalPathFromFileUrl(argument, path)) return Failed(argument, "not a local file");
    } else if (LooksLikeUrl(argument)) {
        return Failed(argument, "not a local file");
    }
    if (path.empty()) return Failed(path, std::strerror(ENOENT));

    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(path, std::strerror(errno));
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    const int error = errno;
    ::close(fd);
    if (!known) return Failed(path, std::strerror(error));
    if (S_ISREG(info.st_mode)) return OpenTarget{OpenTarget::OPEN_FILE, path, {}};
    if (!S_ISDIR(info.st_mode)) return Failed(path, "not a regular file");
    // A folder is listed only when its entries can be read.
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return Failed(path, std::strerror(errno));
    ::closedir(folder);
    return OpenTarget{OpenTarget::OPEN_FOLDER, path, {}};
}
