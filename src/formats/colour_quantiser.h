// The JPEG reader's 128-colour quantiser: the same palette and the same dithered pixels as
// libjpeg's two-pass quantiser, in less time. The reader decodes the picture to red-green-blue
// rows in one block; a second thread counts the rows into the histogram as they arrive, so the
// palette is ready moments after the last row; the rows are then dithered into the picture.
// The rows of a large picture's lower part may come from a second decoder on a thread of its
// own (see DecodeLowerRows), which counts them itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "formats/colour_histogram.h"
#include "formats/median_cut.h"
#include "platform/kernel/memory.h"
#include "platform/types.h"

class CImageImpl;

namespace quantiser {

class ColourQuantiser {
public:
    ColourQuantiser() = default;
    ColourQuantiser(const ColourQuantiser&) = delete;
    ColourQuantiser& operator=(const ColourQuantiser&) = delete;
    // Stops the counting thread and releases the rows.
    ~ColourQuantiser();

    // The block for all rows, and the counting thread started on it. FALSE when the block
    // cannot be had (the picture is too large for memory).
    BOOL Begin(int width, int height);
    BOOL HasRows() const { return rows != nullptr; }
    // Where the decoder writes row `y` (from the top), `width` triples.
    std::uint8_t* Row(int y) const { return rows + rowBytes * static_cast<std::size_t>(y); }
    // Rows 0..count-1 are decoded and may be counted.
    void RowsDecoded(int count);

    // Decodes rows firstRow..height-1 on a thread of its own while the caller decodes the rows
    // above: `decode` writes them (Row) and counts them into the counts it is given, and returns
    // TRUE when it did so for every one of them. FALSE when no thread could be had.
    using LowerRowsDecoder = std::function<BOOL(RowCounts& counts)>;
    BOOL DecodeLowerRows(int firstRow, LowerRowsDecoder decode);
    // Waits for the lower rows' decoder. TRUE when it decoded and counted all of them: the rows
    // above them are then all there is left to count. FALSE leaves them to the caller.
    BOOL LowerRowsDecoded();
    // Whether the lower rows' decoder should give up (the read is over).
    bool Abandoned() const { return abandoned.load(); }

    // Waits for the count, chooses the palette and sets it on the picture, then dithers every
    // row into it. FALSE when the read was cancelled meanwhile.
    BOOL Finish(CImageImpl& image, int colours);

private:
    void Count();
    void Stop();
    void Signal();

    std::uint8_t* rows = nullptr;
    HGLOBAL block = nullptr;
    std::size_t rowBytes = 0;
    int width = 0;
    int height = 0;
    std::atomic<int> decoded{0};
    std::atomic<int> rowsToCount{0};  // by the counting thread: all, or those above the lower rows
    std::atomic<unsigned> events{0};  // changes whenever the counting thread has news
    std::atomic<bool> abandoned{false};
    Histogram histogram;
    bool complete = false;  // the histogram holds every row
    std::thread counter;
    std::thread lowerRowsDecoder;
    std::unique_ptr<RowCounts> lowerRowCounts;
    int lowerRowsFrom = 0;
    BOOL lowerRowsDecoded = FALSE;  // by the lower rows' decoder
    bool lowerRowsCounted = false;  // its rows and counts are part of the picture
};

}  // namespace quantiser
