#include "picture/image_type.h"

namespace {

// The one list of extensions the program opens, lower-case, with the reader each one names.
struct ExtensionType {
    const char* extension;
    ImageType type;
};

constexpr ExtensionType kImageExtensions[] = {
    {"jpg", IMAGE_JPG}, {"jpeg", IMAGE_JPG}, {"gif", IMAGE_GIF}, {"png", IMAGE_PNG}, {"bmp", IMAGE_BMP},
};

}  // namespace

std::string GetFileExtension(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos) return std::string();
    return path.substr(dot + 1);
}

int ImageTypeFromExtension(const std::string& extension) {
    std::string lower = extension;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const ExtensionType& known : kImageExtensions)
        if (lower == known.extension) return known.type;
    return IMAGE_NONE;
}

int ImageTypeFromPath(const std::string& path) { return ImageTypeFromExtension(GetFileExtension(path)); }
