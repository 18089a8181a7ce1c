/*
 * Recognises file: URLs and turns them into local paths, working left to right: scheme, optional
 * host, then the percent-decoded path. The result is built in a separate string and assigned last,
 * so a refusal midway leaves the caller's path untouched.
 */
#include "platform/kernel/file_url.h"

#include <cstddef>

namespace {

constexpr char kScheme[] = "file:";
constexpr std::size_t kSchemeLength = sizeof kScheme - 1;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `word` must be in lower case, since only the text is folded. The final test refuses a mere
// prefix: "local" does not match "localhost".
bool EqualsNoCase(const std::string& text, std::size_t start, std::size_t length, const char* word) {
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[start + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (word[i] == '\0' || c != word[i]) return false;
    }
    return word[length] == '\0';
}

}  // namespace

bool IsFileUrl(const std::string& text) {
    return text.size() >= kSchemeLength && EqualsNoCase(text, 0, kSchemeLength, kScheme);
}

bool LocalPathFromFileUrl(const std::string& url, std::string& path) {
    if (!IsFileUrl(url)) return false;
    std::size_t start = kSchemeLength;
    // Searched before decoding, so an escaped "%3F" stays part of the name.
    std::size_t end = url.find_first_of("?#", start);
    if (end == std::string::npos) end = url.size();
    // "//host" before the path: only this machine's own names stand for a local file.
    if (url.compare(start, 2, "//") == 0) {
        const std::size_t hostStart = start + 2;
        std::size_t hostEnd = url.find('/', hostStart);
        // A slash beyond `end` belongs to the query or fragment, not to the path.
        if (hostEnd == std::string::npos || hostEnd > end) hostEnd = end;
        const std::size_t hostLength = hostEnd - hostStart;
        if (hostLength != 0 && !EqualsNoCase(url, hostStart, hostLength, "localhost")) return false;
        start = hostEnd;
    }
    if (start >= end || url[start] != '/') return false;

    std::string decoded;
    decoded.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
        if (url[i] != '%') {
            decoded += url[i];
            continue;
        }
        // Both digits must lie before `end`: for "%4" at the very end, i + 2 equals `end` and the
        // URL is refused. "%41" gives 4 * 16 + 1 = 65, 'A'.
        const int high = i + 2 < end ? HexValue(url[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(url[i + 2]) : -1;
        if (low < 0) return false;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0') return false;  // no file name holds one
        decoded += byte;
        i += 2;
    }
    path = decoded;
    return true;
}
