/*
 * Turns a path into a reader code in two steps: the text after the last dot is cut out, then
 * looked up in one fixed table. The file itself is not touched, so its name alone decides. The
 * display names come from a separate switch, so a new type needs an entry in both places.
 */
#include "picture/image_type.h"

namespace {

// The one list of extensions the program opens, lower-case, with the reader each one names.
struct ExtensionType {
    const char* extension;
    ImageType type;
};

constexpr ExtensionType kImageExtensions[] = {
    {"jpg", IMAGE_JPG},   {"jpeg", IMAGE_JPG}, {"gif", IMAGE_GIF},  {"png", IMAGE_PNG},
    {"bmp", IMAGE_BMP},   {"webp", IMAGE_WEBP}, {"tif", IMAGE_TIFF}, {"tiff", IMAGE_TIFF},
    {"heic", IMAGE_HEIF}, {"heif", IMAGE_HEIF}, {"avif", IMAGE_AVIF},
};

}  // namespace

std::string GetFileExtension(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos) return std::string();
    // "a.tar.gz" gives "gz"; a trailing dot gives an empty string, which matches no table entry.
    return path.substr(dot + 1);
}

int ImageTypeFromExtension(const std::string& extension) {
    std::string lower = extension;
    // Only ASCII letters are folded, whatever the locale: "JPeG" becomes "jpeg".
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const ExtensionType& known : kImageExtensions)
        if (lower == known.extension) return known.type;
    return IMAGE_NONE;
}

int ImageTypeFromPath(const std::string& path) { return ImageTypeFromExtension(GetFileExtension(path)); }

const char* ImageTypeName(int type) {
    switch (type) {
    case IMAGE_BMP: return "BMP";
    case IMAGE_JPG: return "JPEG";
    case IMAGE_GIF: return "GIF";
    case IMAGE_PNG: return "PNG";
    case IMAGE_WEBP: return "WebP";
    case IMAGE_TIFF: return "TIFF";
    case IMAGE_HEIF: return "HEIF";
    case IMAGE_AVIF: return "AVIF";
    default: return "none";
    }
}
