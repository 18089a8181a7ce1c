// Fuzz target: any bytes as a .png file through the png reader, then drawn.
#include "formats/png.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader<CPngImpl>(data, size, "png");
}
