// A whole picture file in memory, for the libraries that decode from memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/types.h"

struct FileBytes {
    std::unique_ptr<BYTE[]> data;
    std::size_t size = 0;
};

// FALSE when the path is not a regular file that can be read whole, or the file is larger than
// the program's block guard or than memory allows.
BOOL ReadWholeFile(const std::string& path, FileBytes& bytes);
