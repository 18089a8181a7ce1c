// libjpeg for the JPEG reader's own source: the library's headers and the error manager that
// brings its errors back to the reader. Only the reader includes this; the program's other
// files see CJpegImpl alone (formats/jpeg.h).
#pragma once

#include <csetjmp>
#include <cstdio>

#include "platform/types.h"

// libjpeg's configuration header defines TRUE and FALSE as macros; the program's own
// constants (of the same values) are the ones meant everywhere else.
#include <jpeglib.h>
#undef TRUE
#undef FALSE

// libjpeg's error manager with the jump buffer directly behind it, so that the error exit
// finds the buffer from the pointer the library hands it.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jumpBuffer;
    // The library's own handler of warnings and traces, which the reader's one passes on to.
    void (*libraryEmitMessage)(j_common_ptr, int) = nullptr;
    // Whether the end of the data is still to be judged (see jpeg.cpp).
    bool watchEndOfData = false;
};

// The error exit installed in JpegErrorManager: formats the message (which is not kept)
// and jumps back to the reader.
[[noreturn]] void JpegErrorExit(j_common_ptr info);
