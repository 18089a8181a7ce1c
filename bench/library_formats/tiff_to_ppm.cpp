// libtiff's own way to a picture: the first page through TIFFReadRGBAImageOriented, written as
// a binary PPM. The peer of the render tool in the whole-process benchmark.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <tiffio.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    TIFF* tiff = TIFFOpen(argv[1], "r");
    if (!tiff) return 1;
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1)) return 1;
    TIFFClose(tiff);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%u %u\n255\n", width, height);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = raster[static_cast<std::size_t>(y) * width + x];
            row[x * 3] = static_cast<unsigned char>(TIFFGetR(pixel));
            row[x * 3 + 1] = static_cast<unsigned char>(TIFFGetG(pixel));
            row[x * 3 + 2] = static_cast<unsigned char>(TIFFGetB(pixel));
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
