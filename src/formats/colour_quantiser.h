// The JPEG reader's 128-colour quantiser: the same palette and the same dithered pixels as
// libjpeg's two-pass quantiser, in less time. The reader decodes the picture to red-green-blue
// rows in one block; a second thread counts the rows into the histogram as they arrive, so the
// palette is ready moments after the last row; the rows are then dithered into the picture.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "formats/colour_histogram.h"
#include "formats/median_cut.h"
#include "platform/kernel/memory.h"
#include "platform/types.h"

class CImageImpl;
class COrientedRows;

namespace quantiser {

class CColourQuantiser {
public:
    CColourQuantiser() = default;
    CColourQuantiser(const CColourQuantiser&) = delete;
    CColourQuantiser& operator=(const CColourQuantiser&) = delete;
    // Stops the counting thread and releases the rows.
    ~CColourQuantiser();

    // The block for all rows, and the counting thread started on it. FALSE when the block
    // cannot be had (the picture is too large for memory).
    BOOL Begin(int width, int height);
    BOOL HasRows() const { return rows != nullptr; }
    // Where the decoder writes row `y` (from the top), `width` triples.
    std::uint8_t* Row(int y) const { return rows + rowBytes * static_cast<std::size_t>(y); }
    // Rows 0..count-1 are decoded and may be counted.
    void RowsDecoded(int count);

    // Waits for the count, chooses the palette and sets it on the picture, then dithers every
    // row into it through `target` (begun on the picture), which turns it. FALSE when the read
    // was cancelled meanwhile.
    BOOL Finish(CImageImpl& image, COrientedRows& target, int colours);

private:
    void Count();
    void Stop();

    std::uint8_t* rows = nullptr;
    HGLOBAL block = nullptr;
    std::size_t rowBytes = 0;
    int width = 0;
    int height = 0;
    std::atomic<int> decoded{0};
    std::atomic<bool> abandoned{false};
    Histogram histogram;
    bool complete = false;  // the histogram holds every row
    std::thread counter;
};

}  // namespace quantiser
