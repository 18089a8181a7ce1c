/*
 * Encodes Qt images in memory and hands the bytes to the shared file helper, and makes a gradient
 * to feed it.
 */
#include "qt_pictures.h"

#include <QBuffer>
#include <QString>

#include "test_files.h"

void WritePicture(const std::string& path, const QImage& picture) {
    const std::string lower = QString::fromStdString(path).toLower().toStdString();
    const char* format = "PNG";
    if (lower.ends_with(".jpg") || lower.ends_with(".jpeg")) format = "JPEG";
    if (lower.ends_with(".bmp")) format = "BMP";
    // QImage::save takes a QString path; write through our own stream so raw byte names work.
    QByteArray bytes;
    {
        // The inner scope closes the buffer before its bytes are used.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // RGB888 drops alpha and makes a BMP 24-bit.
        picture.convertToFormat(QImage::Format_RGB888).save(&buffer, format, 95);
    }
    WriteFile(path, bytes.toStdString());
}

QImage Gradient(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    // Pixel (300, 5) gets red 44, green 5 and blue 41, since 300 ^ 5 is 297.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
    return picture;
}
