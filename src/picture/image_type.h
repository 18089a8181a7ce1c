// Image type codes and the rule that turns a file name into one. The image pane and the
// render tool open a path only when its extension names one of the four readers.
#pragma once

#include <string>

enum ImageType {
    IMAGE_BMP = 0,
    IMAGE_JPG = 1,
    IMAGE_GIF = 2,
    IMAGE_PNG = 4,
    IMAGE_WEBP = 5,
    IMAGE_TIFF = 6,
    IMAGE_HEIF = 7,  // HEIC and other HEIF files
    IMAGE_AVIF = 8,
};

// No type: the path is not opened.
constexpr int IMAGE_NONE = -1;

// The text after the last '.' of the path (possibly empty, possibly holding '/' when the
// last '.' is in a folder name); empty when the path has no '.'.
std::string GetFileExtension(const std::string& path);

// The type code for an extension, compared after lower-casing: "jpg" and "jpeg", "gif",
// "png", "bmp", "webp", "tif" and "tiff", "heic" and "heif", "avif". IMAGE_NONE for an empty or any other extension. The image pane and the file
// list both go by it.
int ImageTypeFromExtension(const std::string& extension);

// Both steps at once: the type code of a path's extension, or IMAGE_NONE.
int ImageTypeFromPath(const std::string& path);

// The format's name for people ("JPEG", "WebP", "HEIF"...); "none" for a code without a reader.
const char* ImageTypeName(int type);
