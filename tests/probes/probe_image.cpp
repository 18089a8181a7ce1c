/*
 * Finds the drawn part of a picture by scanning its pixels against one background colour, and
 * streams a picture's pixels out in binary PPM form.
 */
#include "probe_image.h"

#include <cstdio>

QRect InkBox(const QImage& image) {
    // The corner pixel must be free of ink, or the ink's colour counts as background and the real
    // background becomes the box.
    const QRgb background = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

bool WritePpm(const QImage& image, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            const unsigned char bytes[3] = {static_cast<unsigned char>(qRed(rgb)),
                                            static_cast<unsigned char>(qGreen(rgb)),
                                            static_cast<unsigned char>(qBlue(rgb))};
            std::fwrite(bytes, 1, 3, file);
        }
    }
    return std::fclose(file) == 0;
}
