// libheif's own way to a picture: the primary image decoded to interleaved RGB, written as a
// binary PPM. The peer of the render tool in the whole-process benchmark.
#include <cstdint>
#include <cstdio>

#include <libheif/heif.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    if (heif_context_read_from_file(context, argv[1], nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok ||
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
            heif_error_Ok)
        return 1;
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) std::fwrite(plane + static_cast<std::size_t>(y) * stride, 1, width * 3, out);
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return std::fclose(out) == 0 ? 0 : 1;
}
