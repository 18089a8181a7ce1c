#include "formats/exif_orientation.h"

#include <cstring>
#include <limits>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

namespace {

constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

// Frees the block's tree on every way out.
struct ExifTree {
    ExifData* data;
    ~ExifTree() {
        if (data) exif_data_unref(data);
    }
};

}  // namespace

bool IsExifBlock(const std::uint8_t* app1, std::size_t size) {
    return app1 && size >= sizeof kExifHeader && std::memcmp(app1, kExifHeader, sizeof kExifHeader) == 0;
}

int ReadExifOrientation(const std::uint8_t* app1, std::size_t size) {
    // Anything else would send libexif looking for a JPEG stream in the bytes.
    if (!IsExifBlock(app1, size) || size > std::numeric_limits<unsigned int>::max()) return 0;
    const ExifTree tree{exif_data_new()};
    if (!tree.data) return 0;
    // Read as written: the library would otherwise add the entries it thinks are missing.
    exif_data_unset_option(tree.data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(tree.data, app1, static_cast<unsigned int>(size));
    // The picture's own directory: the one after it describes the thumbnail.
    const ExifEntry* entry = exif_content_get_entry(tree.data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data || entry->size < 2)
        return 0;
    return exif_get_short(entry->data, exif_data_get_byte_order(tree.data));
}
