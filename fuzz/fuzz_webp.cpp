// Fuzz target: any bytes as a .webp file through the WebP reader, then drawn.
#include "formats/webp.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader<CWebpImpl>(data, size, "webp");
}
