// Fuzz target: any bytes as a .heif file through the HEIF reader, then drawn.
#include "formats/heif.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader<CHeifImpl>(data, size, "heif");
}
