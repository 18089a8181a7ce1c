#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/gdi/cdc.h"

namespace {

// A folder of this process's own for the input file, made on first use and removed with the
// file when the process ends normally, so replays leave nothing behind in the temporary folder.
class InputFolder {
public:
    InputFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quill-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_path = pattern;
    }
    ~InputFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

const std::string& WriteInputFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const InputFolder folder;
    static std::string path;
    path = folder.Path() + "/input." + extension;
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
