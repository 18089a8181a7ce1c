#include "formats/lzw_bit_reader.h"

CLzwSubBlocks::Span CLzwSubBlocks::Refill(const BYTE* unread, const BYTE* end) {
    const int kept = static_cast<int>(end - unread);
    if (kept > 0) std::memmove(bytes, unread, static_cast<std::size_t>(kept));
    int filled = kept;
    // Whole sub-blocks only: one that the end of the source cuts off gives no data.
    while (!ended && kBytes - filled >= 255) {
        const int length = source.GifReadByte();
        // The end of the source, or the empty sub-block that closes the image data.
        if (length <= 0) {
            ended = true;
            break;
        }
        if (source.ReadBytes(bytes + filled, length) < length) {
            ended = true;
            break;
        }
        filled += length;
    }
    return {bytes, bytes + filled};
}
