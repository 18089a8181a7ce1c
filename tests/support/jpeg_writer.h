// JPEG files written with libjpeg at test time, the encoder's choices named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the two chroma components are sampled against the luminance.
enum class JpegChroma {
    Half,        // 4:2:0, libjpeg's default
    HalfAcross,  // 4:2:2: half the columns, every row
    Full,        // 4:4:4
};

struct JpegOptions {
    int quality = 90;
    JpegChroma chroma = JpegChroma::Half;
    bool progressive = false;
    int restartRows = 0;  // a restart marker every so many MCU rows; 0 for none
    bool arithmetic = false;
};

// A top-down picture of `components` samples a pixel: 1 is grey, 3 is RGB, any other count is
// stored as components of unknown meaning.
struct JpegSamples {
    int width = 0;
    int height = 0;
    int components = 3;
    std::vector<std::uint8_t> samples;  // width * components a row, rows without padding
};

// The file's bytes. libjpeg's own error handler ends the process on what it refuses.
std::vector<std::uint8_t> EncodeJpeg(const JpegSamples& picture, const JpegOptions& options = {});
// Writes the file; false when it could not be written.
bool WriteJpeg(const std::string& path, const JpegSamples& picture, const JpegOptions& options = {});

// The contents of an APP1 segment holding an EXIF block whose picture directory has the
// orientation tag with `orientation`, in Intel (little-endian) or Motorola byte order.
std::vector<std::uint8_t> ExifOrientationBlock(int orientation, bool bigEndian = false);
// The JPEG file `jpeg` with the APP1 segment `app1` put right after its start marker.
std::vector<std::uint8_t> WithApp1(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& app1);
