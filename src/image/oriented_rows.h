// Stored rows written straight to their turned place in a picture, so that turning costs no
// second picture. A reader that produces the stored picture top-down asks Row(y) where to
// write stored row y, writes it, and says RowsDone. Turns that keep rows whole (as stored,
// mirrored, half turn, flipped) hand out the picture's own row, reversed in place when done.
// Quarter turns gather a band of rows in a small buffer and write the band's columns as
// runs of the picture's rows, which keeps the writes in the cache; the band is written when
// it is full, at the last row, and by Flush.
#pragma once

#include <cstddef>

#include "image/image_impl.h"
#include "image/orientation.h"
#include "platform/kernel/memory.h"
#include "platform/types.h"

class COrientedRows {
public:
    // How far a reader may write ahead of the rows it said are done.
    static constexpr int kMaxRowsAhead = 16;

    COrientedRows() = default;
    ~COrientedRows();
    COrientedRows(const COrientedRows&) = delete;
    COrientedRows& operator=(const COrientedRows&) = delete;

    // Starts on `image`, made at the shown size, 1, 3 or 4 bytes a pixel (8, 24 or 32 bits);
    // the stored picture is that size with the axes swapped back for quarter turns. FALSE when
    // the picture has no block, or another depth, or the band of a quarter turn cannot be had:
    // nothing may be written then. Once a turn only.
    BOOL Begin(CImageImpl& image, Orientation orientation);
    int GetStoredWidth() const { return storedWidth; }
    int GetStoredHeight() const { return storedHeight; }

    // Where stored row `y` (from the top) is written: GetStoredWidth() pixels. Valid for
    // rows from the last RowsDone count up to kMaxRowsAhead past it.
    BYTE* Row(int y) const;
    // Stored rows 0 .. count-1 are written.
    void RowsDone(int count);
    // Writes whatever a band still holds of the rows done (a read that ends early).
    void Flush();

private:
    void Reverse(int first, int end) const;
    void PlaceBand(int count) const;

    CImageImpl* image = nullptr;
    Orientation orientation = Orientation::AsStored;
    bool ready = false;
    int bytesPerPixel = 0;
    int storedWidth = 0;
    int storedHeight = 0;
    int done = 0;    // rows said done
    int placed = 0;  // rows at their place in the picture (quarter turns: the band's first row)
    int bandRows = 0;
    std::size_t bandRowBytes = 0;
    HGLOBAL band = nullptr;
    BYTE* bandBits = nullptr;
};
