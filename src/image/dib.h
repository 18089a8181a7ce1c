// Packed DIB blocks: one memory block holding a BITMAPINFOHEADER, the colour table at
// offset biSize and the pixel rows bottom-up, each padded to a multiple of 4 bytes.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/types.h"

// Room that CreateDib reserves in front of the pixels: the header and a full 256-entry table.
constexpr DWORD kDibHeaderAndTableBytes = 40 + 256 * 4;

// A new zero-filled block with header and default colour table, or null when the memory
// cannot be had (the central size guard included). The depth comes first.
BITMAPINFOHEADER* CreateDib(int bitsPerPixel, int width, int height);
void FreeDib(BITMAPINFOHEADER* dib);
// biClrUsed, else 2^biBitCount for depths up to 8, else 0; 3 counts as 0 for BI_BITFIELDS.
int GetDibColorCount(const BITMAPINFOHEADER* dib);
// First pixel byte: biSize + 12 for BI_BITFIELDS, else biSize + 4 * biClrUsed.
BYTE* GetDibBits(BITMAPINFOHEADER* dib);
// Rewrites the colour table as 16-bit palette indices 0..n-1.
BOOL SetDibColorTable(BITMAPINFOHEADER* dib);
// A palette with the colours of the block's RGB-form colour table, or null.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* dib, BYTE flags);
