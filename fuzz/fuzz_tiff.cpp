// Fuzz target: any bytes as a .tiff file through the TIFF reader, then drawn.
#include "formats/tiff.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader<CTiffImpl>(data, size, "tiff");
}
