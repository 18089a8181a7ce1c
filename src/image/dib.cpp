/*
 * Builds, reads and frees packed bitmaps: one global block with the header first, then the colour
 * table, then the pixels. CreateDib hands out a plain header pointer into a block it leaves
 * locked, and FreeDib finds the handle again from that pointer. The other functions work out their
 * layout from the header fields on each call, so changing biClrUsed or biCompression later moves
 * the place where the pixels are taken to begin. CreateDibPalette needs the table's colours and so
 * must run before SetDibColorTable, which overwrites them with indices.
 */
#include "image/dib.h"

#include <cstddef>
#include <cstring>

#include "platform/kernel/memory.h"

namespace {

// The 16 colours that CreateDib repeats through a new colour table (red, green, blue).
constexpr BYTE kDefaultColours[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},  {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Bytes of the colour table area (from offset biSize) that lie inside the block holding the
// header, at most `wanted`. A header outside any block is trusted as it is.
std::size_t TableBytes(const BITMAPINFOHEADER* dib, std::size_t wanted) {
    auto total = BlockBytesFrom(dib);
    if (!total) return wanted;
    // The sizes are unsigned: without this exit, a biSize beyond the block's end would wrap the
    // subtraction to a huge room.
    if (*total <= dib->biSize) return 0;
    // With 100 bytes from the header to the block's end and a biSize of 40, 60 remain: a request
    // for 1024 yields 60, or 15 four-byte entries.
    const std::size_t room = *total - dib->biSize;
    return room < wanted ? room : wanted;
}

}  // namespace

BITMAPINFOHEADER* CreateDib(int bitsPerPixel, int width, int height) {
    if (height < 0) return nullptr;
    auto rowBytes = DibRowBytes(width, bitsPerPixel);
    std::size_t pixelBytes = 0;
    std::size_t blockBytes = 0;
    if (!rowBytes || !CheckedMul(*rowBytes, static_cast<std::size_t>(height), pixelBytes) ||
        !CheckedAdd(pixelBytes, kDibHeaderAndTableBytes, blockBytes))
        return nullptr;
    // biSizeImage is 32 bits wide: a block beyond that cannot describe itself.
    if (pixelBytes > 0xFFFFFFFFu) return nullptr;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, blockBytes);
    auto* dib = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!dib) {
        GlobalFree(block);
        return nullptr;
    }
    dib->biSize = 40;
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = static_cast<WORD>(bitsPerPixel);
    dib->biCompression = BI_RGB;
    dib->biSizeImage = static_cast<DWORD>(pixelBytes);
    dib->biClrUsed = bitsPerPixel <= 8 ? (DWORD{1} << bitsPerPixel) : 0;

    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib) + 40);
    // 8 bits give 256 / 16 = 16 repeats and 4 bits give one; 1 bit gives 2 / 16 = 0, so its two
    // entries stay black from the zeroed block.
    const DWORD repeats = dib->biClrUsed / 16;
    for (DWORD r = 0; r < repeats; ++r) {
        for (int i = 0; i < 16; ++i) {
            RGBQUAD& entry = table[r * 16 + i];
            entry.rgbRed = kDefaultColours[i][0];
            entry.rgbGreen = kDefaultColours[i][1];
            entry.rgbBlue = kDefaultColours[i][2];
            entry.rgbReserved = 0;
        }
    }
    return dib;
}

void FreeDib(BITMAPINFOHEADER* dib) {
    // Takes the header pointer itself, not one into the table or pixels; the single unlock matches
    // the single lock in CreateDib.
    HGLOBAL block = GlobalHandle(dib);
    GlobalUnlock(block);
    GlobalFree(block);
}

int GetDibColorCount(const BITMAPINFOHEADER* dib) {
    if (!dib) return 0;
    long long count = dib->biClrUsed;
    if (count == 0 && dib->biBitCount <= 8) count = 1LL << dib->biBitCount;
    // With BI_BITFIELDS, three entries are the red, green and blue masks, not colours.
    if (count == 3 && dib->biCompression == BI_BITFIELDS) count = 0;
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

BYTE* GetDibBits(BITMAPINFOHEADER* dib) {
    if (!dib) return nullptr;
    // An 8-bit picture from CreateDib has its pixels at 40 + 4 * 256 = 1064, a 24-bit one at 40;
    // bit fields put three 4-byte masks there instead.
    std::size_t offset = dib->biSize;
    if (dib->biCompression == BI_BITFIELDS)
        offset += 12;
    else
        offset += std::size_t{4} * dib->biClrUsed;
    return reinterpret_cast<BYTE*>(dib) + offset;
}

// Entry i becomes the 16-bit number i, so 256 entries fill only the first 512 bytes of the table.
BOOL SetDibColorTable(BITMAPINFOHEADER* dib) {
    if (!dib) return FALSE;
    const int count = GetDibColorCount(dib);
    if (count <= 0) return TRUE;
    // The index form takes 2 bytes an entry; never write past the block.
    BYTE* table = reinterpret_cast<BYTE*>(dib) + dib->biSize;
    const std::size_t limit = TableBytes(dib, static_cast<std::size_t>(count) * 2) / 2;
    for (int i = 0; i < count && static_cast<std::size_t>(i) < limit; ++i) {
        const WORD index = static_cast<WORD>(i);
        std::memcpy(table + 2 * static_cast<std::size_t>(i), &index, sizeof index);
    }
    return TRUE;
}

HPALETTE CreateDibPalette(const BITMAPINFOHEADER* dib, BYTE flags) {
    if (!dib) return nullptr;
    WORD count = static_cast<WORD>(dib->biClrUsed);
    if (dib->biClrUsed == 0 && dib->biBitCount <= 8) count = static_cast<WORD>(1u << dib->biBitCount);
    if (count == 0) return nullptr;

    // Read only the entries that the block really holds.
    const BYTE* table = reinterpret_cast<const BYTE*>(dib) + dib->biSize;
    const std::size_t available = TableBytes(dib, std::size_t{count} * 4) / 4;

    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = count;
    auto* entries = reinterpret_cast<PALETTEENTRY*>(storage.data() + offsetof(LOGPALETTE, palPalEntry));
    for (std::size_t i = 0; i < count; ++i) {
        PALETTEENTRY& entry = entries[i];
        if (i < available) {
            const BYTE* quad = table + 4 * i;
            entry.peRed = quad[2];
            entry.peGreen = quad[1];
            entry.peBlue = quad[0];
        } else {
            // Entries that the header claims but the block lacks become black, so the palette
            // keeps its full count.
            entry.peRed = entry.peGreen = entry.peBlue = 0;
        }
        entry.peFlags = flags;
    }
    return CreatePalette(logical);
}
