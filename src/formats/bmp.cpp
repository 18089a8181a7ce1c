#include "formats/bmp.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "image/dib.h"
#include "platform/kernel/memory.h"

namespace {

constexpr WORD kFileType = 0x4D42;  // "BM"
constexpr DWORD kCoreHeaderBytes = 12;
constexpr DWORD kInfoHeaderBytes = 40;
constexpr DWORD kLongestHeaderBytes = 124;  // the version 5 header
constexpr DWORD kMaskBytes = 12;
// No pixel of a depth the drawing shows can name more entries than this.
constexpr long long kMaxTableEntries = 256;

enum class HeaderKind {
    Core,     // OS/2 1.x: 16-bit sizes, colour triples
    Windows,  // 40, 52, 56, 108 or 124 bytes: compression 3 means masks
    Os2,      // OS/2 2.x, 16 to 64 bytes: compressions 3 and 4 mean Huffman and RLE24
    Unknown,
};

HeaderKind KindOfHeader(DWORD size) {
    if (size == kCoreHeaderBytes) return HeaderKind::Core;
    if (size == 40 || size == 52 || size == 56 || size == 108 || size == kLongestHeaderBytes)
        return HeaderKind::Windows;
    if (size >= 16 && size <= 64) return HeaderKind::Os2;
    return HeaderKind::Unknown;
}

DWORD ReadDword(const BYTE* at) {
    DWORD value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool ReadExactly(HFILE file, void* buffer, std::size_t count) {
    return FileRead(file, buffer, count) == static_cast<long long>(count);
}

// Reads up to `count` bytes; whatever the file does not have stays as the buffer held it.
void ReadWhatIsThere(HFILE file, void* buffer, std::size_t count) {
    if (count > 0) FileRead(file, buffer, count);
}

bool IsRunLength(DWORD compression) { return compression == BI_RLE8 || compression == BI_RLE4; }

// Whether the drawing layer can show a picture with this header.
bool IsDrawable(const BITMAPINFOHEADER& header, HeaderKind kind) {
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1) return false;
    switch (header.biBitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return false;
    }
    switch (header.biCompression) {
        case BI_RGB: return true;
        // Run-length encoded rows have no top-down form.
        case BI_RLE8: return header.biBitCount == 8 && header.biHeight > 0;
        case BI_RLE4: return header.biBitCount == 4 && header.biHeight > 0;
        case BI_BITFIELDS:
            return kind == HeaderKind::Windows && (header.biBitCount == 16 || header.biBitCount == 32);
        default: return false;
    }
}

// A colour mask is one run of bits, or empty.
bool IsContiguous(DWORD mask) {
    if (mask == 0) return true;
    while ((mask & 1) == 0) mask >>= 1;
    return (mask & (mask + 1)) == 0;
}

BITMAPINFOHEADER* LockedBlock(HGLOBAL handle) {
    auto* dib = static_cast<BITMAPINFOHEADER*>(GlobalLock(handle));
    if (!dib) GlobalFree(handle);
    return dib;
}

// Widens `count` colour triples at the start of `table` into 4-byte entries, last first, so
// that no triple is overwritten before it has moved.
void WidenTriples(BYTE* table, std::size_t count) {
    for (std::size_t i = count; i-- > 0;) {
        const BYTE blue = table[3 * i];
        const BYTE green = table[3 * i + 1];
        const BYTE red = table[3 * i + 2];
        BYTE* entry = table + 4 * i;
        entry[0] = blue;
        entry[1] = green;
        entry[2] = red;
        entry[3] = 0;
    }
}

// Pixels come in pieces of this many bytes, so that a cancelled read stops soon.
constexpr std::size_t kPixelPieceBytes = std::size_t{4} << 20;

// Reads up to `count` bytes, piece by piece, until the end of the file or a cancel; the
// number of bytes read.
std::size_t ReadPixels(HFILE file, BYTE* pixels, std::size_t count, const CCancelFlag* cancel) {
    std::size_t got = 0;
    while (got < count && !(cancel && cancel->IsCancelled())) {
        const std::size_t piece = std::min(kPixelPieceBytes, count - got);
        const long long read = FileRead(file, pixels + got, piece);
        if (read <= 0) break;
        got += static_cast<std::size_t>(read);
        if (static_cast<std::size_t>(read) < piece) break;  // the end of the file
    }
    return got;
}

// Turns rows stored top-down into bottom-up order. Only the first `filledBytes` bytes of the
// pixels hold anything (the rest of a short file is zero), so only that much is moved: the
// work follows the file, not the size its header claims.
void TurnRowsOver(BYTE* pixels, std::size_t rowBytes, std::size_t rows, std::size_t filledBytes) {
    for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        // A lower row never holds more than a higher one, so the top row's extent covers both.
        const std::size_t start = top * rowBytes;
        if (start >= filledBytes) break;
        const std::size_t extent = std::min(rowBytes, filledBytes - start);
        std::swap_ranges(pixels + start, pixels + start + extent, pixels + bottom * rowBytes);
    }
}

}  // namespace

BITMAPINFOHEADER* ReadDibHeader(HFILE file) {
    const long long start = FileSeek(file, 0, SeekFrom::Current);
    if (start < 0) return nullptr;

    BITMAPFILEHEADER fileHeader{};
    if (!ReadExactly(file, &fileHeader, sizeof fileHeader)) return nullptr;
    if (fileHeader.bfType != kFileType) {
        // A bare packed DIB: the header starts at once and the pixels follow the colour table.
        fileHeader.bfOffBits = 0;
        if (FileSeek(file, start, SeekFrom::Start) < 0) return nullptr;
    }

    // The whole declared header; fields beyond its size read as zero.
    BYTE raw[kLongestHeaderBytes] = {};
    if (!ReadExactly(file, raw, 4)) return nullptr;
    const DWORD declaredSize = ReadDword(raw);
    const HeaderKind kind = KindOfHeader(declaredSize);
    if (kind == HeaderKind::Unknown) return nullptr;
    if (!ReadExactly(file, raw + 4, declaredSize - 4)) return nullptr;

    BITMAPINFOHEADER header{};
    if (kind == HeaderKind::Core) {
        BITMAPCOREHEADER core{};
        std::memcpy(&core, raw, sizeof core);
        header.biWidth = core.bcWidth;
        header.biHeight = core.bcHeight;
        header.biPlanes = core.bcPlanes;
        header.biBitCount = core.bcBitCount;
    } else {
        std::memcpy(&header, raw, sizeof header);
    }
    header.biSize = kInfoHeaderBytes;
    // A colour profile that a version 5 header names (embedded or linked) is not applied: the
    // pixels are drawn as their channels say.
    if (!IsDrawable(header, kind)) return nullptr;

    const bool bitfields = header.biCompression == BI_BITFIELDS;
    const long long fileEntries =
        header.biClrUsed != 0 ? header.biClrUsed : (header.biBitCount <= 8 ? 1LL << header.biBitCount : 0);
    const long long keptEntries = bitfields ? 0 : std::min(fileEntries, kMaxTableEntries);
    header.biClrUsed = static_cast<DWORD>(keptEntries);

    // The size guard, before anything is allocated or read: the decoded picture has to fit a
    // block, whatever its compression.
    const long long rows = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    const auto rowBytes = DibRowBytes(header.biWidth, header.biBitCount);
    const std::size_t headBytes = kInfoHeaderBytes + (bitfields ? kMaskBytes : 4 * static_cast<std::size_t>(keptEntries));
    std::size_t pixelBytes = 0;
    std::size_t blockBytes = 0;
    if (!rowBytes || !CheckedMul(*rowBytes, static_cast<std::size_t>(rows), pixelBytes) ||
        !CheckedAdd(headBytes, pixelBytes, blockBytes))
        return nullptr;
    if (!IsRunLength(header.biCompression) || header.biSizeImage == 0)
        header.biSizeImage = static_cast<DWORD>(pixelBytes);

    BITMAPINFOHEADER* dib = LockedBlock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headBytes));
    if (!dib) return nullptr;
    std::memcpy(dib, &header, sizeof header);
    BYTE* table = reinterpret_cast<BYTE*>(dib) + kInfoHeaderBytes;

    // Colour bytes that stay in the file between here and the pixels.
    long long skipped = 0;
    if (bitfields) {
        if (declaredSize >= kInfoHeaderBytes + kMaskBytes)
            std::memcpy(table, raw + kInfoHeaderBytes, kMaskBytes);
        else
            ReadWhatIsThere(file, table, kMaskBytes);
        skipped = 4 * fileEntries;
        for (int i = 0; i < 3; ++i) {
            if (!IsContiguous(ReadDword(table + 4 * i))) {
                FreeDib(dib);
                return nullptr;  // masks with holes: the drawing layer shows nothing of them
            }
        }
    } else if (kind == HeaderKind::Core) {
        ReadWhatIsThere(file, table, 3 * static_cast<std::size_t>(keptEntries));
        WidenTriples(table, static_cast<std::size_t>(keptEntries));
        skipped = 3 * (fileEntries - keptEntries);
    } else {
        ReadWhatIsThere(file, table, 4 * static_cast<std::size_t>(keptEntries));
        skipped = 4 * (fileEntries - keptEntries);
    }

    const long long pixelStart = fileHeader.bfOffBits != 0
                                     ? FileSeek(file, start + fileHeader.bfOffBits, SeekFrom::Start)
                                     : FileSeek(file, skipped, SeekFrom::Current);
    if (pixelStart < 0) {
        FreeDib(dib);
        return nullptr;
    }

    // Encoded pixels: never more than the file holds.
    if (IsRunLength(dib->biCompression)) {
        const long long fileSize = FileSize(file);
        if (fileSize >= 0) {
            const long long there = std::max(0LL, fileSize - pixelStart);
            dib->biSizeImage = static_cast<DWORD>(std::min<long long>(dib->biSizeImage, there));
        }
    }
    return dib;
}

BITMAPINFOHEADER* ReadDibFile(const char* path, const CCancelFlag* cancel) {
    HFILE file = FileOpenForRead(path);
    if (file == HFILE_ERROR) return nullptr;

    BITMAPINFOHEADER* dib = ReadDibHeader(file);
    if (!dib) {
        FileClose(file);
        return nullptr;
    }

    const std::size_t headBytes = static_cast<std::size_t>(GetDibBits(dib) - reinterpret_cast<BYTE*>(dib));
    const std::size_t pixelBytes = dib->biSizeImage;
    std::size_t blockBytes = 0;
    if (!CheckedAdd(headBytes, pixelBytes, blockBytes)) {
        FreeDib(dib);
        FileClose(file);
        return nullptr;
    }
    // A file that holds every pixel byte fills the block itself; a short one gets a
    // zero-initialised block, whose unfilled part stays zero without being touched.
    const long long position = FileSeek(file, 0, SeekFrom::Current);
    const long long fileSize = FileSize(file);
    const bool fileHoldsAll = position >= 0 && fileSize >= position &&
                              static_cast<unsigned long long>(fileSize - position) >= pixelBytes;
    HGLOBAL handle = GlobalHandle(dib);
    GlobalUnlock(handle);
    HGLOBAL grown = GlobalReAlloc(handle, blockBytes, GMEM_MOVEABLE | (fileHoldsAll ? 0 : GMEM_ZEROINIT));
    if (!grown) {
        GlobalFree(handle);
        FileClose(file);
        return nullptr;
    }
    dib = LockedBlock(grown);
    if (!dib) {
        FileClose(file);
        return nullptr;
    }

    // What a short file does not have stays zero.
    BYTE* pixels = reinterpret_cast<BYTE*>(dib) + headBytes;
    const std::size_t got = ReadPixels(file, pixels, pixelBytes, cancel);
    FileClose(file);
    if (cancel && cancel->IsCancelled()) {
        FreeDib(dib);
        return nullptr;
    }
    if (fileHoldsAll && got < pixelBytes) std::memset(pixels + got, 0, pixelBytes - got);  // cut meanwhile

    if (dib->biHeight < 0) {
        const std::size_t rows = static_cast<std::size_t>(-static_cast<long long>(dib->biHeight));
        TurnRowsOver(pixels, pixelBytes / rows, rows, got);
        dib->biHeight = static_cast<LONG>(rows);
    }
    return dib;
}

BOOL CBmpImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    ReleaseDibAndPalette();
    width = height = bitsPerPixel = colorType = 0;

    dib = ReadDibFile(filePath.c_str(), GetCancelFlag());
    if (!dib) {
        readResult = IsReadCancelled() ? ReadResult::Cancelled : ReadResult::Failed;
        return FALSE;
    }

    width = dib->biWidth;
    height = dib->biHeight;
    bitsPerPixel = dib->biBitCount;
    bits = GetDibBits(dib);
    rowBytes = static_cast<int>(*DibRowBytes(width, bitsPerPixel));

    HPALETTE palette = CreateDibPalette(dib, 0);
    if (palette) {
        imagePalette = new CImagePalette;
        imagePalette->Attach(palette);
        SetDibColorTable(dib);
        colorType = 3;
    }
    readResult = ReadResult::Read;
    return TRUE;
}
