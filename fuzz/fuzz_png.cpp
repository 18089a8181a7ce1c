// Fuzz target: any bytes as a .png file through the png reader, as read and in True Colour
// (which converts by the file's colour chunks), each picture drawn.
#include "formats/png.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReaderBothColourModes<CPngImpl>(data, size, "png");
}
