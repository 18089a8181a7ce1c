// Fuzz target: colour profiles as True Colour reads meet them. The first byte chooses what the
// rest is and the layout of the pixels converted (its bits 2 and 3: blue-green-red, grey, CMYK,
// inverted CMYK):
//   bits 0-1 = 0  an ICC profile's bytes;
//            = 1  JPEG APP2 payloads, each a 2-byte big-endian length and its bytes, joined into
//                 a profile as the JPEG reader joins them;
//            = 2  a PNG file's gAMA and cHRM values (4-byte big-endian, in 100000ths as the
//                 chunks store them: gamma, then the white point and the three primaries; a
//                 value of 0 for the white point's x means no cHRM);
//            = 3  the same as 0.
// A transform that comes of it converts a row of pixels in place and a palette.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/icc_profile.h"
#include "formats/jpeg_icc.h"
#include "fuzz_support.h"

namespace {

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void Exercise(const CIccTransform& transform, IccInput input) {
    if (!transform.IsValid()) return;
    constexpr std::size_t kPixels = 67;
    std::array<BYTE, kPixels * 4> in{};
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i * 37 + (i >> 2) * 101);
    std::array<BYTE, kPixels * 4> out{};
    transform.Apply(in.data(), out.data(), kPixels);
    if (input == IccInput::Bgr) transform.Apply(in.data(), in.data(), kPixels);  // in place, as rows are

    CImageImpl picture;
    picture.Create(3, 2, 8, -1);
    if (!picture.GetDib()) return;
    if (input == IccInput::Grey) SetConvertedGreyPalette(picture, transform);
    if (input == IccInput::Bgr) SetConvertedPalette(picture, 77, in.data(), transform);
    DrawPicture(picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] & 3;
    const auto input = static_cast<IccInput>((data[0] >> 2) & 3);
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    CIccTransform transform;
    if (mode == 1) {
        std::vector<JpegMarkerPayload> app2;
        std::size_t at = 0;
        while (at + 2 <= restSize) {
            const std::size_t length = static_cast<std::size_t>(rest[at]) << 8 | rest[at + 1];
            at += 2;
            const std::size_t taken = length < restSize - at ? length : restSize - at;
            app2.push_back(JpegMarkerPayload{rest + at, taken});
            at += taken;
        }
        std::vector<BYTE> profile;
        if (JoinJpegIccChunks(app2, profile) == JpegIccChunks::Whole)
            transform.Create(profile.data(), profile.size(), input);
    } else if (mode == 2) {
        if (restSize < 4 * 9) return 0;
        PngColourChunks chunks;
        chunks.fileGamma = BigEndian32(rest) / 100000.0;
        double* values[] = {&chunks.whiteX, &chunks.whiteY, &chunks.redX,  &chunks.redY,
                            &chunks.greenX, &chunks.greenY, &chunks.blueX, &chunks.blueY};
        for (int i = 0; i < 8; ++i) *values[i] = BigEndian32(rest + 4 * (i + 1)) / 100000.0;
        chunks.hasPrimaries = chunks.whiteX != 0;
        transform.CreateFromPngChunks(chunks, input);
    } else {
        transform.Create(rest, restSize, input);
    }
    Exercise(transform, input);
    return 0;
}
