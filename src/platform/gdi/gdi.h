// The drawing layer: device contexts over 32-bit XRGB surfaces (0xFFRRGGBB, the layout of
// Qt's QImage::Format_RGB32), logical palettes, brushes and packed-DIB drawing.
//
// Results match what the classic DIB calls show on a true-colour display. Every DIB drawn
// must live in a memory block (platform/kernel/memory.h): header, colour table and pixels
// are read only within the block that holds them, so a header that promises more than the
// block holds draws what is there and nothing beyond.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

struct GdiObject {
    virtual ~GdiObject() = default;
};
struct PaletteObject : GdiObject {
    std::vector<PALETTEENTRY> entries;
};
struct BrushObject : GdiObject {
    COLORREF colour = 0;
};
struct DeviceContext;

using HGDIOBJ = GdiObject*;
using HPALETTE = PaletteObject*;
using HBRUSH = BrushObject*;
using HDC = DeviceContext*;

constexpr UINT CLR_INVALID = 0xFFFFFFFF;
constexpr int GDI_ERROR = -1;

// A 32-bit surface that the caller owns; `stride` is the number of pixels from one row to
// the next (at least `width`).
struct Surface {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// A device context that draws into `surface` (which must outlive it). It starts with the
// default palette, a white brush, a black one-pixel pen and the BLACKONWHITE stretch mode.
HDC CreateSurfaceDC(const Surface& surface);
BOOL DeleteDC(HDC dc);
Surface GetSurface(HDC dc);

int SetStretchBltMode(HDC dc, int mode);  // previous mode, 0 on error
int GetStretchBltMode(HDC dc);

HPALETTE CreatePalette(const LOGPALETTE* logical);  // null for a null or empty palette
// Index of the entry nearest to `colour` by least squared distance over red, green and blue
// (the first of equals); CLR_INVALID for a null palette.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
// Copies up to `count` entries from `start`; returns how many. A null `out` returns the
// palette's number of entries.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
// Selects a palette for DIB_PAL_COLORS drawing; returns the previously selected one.
// A null palette selects the default palette.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);  // number of entries of the selected palette
HPALETTE GetStockDefaultPalette();

HBRUSH CreateSolidBrush(COLORREF colour);
// Selects a brush; returns the previous one. A null object selects the initial white brush.
// (Brushes are the only selectable objects that the program uses besides palettes.)
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a palette or brush (a stock object, or one not made here or already deleted, is
// not deleted: FALSE). A device context that
// still has it selected falls back to the default palette or brush, so nothing dangles.
BOOL DeleteObject(HGDIOBJ object);

// Fills the rectangle's interior with the brush and outlines it with the pen; right and
// bottom are exclusive. Swapped corners are put in order; an empty rectangle draws nothing.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

// What can be drawn, and what happens at the edges of what a DIB provides:
// - DIBs of 1, 4 and 8 bits (BI_RGB), 8 bits BI_RLE8, 4 bits BI_RLE4, 16 and 32 bits BI_RGB
//   (16 bits is 5-5-5) or BI_BITFIELDS (contiguous masks at offset 40; a channel of n bits is
//   widened as round(v * 255 / (2^n - 1))), 24 bits BI_RGB; a header of at least 40 bytes.
//   Anything else draws nothing and returns 0.
// - Bottom-up DIBs only: a negative height (top-down) draws nothing, as do widths and heights
//   of 0 or below (DIB, source or destination; there is no mirroring).
// - A pixel value beyond the colour table, or beyond the part of it inside the block, draws
//   black; so does a DIB_PAL_COLORS entry beyond the selected palette.
// - Rows or parts of rows beyond the pixels' block, and pixels that RLE codes skip, leave the
//   surface as it was. RLE runs that overrun a row are cut at its end.
// - A source rectangle reaching beyond the picture draws only the pixels that come from the
//   picture; the rest of the destination keeps its pixels.
// - Clipping to the surface and the picture comes before any pixel is read, so the cost
//   follows the pixels drawn, not the picture's size.

// Draws part of a DIB 1:1. For a bottom-up DIB (xSrc, ySrc) is counted from its lower-left
// corner, as the classic call does: the destination's top row shows memory row
// ySrc + height - 1. `bits` holds memory rows startScan .. startScan + scanLines - 1 (RLE
// data is always the whole picture); rows outside them are not drawn. Returns the number of
// destination rows drawn, 0 on failure.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage);

// Draws a source rectangle of a DIB into a destination rectangle with nearest-neighbour
// sampling at pixel centres and the raster operation SRCCOPY, SRCAND or SRCPAINT (any other
// draws nothing). Destination column dx (0 at the rectangle's left) shows source column
//   xSrc + floor((dx + 0.5) * srcWidth / destWidth),
// and destination row dy (0 at the top) shows, counted from the top of the source rectangle,
//   floor((dy + 0.5) * srcHeight / destHeight),
// the source rectangle's top being memory row ySrc + srcHeight - 1. Every stretch mode samples
// this way, but HALFTONE where the picture is drawn smaller: it averages the source pixels each
// destination pixel covers (dib_averaging.h). Returns srcHeight, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

// The result of two StretchDIBits passes made from a DIB of 8 or fewer bits: first SRCAND
// with every pixel replaced by `whiteValue` where it equals `transparentValue` and by
// `blackValue` elsewhere (the mask), then SRCPAINT with every pixel equal to
// `transparentValue` replaced by `blackValue` (the sprite). Computed in one pass, pixel by
// pixel, without touching the DIB; pixels that neither pass would draw keep the surface.
// Deeper DIBs draw nothing (0).
int StretchDIBitsColourKey(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                          int ySrc, int srcWidth, int srcHeight, const void* bits,
                          const BITMAPINFO* info, UINT usage, UINT transparentValue,
                          UINT whiteValue, UINT blackValue);
