#include "formats/colour_quantiser.h"

#include <memory>
#include <new>
#include <system_error>

#include "formats/fs_dither.h"
#include "image/image_impl.h"
#include "image/row_iterator.h"

namespace quantiser {

ColourQuantiser::~ColourQuantiser() {
    Stop();
    GlobalFree(block);
}

BOOL ColourQuantiser::Begin(int rowWidth, int rowCount) {
    width = rowWidth;
    height = rowCount;
    std::size_t bytes = 0;
    if (width <= 0 || height <= 0 || !CheckedMul(static_cast<std::size_t>(width), 3, rowBytes) ||
        !CheckedMul(rowBytes, static_cast<std::size_t>(height), bytes))
        return FALSE;
    block = GlobalAlloc(GMEM_FIXED, bytes);
    rows = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!rows) return FALSE;
    rowsToCount.store(height);
    try {
        counter = std::thread(&ColourQuantiser::Count, this);
    } catch (const std::system_error&) {
        // No second thread: Finish counts the rows itself.
    }
    return TRUE;
}

void ColourQuantiser::Signal() {
    events.fetch_add(1);
    events.notify_one();
}

void ColourQuantiser::RowsDecoded(int count) {
    decoded.store(count);
    Signal();
}

// Counts rows as the decoder publishes them, until all it is to count are counted or the read
// is abandoned.
void ColourQuantiser::Count() {
    std::unique_ptr<RowCounts> counts(new (std::nothrow) RowCounts);
    if (!counts) return;  // Finish sees the missing count and fails the read
    int counted = 0;
    for (;;) {
        const unsigned seen = events.load();
        if (abandoned.load()) return;
        const int ready = decoded.load();
        if (ready > counted) {
            counts->AddPixels(Row(counted), static_cast<std::size_t>(width) * (ready - counted));
            counted = ready;
            continue;
        }
        if (counted >= rowsToCount.load()) break;
        events.wait(seen);
    }
    histogram.Add(*counts);
    complete = true;
}

BOOL ColourQuantiser::DecodeLowerRows(int firstRow, LowerRowsDecoder decode) {
    lowerRowCounts.reset(new (std::nothrow) RowCounts);
    if (!lowerRowCounts) return FALSE;
    lowerRowsFrom = firstRow;
    try {
        lowerRowsDecoder = std::thread([this, decode = std::move(decode)] { lowerRowsDecoded = decode(*lowerRowCounts); });
    } catch (const std::system_error&) {
        lowerRowCounts.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL ColourQuantiser::LowerRowsDecoded() {
    if (!lowerRowsDecoder.joinable()) return FALSE;
    lowerRowsDecoder.join();
    if (!lowerRowsDecoded) return FALSE;
    lowerRowsCounted = true;
    rowsToCount.store(lowerRowsFrom);
    Signal();
    return TRUE;
}

void ColourQuantiser::Stop() {
    abandoned.store(true);
    Signal();
    if (counter.joinable()) counter.join();
    if (lowerRowsDecoder.joinable()) lowerRowsDecoder.join();
}

BOOL ColourQuantiser::Finish(CImageImpl& image, int colours) {
    if (counter.joinable()) {
        counter.join();
    } else {
        decoded.store(rowsToCount.load());
        Count();
    }
    if (!complete) return FALSE;
    if (lowerRowsCounted) histogram.Add(*lowerRowCounts);
    lowerRowCounts.reset();  // not held while the picture is made
    const Palette palette = MedianCut(histogram, colours);
    image.SetPalette(palette.count, palette.red, palette.green, palette.blue);

    FloydSteinberg dither(palette, width);
    CImageRowIterator target(&image);
    target.Begin();
    // The rows' memory goes back as the dither passes it, a few huge pages at a time: the read
    // never holds both all the rows and the whole picture.
    constexpr std::size_t kDiscardBytes = std::size_t{4} << 20;
    std::size_t passed = 0;  // bytes of rows before this point are dithered and given back
    for (int y = 0; y < height; ++y) {
        dither.Row(Row(y), target.GetRowPointer());
        const std::size_t done = rowBytes * static_cast<std::size_t>(y + 1);
        if (done - passed >= kDiscardBytes) {
            DiscardHugePages(rows + passed, done - passed);
            passed = done - done % kDiscardBytes;  // the block starts on a huge page
        }
        if (!target.Next() && y + 1 < height) return FALSE;  // cancelled
    }
    return !image.IsReadCancelled();
}

}  // namespace quantiser
