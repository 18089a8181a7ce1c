// Inside the drawing layer: what a device context holds, and the hooks between the object
// table and the contexts. Not for use outside src/platform/gdi.
#pragma once

#include "platform/gdi/gdi.h"

struct DeviceContext {
    Surface surface;
    HPALETTE palette = nullptr;  // never null: the default palette when nothing else is selected
    HBRUSH brush = nullptr;      // never null: the white stock brush when nothing else is selected
    int stretchMode = BLACKONWHITE;
};

// True for a context made by CreateSurfaceDC and not yet deleted.
bool IsLiveDeviceContext(const DeviceContext* dc);

// Stock objects: never deleted, shared by every context.
HBRUSH GetStockWhiteBrush();

// True for a palette or brush made by CreatePalette or CreateSolidBrush and not yet deleted,
// or for a stock object.
bool IsLiveGdiObject(const GdiObject* object);

// Called by DeleteObject before `object` goes: every context that has it selected falls back
// to the matching stock object.
void DeselectFromAllContexts(const GdiObject* object);

// 0xFFRRGGBB for a colour value 0x00BBGGRR (flag bits in the top byte are ignored).
constexpr std::uint32_t ToSurfacePixel(COLORREF color) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}
