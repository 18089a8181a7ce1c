// The orientation tag of a JPEG file's EXIF block, read with libexif. Kept apart from the
// reader so that the block can be read (and fuzzed) on its own.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether an APP1 segment's contents are an EXIF block (they begin "Exif" and two zero bytes).
bool IsExifBlock(const std::uint8_t* app1, std::size_t size);

// The value of the orientation tag (0x0112) of the picture's own directory in the EXIF block
// `app1` (an APP1 segment's contents), or 0 when the block has none or it cannot be read.
int ReadExifOrientation(const std::uint8_t* app1, std::size_t size);
