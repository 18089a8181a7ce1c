// Fuzz target: any bytes as a .gif file through the gif reader, then drawn.
#include "formats/gif.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader<CGifImpl>(data, size, "gif");
}
