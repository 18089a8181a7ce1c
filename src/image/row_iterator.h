// A top-down row cursor over a bottom-up picture: readers produce rows from the top and
// write them through this. A read whose cancel flag is set finds no next row and no valid
// row, so every reader walking with Next or checking IsValid stops where it stands.
#pragma once

#include "image/image_impl.h"

class CImageRowIterator {
public:
    // Stands on memory row 0, the bottom row of the picture.
    explicit CImageRowIterator(CImageImpl* image);

    void Begin();       // the top row of the picture
    BOOL Next();        // one picture row down; FALSE when there is none or the read is cancelled
    void Seek(int row); // a memory row; out-of-range rows change nothing
    // Copies `count` bytes into the current row; a negative count means the width in pixels.
    void PutRow(const BYTE* source, int count);
    void GetRow(BYTE* destination, int count);
    BOOL IsValid();  // FALSE also once the read is cancelled
    BOOL IsCancelled() const { return image && image->IsReadCancelled(); }

    int GetRowIndex() const { return row; }
    BYTE* GetRowPointer() const { return rowPtr; }

private:
    CImageImpl* image;
    int row = 0;
    BYTE* rowPtr = nullptr;
};
