// GIF pictures: the block structure, colour tables, the transparent colour of a graphic
// control extension, and the rows of the first image (decoded by CLzwDecoder).
#pragma once

#include <cstdio>
#include <string>

#include "formats/lzw.h"
#include "image/image_impl.h"
#include "image/row_iterator.h"
#include "platform/types.h"

class CGifImpl : public CImageFileImpl {
public:
    explicit CGifImpl(const std::string& path) : CImageFileImpl(path) {}

    // A non-empty path replaces the file path first. FALSE when the file cannot be opened, is
    // shorter than its 13-byte header, does not start with "GIF8", or when the picture's block
    // cannot be made; damaged data after that still gives TRUE with the rows decoded so far.
    // The read result tells them apart: Read, Partial when the data ended before the last row,
    // Failed also for a file that reads TRUE without an image, TooLarge, Cancelled.
    BOOL Read(const std::string& path) override;

private:
    void BuildPalette(const BYTE* colourTable, int colourCount);
};

// The image data of a GIF file, read through the stream in pieces of kPieceBytes.
class CGifByteReader final : public CLzwByteSource {
public:
    static constexpr int kPieceBytes = 16384;

    explicit CGifByteReader(std::FILE* stream) : file(stream) {}
    CGifByteReader(const CGifByteReader&) = delete;
    CGifByteReader& operator=(const CGifByteReader&) = delete;

    int GifReadByte() override {
        if (readPos >= readCount && !Refill()) return -1;
        return readBuffer[readPos++];
    }
    int ReadBytes(BYTE* destination, int count) override;

private:
    bool Refill();

    std::FILE* file;
    int readPos = 0;
    int readCount = 0;
    BYTE readBuffer[kPieceBytes];
};

// Where decoded lines go: rows of the picture from the top, or by the four interlace passes
// (lines 0, 8, 16... then 4, 12... then 2, 6... then 1, 3...). Lines that have no row of the
// picture left are dropped.
class CGifLineWriter final : public CLzwRowSink {
public:
    // `image` must hold a block.
    CGifLineWriter(CImageImpl* image, BOOL interlaced);

    // The decoder writes its pixels straight into the current row.
    BYTE* CurrentRow() override { return currentRow; }
    // Stores `count` pixels as the current line (no copy when `pixels` is CurrentRow()) and
    // moves on to the next line. -1 when a non-interlaced picture has no row for the line;
    // lines after the last interlace pass are dropped with 0.
    int GifPutLine(const BYTE* pixels, int count) override;
    // Whether every row of the picture has had its line (all four passes when interlaced).
    BOOL StoredEveryLine() const { return currentRow == nullptr ? TRUE : FALSE; }

private:
    void Locate();

    CImageRowIterator rows;
    BOOL interlaced;
    int imageHeight;
    int passLine = 0;
    int passStep = 8;
    int passCount = 0;
    BYTE* currentRow = nullptr;
};
