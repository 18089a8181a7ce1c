// BMP files and bare packed DIBs, read straight into one packed-DIB block.
//
// What is kept of a file, and how the block is laid out:
// - The stored header is always the 40-byte BITMAPINFOHEADER with biSize 40, whatever header
//   the file has (12-byte OS/2 1.x, 16..64-byte OS/2 2.x, 40, 52, 56, 108 or 124 bytes): the
//   whole declared header is read, the colour table is taken from directly after it, and the
//   fields beyond the declared size count as zero.
// - BI_BITFIELDS: the three masks stand at offset 40, the pixels at 52. The masks come from
//   the header itself when it holds them (52 bytes and longer), otherwise from the 12 bytes
//   after it. A colour table that such a file carries after its masks is a display hint for
//   palette screens only; it is skipped and biClrUsed is stored as 0, so that every routine
//   that locates the pixels (biSize + 12) agrees with the block.
// - Other compressions: the colour table in RGB form at offset 40, biClrUsed entries, then the
//   pixels. biClrUsed 0 is filled in with the depth's count; a table is kept to at most 256
//   entries (no pixel can name another), the rest of it is skipped in the file.
// - Uncompressed pixels: biSizeImage is always rowBytes * height, whatever the header says,
//   so the block holds every row the drawing reads. A top-down file (negative height) is
//   turned over into bottom-up rows with a positive height.
// - Run-length encoded pixels are kept encoded (the drawing layer decodes them); biSizeImage
//   is what the header declares (the uncompressed size when it says 0), cut to what the file
//   holds after the pixel offset.
// - Pixels the file does not have (a short file) are zero.
//
// Refused (null, nothing kept): unknown header sizes, widths of 0 or less, height 0, planes
// other than 1, depths other than 1, 4, 8, 16, 24 and 32, compressions the drawing layer cannot
// show (BI_JPEG, BI_PNG, OS/2 Huffman and RLE24, anything unknown), BI_RLE8 not at 8 bits,
// BI_RLE4 not at 4 bits, BI_BITFIELDS not at 16 or 32 bits, run-length encoded top-down files,
// colours defined by an embedded or linked ICC profile (not applied here, so they would show
// wrong), and pictures whose block would pass the central size guard.
#pragma once

#include <string>

#include "image/image_impl.h"
#include "platform/kernel/file.h"
#include "platform/types.h"

class CBmpImpl : public CImageFileImpl {
public:
    explicit CBmpImpl(const std::string& path) : CImageFileImpl(path) {}

    // A non-empty path replaces the stored one first. Installs the block read from the file,
    // the palette made from its colour table (the table then in index form). FALSE leaves the
    // image empty. The read result is Read, Failed or Cancelled: a short file is read as far
    // as it goes, its missing pixels zero, and counts as read.
    BOOL Read(const std::string& path) override;
};

// A new locked block with header, colour table (or masks) and bottom-up pixels; null when the
// file cannot be opened or is not a picture this reader shows. The caller frees it with FreeDib.
// The file is closed on every path. The pixels are read in pieces, and once `cancel` is set
// the reading stops and the result is null.
BITMAPINFOHEADER* ReadDibFile(const char* path, const CCancelFlag* cancel = nullptr);

// Reads the headers and the colour table from the file's current position: a new locked
// block with the header and colour table (or masks) only, sized for them, and the file left
// at the first pixel byte; null on failure. biSizeImage already tells the pixel bytes to
// read; a top-down file still has its negative height here (ReadDibFile turns the rows over).
BITMAPINFOHEADER* ReadDibHeader(HFILE file);
