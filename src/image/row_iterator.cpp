/*
 * Walks a picture's rows by moving a memory row index and a byte pointer together. Call Begin
 * before the first Next: a new cursor stands on row 0, where Next already finds nothing.
 */
#include "image/row_iterator.h"

#include <cstddef>
#include <cstring>

CImageRowIterator::CImageRowIterator(CImageImpl* walked) : image(walked) {
    if (image) rowPtr = image->GetBits();
}

void CImageRowIterator::Begin() {
    row = image->GetHeight() - 1;
    rowPtr = image->GetBits() + static_cast<std::ptrdiff_t>(image->GetRowBytes()) * row;
}

BOOL CImageRowIterator::Next() {
    if (IsCancelled()) return FALSE;
    --row;
    // After the bottom row the index is left at -1 while the pointer still addresses row 0, so
    // IsValid turns false through Contains.
    if (row < 0) return FALSE;
    rowPtr -= image->GetRowBytes();
    return TRUE;
}

void CImageRowIterator::Seek(int memoryRow) {
    if (memoryRow < 0 || memoryRow >= image->GetHeight()) return;
    row = memoryRow;
    rowPtr = image->GetBits() + static_cast<std::ptrdiff_t>(image->GetRowBytes()) * row;
}

void CImageRowIterator::PutRow(const BYTE* source, int count) {
    if (count < 0) count = image->GetWidth();
    if (count > 0) std::memcpy(rowPtr, source, static_cast<std::size_t>(count));
}

void CImageRowIterator::GetRow(BYTE* destination, int count) {
    if (count > 0) std::memcpy(destination, rowPtr, static_cast<std::size_t>(count));
}

BOOL CImageRowIterator::IsValid() { return image && !image->IsReadCancelled() && image->Contains(0, row); }
