// Rewrites an uncompressed 8-bit bottom-up BMP as BI_RLE8, the way common Windows encoders do:
// repeats of three or more pixels as encoded runs (count, index), the pixels between them as
// absolute runs (0, count, indices, padded to a word), with one- and two-pixel stretches as
// encoded runs of one, since an absolute run holds three pixels at least. Every row ends with
// (0, 0), the last with (0, 1) instead. The benchmark-picture script builds and runs it.
//
//     rle8_encode IN_8BIT.bmp OUT_RLE8.bmp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void Set32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// How many pixels from `x` on have the index at `x`, at most 255.
int RepeatAt(const std::uint8_t* row, int width, int x) {
    int count = 1;
    while (x + count < width && count < 255 && row[x + count] == row[x]) ++count;
    return count;
}

void EncodeRow(const std::uint8_t* row, int width, Bytes& out) {
    int x = 0;
    while (x < width) {
        const int repeat = RepeatAt(row, width, x);
        if (repeat >= 3) {
            out.insert(out.end(), {static_cast<std::uint8_t>(repeat), row[x]});
            x += repeat;
            continue;
        }
        // Pixels up to the next repeat of three, at most 255.
        int end = x;
        while (end < width && end - x < 255 && RepeatAt(row, width, end) < 3) ++end;
        const int count = end - x;
        if (count < 3) {
            for (; x < end; ++x) out.insert(out.end(), {1, row[x]});
            continue;
        }
        out.insert(out.end(), {0, static_cast<std::uint8_t>(count)});
        out.insert(out.end(), row + x, row + end);
        if (count % 2 != 0) out.push_back(0);
        x = end;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rle8_encode IN_8BIT.bmp OUT_RLE8.bmp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // File header (14 bytes), then the info header: width at 18, height at 22, bits at 28,
    // compression at 30, image size at 34.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        std::fprintf(stderr, "%s: not a BMP file\n", argv[1]);
        return 1;
    }
    const std::uint32_t pixelsAt = Get32(file, 10);
    const auto width = static_cast<std::int32_t>(Get32(file, 18));
    const auto height = static_cast<std::int32_t>(Get32(file, 22));
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    if (file[28] != 8 || Get32(file, 30) != 0 || width <= 0 || height <= 0 ||
        pixelsAt + stride * static_cast<std::size_t>(height) > file.size()) {
        std::fprintf(stderr, "%s: not an uncompressed bottom-up 8-bit BMP\n", argv[1]);
        return 1;
    }

    Bytes out(file.begin(), file.begin() + pixelsAt);  // headers and colour table as they are
    for (std::int32_t y = 0; y < height; ++y) {
        EncodeRow(&file[pixelsAt + static_cast<std::size_t>(y) * stride], width, out);
        out.insert(out.end(), {0, static_cast<std::uint8_t>(y == height - 1 ? 1 : 0)});
    }
    Set32(out, 2, static_cast<std::uint32_t>(out.size()));
    Set32(out, 30, 1);  // BI_RLE8
    Set32(out, 34, static_cast<std::uint32_t>(out.size() - pixelsAt));

    std::ofstream written(argv[2], std::ios::binary);
    written.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    written.close();
    if (!written) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
