#include "formats/webp.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include <webp/decode.h>
#include <webp/demux.h>

#include "formats/alpha_blend.h"
#include "formats/file_bytes.h"
#include "image/row_iterator.h"
#include "platform/kernel/memory.h"

namespace {

// The decoder is fed this much of the file at a time; a cancelled read stops between steps.
constexpr std::size_t kStepBytes = std::size_t{256} << 10;

// Where a frame lies on the picture.
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Runs the incremental decoder over the whole bitstream, a step at a time. After each step
// `rowsDone` hears how many rows from the top are complete. Failed when libwebp refused the
// data or the data ended before the picture did; Cancelled when the read was stopped.
template <class RowsDone>
ReadResult DecodeInSteps(const std::uint8_t* data, std::size_t size, WebPDecoderConfig& config, const CImageImpl& image,
                   RowsDone rowsDone) {
    WebPIDecoder* decoder = WebPIDecode(nullptr, 0, &config);
    if (!decoder) return ReadResult::Failed;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    std::size_t given = 0;
    while (status == VP8_STATUS_SUSPENDED && given < size && !image.IsReadCancelled()) {
        given = std::min(size, given + kStepBytes);
        status = WebPIUpdate(decoder, data, given);
        int rows = 0;
        if ((status == VP8_STATUS_OK || status == VP8_STATUS_SUSPENDED) &&
            WebPIDecGetRGB(decoder, &rows, nullptr, nullptr, nullptr))
            rowsDone(rows);
    }
    WebPIDelete(decoder);
    if (image.IsReadCancelled()) return ReadResult::Cancelled;
    return status == VP8_STATUS_OK ? ReadResult::Read : ReadResult::Failed;
}

// An opaque frame decodes straight into the picture's block: its rectangle, rows bottom-up
// (libwebp's vertical flip turns its top-down rows into the block's order).
ReadResult DecodeOpaqueFrame(CImageImpl& image, const std::uint8_t* data, std::size_t size, const FrameRect& rect) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return ReadResult::Failed;
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetRowBytes());
    const std::size_t bottomRow = static_cast<std::size_t>(image.GetHeight() - rect.y - rect.height);
    config.output.colorspace = MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.GetBits() + bottomRow * rowBytes + static_cast<std::size_t>(rect.x) * 3;
    config.output.u.RGBA.stride = image.GetRowBytes();
    config.output.u.RGBA.size = rowBytes * static_cast<std::size_t>(rect.height - 1) + static_cast<std::size_t>(rect.width) * 3;
    config.options.flip = 1;
    return DecodeInSteps(data, size, config, image, [](int) {});
}

// A frame with alpha decodes into a buffer of its own; its rows are composited into the
// picture through the row iterator as they come. A buffer that memory cannot hold makes the
// picture too large, as its block would.
ReadResult DecodeFrameWithAlpha(CImageImpl& image, const std::uint8_t* data, std::size_t size, const FrameRect& rect) {
    std::size_t stride = 0;
    std::size_t bufferBytes = 0;
    if (!CheckedMul(static_cast<std::size_t>(rect.width), 4, stride) ||
        !CheckedMul(stride, static_cast<std::size_t>(rect.height), bufferBytes))
        return ReadResult::TooLarge;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[bufferBytes]);
    if (!buffer) return ReadResult::TooLarge;

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return ReadResult::Failed;
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = buffer.get();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = bufferBytes;

    CImageRowIterator rows(&image);
    rows.Begin();
    for (int skip = 0; skip < rect.y; ++skip) rows.Next();
    int blended = 0;
    return DecodeInSteps(data, size, config, image, [&](int complete) {
        for (; blended < complete && blended < rect.height; ++blended) {
            BlendBgraRow(buffer.get() + static_cast<std::size_t>(blended) * stride,
                         rows.GetRowPointer() + static_cast<std::size_t>(rect.x) * 3, rect.width);
            rows.Next();
        }
    });
}

ReadResult DecodeFrame(CImageImpl& image, const std::uint8_t* data, std::size_t size, const FrameRect& rect,
                       bool alpha) {
    return alpha ? DecodeFrameWithAlpha(image, data, size, rect) : DecodeOpaqueFrame(image, data, size, rect);
}

// Every pixel of the picture in the background colour: an animation's canvas outside its first
// frame is transparent. One row is made, the others copied from it (a canvas can be far larger
// than its frames); a cancelled read stops between rows.
void FillWithBackground(CImageImpl& image) {
    const BYTE background[3] = {kPngBackgroundBlue, kPngBackgroundGreen, kPngBackgroundRed};
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetWidth()) * 3;
    CImageRowIterator rows(&image);
    rows.Begin();
    const BYTE* first = rows.GetRowPointer();
    for (std::size_t at = 0; at < rowBytes; at += 3) std::copy(background, background + 3, rows.GetRowPointer() + at);
    while (rows.Next()) std::copy(first, first + rowBytes, rows.GetRowPointer());
}

ReadResult DecodeStill(CImageImpl& image, const FileBytes& bytes, const WebPBitstreamFeatures& features) {
    image.Create(features.width, features.height, 24, -1);
    if (!image.GetDib()) return ReadResult::TooLarge;
    const FrameRect whole{0, 0, features.width, features.height};
    return DecodeFrame(image, bytes.data.get(), bytes.size, whole, features.has_alpha != 0);
}

// The first frame of an animation, on a canvas that starts out transparent.
ReadResult DecodeFirstFrame(CImageImpl& image, const FileBytes& bytes) {
    const WebPData whole{bytes.data.get(), bytes.size};
    WebPDemuxer* demuxer = WebPDemux(&whole);
    if (!demuxer) return ReadResult::Failed;
    ReadResult result = ReadResult::Failed;
    const int canvasWidth = static_cast<int>(WebPDemuxGetI(demuxer, WEBP_FF_CANVAS_WIDTH));
    const int canvasHeight = static_cast<int>(WebPDemuxGetI(demuxer, WEBP_FF_CANVAS_HEIGHT));
    WebPIterator frame;
    if (WebPDemuxGetFrame(demuxer, 1, &frame)) {
        const FrameRect rect{frame.x_offset, frame.y_offset, frame.width, frame.height};
        // The demuxer has checked that the frame lies on the canvas.
        image.Create(canvasWidth, canvasHeight, 24, -1);
        if (!image.GetDib()) {
            result = ReadResult::TooLarge;
        } else {
            if (rect.width != canvasWidth || rect.height != canvasHeight) FillWithBackground(image);
            result = DecodeFrame(image, frame.fragment.bytes, frame.fragment.size, rect, frame.has_alpha != 0);
        }
        WebPDemuxReleaseIterator(&frame);
    }
    WebPDemuxDelete(demuxer);
    return result;
}

}  // namespace

BOOL CWebpImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    readResult = ReadResult::Failed;
    FileBytes bytes;
    if (!ReadWholeFile(filePath, bytes)) return FALSE;
    // The header alone: the size is checked against the block guard before anything decodes.
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data.get(), bytes.size, &features) != VP8_STATUS_OK) return FALSE;
    readResult = features.has_animation ? DecodeFirstFrame(*this, bytes) : DecodeStill(*this, bytes, features);
    if (readResult == ReadResult::Read) return TRUE;
    // Rows decoded before an error are not a picture: nothing of a failed read is shown.
    DiscardFailedRead(readResult == ReadResult::TooLarge);
    return FALSE;
}
