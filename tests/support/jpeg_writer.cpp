/*
 * Encodes samples to JPEG in memory with libjpeg and builds EXIF orientation data by hand.
 * ExifOrientationBlock makes the contents of a segment, and WithApp1 adds the marker and length
 * and splices it into an encoded file.
 */
#include "jpeg_writer.h"

#include "test_files.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

std::vector<std::uint8_t> EncodeJpeg(const JpegSamples& picture, const JpegOptions& options) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory itself. Pointer and size are final only
    // after jpeg_finish_compress, and the caller has to free the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = picture.components;
    info.in_color_space = picture.components == 1 ? JCS_GRAYSCALE : picture.components == 3 ? JCS_RGB : JCS_UNKNOWN;
    // The defaults depend on the input colour space, so that is set before, and every choice of
    // our own comes after, or it would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    // The luminance's factors against the chroma's 1 x 1.
    if (options.chroma == JpegChroma::HalfAcross) info.comp_info[0].v_samp_factor = 1;
    // A colour picture starts with luminance factors 2 x 2; HalfAcross leaves 2 x 1, Full leaves 1
    // x 1.
    if (options.chroma == JpegChroma::Full) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (options.progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = options.restartRows;
    info.arith_code = options.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowSize = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.components);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which moves the row pointer and ends the
        // loop.
        JSAMPROW row = const_cast<JSAMPLE*>(picture.samples.data()) + info.next_scanline * rowSize;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

bool WriteJpeg(const std::string& path, const JpegSamples& picture, const JpegOptions& options) {
    return WriteBytes(path, EncodeJpeg(picture, options));
}

std::vector<std::uint8_t> ExifOrientationBlock(int orientation, bool bigEndian) {
    std::vector<std::uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
    auto put16 = [&](unsigned value) {
        const std::uint8_t high = static_cast<std::uint8_t>(value >> 8), low = static_cast<std::uint8_t>(value);
        block.push_back(bigEndian ? high : low);
        block.push_back(bigEndian ? low : high);
    };
    auto put32 = [&](unsigned value) {
        // The value 8 becomes 08 00 00 00 in Intel order and 00 00 00 08 in Motorola order.
        put16(bigEndian ? value >> 16 : value & 0xFFFF);
        put16(bigEndian ? value & 0xFFFF : value >> 16);
    };
    block.push_back(bigEndian ? 'M' : 'I');
    block.push_back(bigEndian ? 'M' : 'I');
    put16(42);
    // Offsets count from the byte order mark, not from the "Exif" prefix.
    put32(8);       // the first directory right behind the header
    put16(1);       // one entry:
    put16(0x0112);  //   orientation,
    put16(3);       //   SHORT,
    put32(1);       //   one value,
    put16(static_cast<unsigned>(orientation));
    put16(0);       //   (the value field's unused half)
    put32(0);       // no further directory
    return block;
}

std::vector<std::uint8_t> WithApp1(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& app1) {
    // The length counts its own two bytes but not the marker: a 32-byte block gives 34, stored as
    // 00 22. The field has 16 bits, so app1 can hold at most 65533 bytes.
    const std::size_t length = app1.size() + 2;
    std::vector<std::uint8_t> file(jpeg.begin(), jpeg.begin() + 2);  // the start marker
    file.push_back(0xFF);
    file.push_back(0xE1);
    file.push_back(static_cast<std::uint8_t>(length >> 8));
    file.push_back(static_cast<std::uint8_t>(length));
    for (const std::uint8_t byte : app1) file.push_back(byte);
    for (std::size_t i = 2; i < jpeg.size(); ++i) file.push_back(jpeg[i]);
    return file;
}
