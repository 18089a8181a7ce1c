// Fuzz target: any bytes as a .jpg file through the jpeg reader, in 128 colours and in True
// Colour, each picture drawn.
#include "formats/jpeg.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReaderBothColourModes<CJpegImpl>(data, size, "jpg");
}
