/*
 * Picks an image type code from the text after a path's last dot, ignoring ASCII case; the file
 * itself is never opened.
 */
#include "image/image_type.h"

std::string GetFileExtension(const std::string& path) {
    // The search covers the whole path, so "a.b/c" yields "b/c", which matches no known extension
    // and ends as IMAGE_NONE.
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos) return std::string();
    return path.substr(dot + 1);
}

int ImageTypeFromExtension(const std::string& extension) {
    std::string lower = extension;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower.empty()) return IMAGE_NONE;
    if (lower == "jpg" || lower == "jpeg") return IMAGE_JPG;
    if (lower == "gif") return IMAGE_GIF;
    if (lower == "png") return IMAGE_PNG;
    if (lower == "bmp") return IMAGE_BMP;
    return IMAGE_NONE;
}

int ImageTypeFromPath(const std::string& path) { return ImageTypeFromExtension(GetFileExtension(path)); }
