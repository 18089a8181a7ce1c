#include "image/oriented_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>


namespace {

// Reverses the order of the pixels of one row of `width` pixels of N bytes.
template <int N>
void ReversePixels(BYTE* row, int width) {
    BYTE* left = row;
    BYTE* right = row + static_cast<std::size_t>(width - 1) * N;
    while (left < right) {
        BYTE keep[N];
        std::memcpy(keep, left, N);
        std::memcpy(left, right, N);
        std::memcpy(right, keep, N);
        left += N;
        right -= N;
    }
}

// The band's `count` rows (stored rows first .. first+count-1) written as columns: stored
// column x goes to memory row destRow(x), its pixels from shown column `column` on, one
// `step` (+1 or -1 pixels) per stored row. The columns go a tile at a time, so that both the
// band's rows and the picture's rows in use stay within the processor's address cache.
template <int N>
void PlaceColumns(const BYTE* band, std::size_t bandRowBytes, int count, int width, BYTE* bits,
                  std::size_t rowBytes, bool lastColumnFirst, int column, int step) {
    constexpr int kTile = 16;
    for (int x0 = 0; x0 < width; x0 += kTile) {
        const int tile = std::min(kTile, width - x0);
        BYTE* dest[kTile];
        for (int k = 0; k < tile; ++k) {
            const int x = x0 + k;
            const std::size_t memoryRow = static_cast<std::size_t>(lastColumnFirst ? width - 1 - x : x);
            dest[k] = bits + memoryRow * rowBytes + static_cast<std::size_t>(column) * N;
        }
        const BYTE* source = band + static_cast<std::size_t>(x0) * N;
        const std::ptrdiff_t advance = static_cast<std::ptrdiff_t>(step) * N;
        for (int i = 0; i < count; ++i, source += bandRowBytes) {
            const std::ptrdiff_t offset = advance * i;
            for (int k = 0; k < tile; ++k) std::memcpy(dest[k] + offset, source + k * N, N);
        }
    }
}

}  // namespace

BOOL COrientedRows::Begin(CImageImpl& picture, Orientation turn) {
    if (image) return FALSE;
    image = &picture;
    orientation = turn;
    bytesPerPixel = picture.GetBitsPerPixel() / 8;
    if (!picture.GetBits() || (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4) ||
        picture.GetBitsPerPixel() % 8 != 0)
        return FALSE;
    const bool swapped = SwapsAxes(orientation);
    storedWidth = swapped ? picture.GetHeight() : picture.GetWidth();
    storedHeight = swapped ? picture.GetWidth() : picture.GetHeight();
    if (swapped) {
        // Each column of a band becomes a run of about 256 bytes of one of the picture's rows:
        // whole cache lines, and few visits to each row's page.
        bandRows = bytesPerPixel == 1 ? 256 : bytesPerPixel == 3 ? 96 : 64;
        std::size_t bytes = 0;
        if (!CheckedMul(static_cast<std::size_t>(storedWidth), static_cast<std::size_t>(bytesPerPixel),
                        bandRowBytes) ||
            !CheckedMul(bandRowBytes, static_cast<std::size_t>(bandRows + kMaxRowsAhead), bytes))
            return FALSE;
        band = GlobalAlloc(GMEM_FIXED, bytes);
        bandBits = static_cast<BYTE*>(GlobalLock(band));
        if (!bandBits) return FALSE;
    }
    ready = true;
    return TRUE;
}

COrientedRows::~COrientedRows() { GlobalFree(band); }

BYTE* COrientedRows::Row(int y) const {
    if (bandBits) return bandBits + static_cast<std::size_t>(y - placed) * bandRowBytes;
    // Rows stay rows: only their order and the order of their pixels change.
    const bool upsideDown = orientation == Orientation::HalfTurn || orientation == Orientation::Flipped;
    const int shownRow = upsideDown ? storedHeight - 1 - y : y;
    const int memoryRow = image->GetHeight() - 1 - shownRow;  // the picture is stored bottom-up
    return image->GetBits() + static_cast<std::size_t>(memoryRow) * static_cast<std::size_t>(image->GetRowBytes());
}

void COrientedRows::RowsDone(int count) {
    if (!ready || count <= done) return;
    if (!bandBits) {
        if (orientation == Orientation::Mirrored || orientation == Orientation::HalfTurn) Reverse(done, count);
        done = placed = count;
        return;
    }
    done = count;
    if (done - placed >= bandRows || done == storedHeight) Flush();
}

void COrientedRows::Flush() {
    if (!bandBits || done <= placed) return;
    PlaceBand(done - placed);
    placed = done;
}

void COrientedRows::Reverse(int first, int end) const {
    for (int y = first; y < end; ++y) {
        switch (bytesPerPixel) {
        case 1: ReversePixels<1>(Row(y), storedWidth); break;
        case 3: ReversePixels<3>(Row(y), storedWidth); break;
        default: ReversePixels<4>(Row(y), storedWidth); break;
        }
    }
}

void COrientedRows::PlaceBand(int count) const {
    // Stored row y goes to shown column y (transposed, three-quarter turn) or height-1-y;
    // stored column x to shown row x (transposed, quarter turn) or width-1-x, which is memory
    // row width-1-x or x.
    const bool columnsDown = orientation == Orientation::Transposed || orientation == Orientation::ThreeQuarterTurn;
    const int column = columnsDown ? placed : storedHeight - 1 - placed;
    const int step = columnsDown ? 1 : -1;
    const bool lastColumnFirst = orientation == Orientation::Transposed || orientation == Orientation::QuarterTurn;
    const std::size_t rowBytes = static_cast<std::size_t>(image->GetRowBytes());
    BYTE* bits = image->GetBits();
    switch (bytesPerPixel) {
    case 1:
        PlaceColumns<1>(bandBits, bandRowBytes, count, storedWidth, bits, rowBytes, lastColumnFirst,
                        column, step);
        break;
    case 3:
        PlaceColumns<3>(bandBits, bandRowBytes, count, storedWidth, bits, rowBytes, lastColumnFirst,
                        column, step);
        break;
    default:
        PlaceColumns<4>(bandBits, bandRowBytes, count, storedWidth, bits, rowBytes, lastColumnFirst,
                        column, step);
        break;
    }
}
