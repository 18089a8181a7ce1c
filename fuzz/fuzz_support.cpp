#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/gdi/cdc.h"

const std::string& WriteInputFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    static std::string path;
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder && *folder ? folder : "/tmp") + "/quill-fuzz-" + std::to_string(::getpid()) + "." +
           extension;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

void DrawPicture(CImageImpl& image) {
    if (!image.GetDib() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return;
    CMemoryDC dc(48, 32);
    dc.SelectPalette(image.GetPalette(), TRUE);
    dc.RealizePalette();
    image.Draw(&dc, 0, 0, -1, -1, 0, 0);
    image.Draw(&dc, -3, 5, -1, -1, 0, 0);
    image.StretchDraw(&dc, 0, 0, dc.Width(), dc.Height(), 0, 0, -1, -1);
    image.StretchDraw(&dc, 2, -1, 7, 40, 1, 0, -1, -1);
    dc.SelectPalette(nullptr, TRUE);
}
