// `file://` URLs as file managers and desktops pass them, turned into local paths. A URL's
// path is percent-encoded bytes: it decodes to the file name's own bytes, whatever their
// encoding, so a name that is not UTF-8 still reaches the file it names.
#pragma once

#include <string>

// Whether `text` starts with the scheme "file:" (compared without regard to case).
bool IsFileUrl(const std::string& text);

// The local path of a `file:` URL: "file:///a/b", "file://localhost/a/b" and "file:/a/b"
// give "/a/b"; "%XX" becomes the byte 0xXX, and a query or fragment ("?", "#") ends the path.
// False, leaving `path` alone, for a URL of another host, one without an absolute path, a "%"
// without two hexadecimal digits after it, or a path that decodes to a NUL byte.
bool LocalPathFromFileUrl(const std::string& url, std::string& path);
