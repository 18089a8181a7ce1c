// JPEG files through libjpeg. Colour pictures are quantised by the library to at most 128
// colours (two passes, Floyd-Steinberg), greyscale pictures keep their levels under a grey
// palette, and four-component (CMYK, YCCK) pictures are converted to 24-bit colour.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <string>

#include "image/image_impl.h"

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
    // Whether running out of data stops decoding (see jpeg.cpp).
    bool stopAtEndOfData = false;
};

// The error exit installed in JpegErrorManager: formats the message (which is not kept)
// and jumps back to the reader.
[[noreturn]] void JpegErrorExit(j_common_ptr info);

class CJpegImpl : public CImageFileImpl {
public:
    explicit CJpegImpl(const std::string& path) : CImageFileImpl(path) {}

    // TRUE when the whole picture was decoded; FALSE when the file cannot be opened, is of
    // a kind the reader does not show, is too large for memory, or libjpeg raised an error.
    BOOL Read(const std::string& path) override;
};
