// quillane32-render: the image pane's open-and-draw path without a window. Maps the file's
// extension to a type, reads the picture through the facade, selects its palette into a
// device context over a white memory surface and draws it 1:1 (or stretched, as the pane does
// with Stretch on), then writes the surface as a binary PPM.
//
// Exit status: 0 a picture was drawn (a file cut or damaged after its picture was made is drawn
// as far as it was read, as the pane shows it, with one line on stderr saying so); 1 the pane
// would stay empty (one line on stderr says why, from the read result); 2 the command line is
// wrong. --info prints the picture's summary line, which ends with the read result, a line
// saying what became of its colour profile ("profile applied", "profile ignored" for one that is
// broken or unsupported, "profile none") and, for a file with an orientation tag, a line with the
// tag and what was made of it ("orientation 6 turned", or "as-stored" for a tag that asks no turn
// and with --as-stored). --true-colour reads as the True Colour command does. Photos are turned
// upright as the window turns them by default; --as-stored shows them as their file stores them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "picture/image.h"
#include "picture/image_type.h"
#include "picture/placement.h"
#include "platform/gdi/cdc.h"
#include "platform/kernel/memory.h"

namespace {

constexpr int kShown = 0;
constexpr int kEmpty = 1;
constexpr int kUsage = 2;

struct Options {
    bool info = false;
    bool asStored = false;
    bool stretch = false;
    bool trueColour = false;
    int stretchWidth = 0;
    int stretchHeight = 0;
    std::string file;
    std::string out;
};

int Usage(const char* why) {
    std::fprintf(stderr, "quillane32-render: %s\nusage: quillane32-render [--stretch WxH] [--true-colour] [--as-stored] [--info] FILE OUT.ppm\n", why);
    return kUsage;
}

// "WxH" with both parts positive and a surface that fits in memory.
bool ParseSize(const char* text, int& width, int& height) {
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || *end != 'x') return false;
    const char* second = end + 1;
    const long h = std::strtol(second, &end, 10);
    if (end == second || *end != '\0' || w <= 0 || h <= 0) return false;
    std::size_t bytes = 0;
    if (!CheckedMul(static_cast<std::size_t>(w), static_cast<std::size_t>(h), bytes) ||
        !CheckedMul(bytes, 4, bytes))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// 0 when the command line is good, else the usage status (already reported).
int ParseOptions(int argc, char** argv, Options& options) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--info") == 0) {
            options.info = true;
        } else if (std::strcmp(arg, "--true-colour") == 0) {
            options.trueColour = true;
        } else if (std::strcmp(arg, "--as-stored") == 0) {
            options.asStored = true;
        } else if (std::strcmp(arg, "--stretch") == 0) {
            if (i + 1 >= argc) return Usage("--stretch needs a size WxH");
            if (!ParseSize(argv[++i], options.stretchWidth, options.stretchHeight))
                return Usage("--stretch needs a size WxH of positive numbers");
            options.stretch = true;
        } else if (arg[0] == '-' && arg[1] == '-' && arg[2] != '\0') {
            return Usage("unknown option");
        } else if (positional == 0) {
            options.file = arg;
            ++positional;
        } else if (positional == 1) {
            options.out = arg;
            ++positional;
        } else {
            return Usage("too many arguments");
        }
    }
    if (positional != 2) return Usage("FILE and OUT.ppm are needed");
    if (options.file.empty() || options.out.empty()) return Usage("FILE and OUT.ppm must not be empty");
    return 0;
}

int Empty(const std::string& file, const char* why) {
    std::fprintf(stderr, "quillane32-render: %s: %s\n", file.c_str(), why);
    return kEmpty;
}

void PrintInfo(const CImage& image) {
    const CImageImpl* impl = image.GetImpl();
    const CImagePalette* palette = impl->GetPalette();
    const std::size_t entries =
        palette && palette->GetHandle() ? palette->GetHandle()->entries.size() : std::size_t{0};
    std::printf("width %d height %d bpp %d colortype %d palette %zu transparent %d format %s result %s\n",
                impl->GetWidth(), impl->GetHeight(), impl->GetBitsPerPixel(), impl->GetColorType(), entries,
                impl->GetTransparentIndex(), ImageTypeName(image.GetType()), ReadResultName(image.GetReadResult()));
    std::printf("profile %s\n", ProfileOutcomeName(impl->GetProfileOutcome()));
    if (impl->GetOrientationTag() != 0)
        std::printf("orientation %d %s\n", impl->GetOrientationTag(),
                    impl->GetOrientation() == Orientation::AsStored ? "as-stored" : "turned");
}

bool WritePpm(const std::string& path, const CMemoryDC& dc) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", dc.Width(), dc.Height());
    std::string row(static_cast<std::size_t>(dc.Width()) * 3, '\0');
    for (int y = 0; y < dc.Height(); ++y) {
        for (int x = 0; x < dc.Width(); ++x) {
            const std::uint32_t pixel = dc.Pixel(x, y);
            row[x * 3] = static_cast<char>((pixel >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<char>((pixel >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>(pixel & 0xFF);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    const bool written = !std::ferror(out);
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = ParseOptions(argc, argv, options)) return status;

    const int type = ImageTypeFromPath(options.file);
    if (type == IMAGE_NONE) return Empty(options.file, "not a picture type the viewer opens");

    ReadOptions read;
    read.trueColour = options.trueColour;
    read.upright = !options.asStored;
    CImage image(options.file, type, nullptr, read);
    switch (image.GetReadResult()) {
    case ReadResult::Read:
        break;
    case ReadResult::Partial:
        std::fprintf(stderr, "quillane32-render: %s: cut or damaged; drawn as far as it was read\n",
                     options.file.c_str());
        break;
    case ReadResult::TooLarge:
        return Empty(options.file, "too large to hold in memory");
    case ReadResult::NoReader:
        return Empty(options.file, "not a picture type the viewer opens");
    case ReadResult::Failed:
    case ReadResult::Cancelled:  // nothing here cancels
        return Empty(options.file, "cannot be read as a picture");
    }
    if (options.info) PrintInfo(image);

    // The surface is the pane's client area: the stretch size, or just the picture.
    const int width = options.stretch ? options.stretchWidth : image.GetWidth();
    const int height = options.stretch ? options.stretchHeight : image.GetHeight();
    const PicturePlacement place =
        PlacePicture(SIZE{width, height}, SIZE{image.GetWidth(), image.GetHeight()}, POINT{0, 0}, options.stretch);
    std::size_t surfaceBytes = 0;
    if (!CheckedMul(static_cast<std::size_t>(width), static_cast<std::size_t>(height), surfaceBytes) ||
        !CheckedMul(surfaceBytes, 4, surfaceBytes))
        return Empty(options.file, "too large to draw");
    CMemoryDC dc(width, height);
    if (CPalette* palette = image.GetPalette()) {
        dc.SelectPalette(palette, TRUE);
        dc.RealizePalette();
    }
    const BOOL drawn =
        options.stretch
            ? image.StretchDraw(&dc, place.origin.x, place.origin.y, place.drawn.cx, place.drawn.cy, 0, 0, -1, -1)
            : image.Draw(&dc, place.origin.x, place.origin.y, -1, -1, 0, 0);
    if (!drawn) return Empty(options.file, "could not be drawn");
    if (!WritePpm(options.out, dc)) {
        std::fprintf(stderr, "quillane32-render: %s: cannot write the output\n", options.out.c_str());
        return kEmpty;
    }
    return kShown;
}
