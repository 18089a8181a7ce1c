// Fuzz target: any bytes as a .bmp file through the bmp reader, then drawn.
#include "formats/bmp.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader<CBmpImpl>(data, size, "bmp");
}
