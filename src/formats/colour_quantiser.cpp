#include "formats/colour_quantiser.h"

#include <memory>
#include <new>
#include <system_error>

#include "formats/fs_dither.h"
#include "image/image_impl.h"
#include "image/oriented_rows.h"

namespace quantiser {

CColourQuantiser::~CColourQuantiser() {
    Stop();
    GlobalFree(block);
}

BOOL CColourQuantiser::Begin(int rowWidth, int rowCount) {
    width = rowWidth;
    height = rowCount;
    std::size_t bytes = 0;
    if (width <= 0 || height <= 0 || !CheckedMul(static_cast<std::size_t>(width), 3, rowBytes) ||
        !CheckedMul(rowBytes, static_cast<std::size_t>(height), bytes))
        return FALSE;
    block = GlobalAlloc(GMEM_FIXED, bytes);
    rows = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!rows) return FALSE;
    try {
        counter = std::thread(&CColourQuantiser::Count, this);
    } catch (const std::system_error&) {
        // No second thread: Finish counts the rows itself.
    }
    return TRUE;
}

void CColourQuantiser::RowsDecoded(int count) {
    decoded.store(count);
    decoded.notify_one();
}

// Counts rows as the decoder publishes them, until all are counted or the read is abandoned.
void CColourQuantiser::Count() {
    std::unique_ptr<RowCounts> counts(new (std::nothrow) RowCounts);
    if (!counts) return;  // Finish sees the missing count and fails the read
    int counted = 0;
    while (counted < height) {
        const int ready = decoded.load();
        if (abandoned.load()) return;
        if (ready == counted) {
            decoded.wait(ready);
            continue;
        }
        counts->AddPixels(Row(counted), static_cast<std::size_t>(width) * (ready - counted));
        counted = ready;
    }
    histogram.Add(*counts);
    complete = true;
}

void CColourQuantiser::Stop() {
    if (!counter.joinable()) return;
    abandoned.store(true);
    decoded.fetch_add(1);
    decoded.notify_one();
    counter.join();
}

BOOL CColourQuantiser::Finish(CImageImpl& image, COrientedRows& target, int colours) {
    if (counter.joinable()) {
        counter.join();
    } else {
        decoded.store(height);
        Count();
    }
    if (!complete) return FALSE;
    const Palette palette = MedianCut(histogram, colours);
    image.SetPalette(palette.count, palette.red, palette.green, palette.blue);

    CFloydSteinberg dither(palette, width);
    // Once the dither has passed the first rows, their memory goes back: that more than pays
    // for the dither's own tables, so a read holds no more than the rows and the picture.
    // (Giving back all of it would make the next read of the same size fault the whole block
    // afresh.)
    constexpr std::size_t kDiscardBytes = std::size_t{4} << 20;
    bool discarded = false;
    for (int y = 0; y < height; ++y) {
        dither.Row(Row(y), target.Row(y));
        target.RowsDone(y + 1);
        const std::size_t done = rowBytes * static_cast<std::size_t>(y + 1);
        if (!discarded && done >= kDiscardBytes) {
            DiscardHugePages(rows, done);
            discarded = true;
        }
        if (image.IsReadCancelled()) return FALSE;
    }
    return !image.IsReadCancelled();
}

}  // namespace quantiser
