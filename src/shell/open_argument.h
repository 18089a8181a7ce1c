// What a file named on the command line is: the path or `file://` URL a user or a file
// manager gives, looked at before the window opens.
#pragma once

#include <string>

struct OpenTarget {
    enum Kind {
        OPEN_FILE,    // a regular file that can be read
        OPEN_FOLDER,  // a folder that can be read
        OPEN_FAILED,  // nothing that can be opened: `reason` says why
    };
    Kind kind = OPEN_FAILED;
    std::string path;    // the local path (a URL decoded to the file's own bytes)
    std::string reason;  // OPEN_FAILED: "No such file or directory", "not a local file", ...
};

// Looks at `argument`, a path (absolute or relative) or a `file:` URL. Nothing is read from
// a file, and a FIFO or device never blocks the look.
OpenTarget ResolveOpenArgument(const std::string& argument);
