// Inside the drawing layer: what a device context holds, and the hooks between the object
// table and the contexts. Not for use outside src/platform/gdi.
#pragma once

#include <mutex>

#include "platform/gdi/gdi.h"

struct DeviceContext {
    Surface surface;
    HPALETTE palette = nullptr;  // never null: the default palette when nothing else is selected
    HBRUSH brush = nullptr;      // never null: the white stock brush when nothing else is selected
    int stretchMode = BLACKONWHITE;
};

// Guards the drawing layer's tables: the live objects, the live contexts and what each
// context has selected. Pictures are read (their palettes made and deleted) on worker threads
// while the user-interface thread draws, so every use of the tables takes this lock. Drawing
// itself reads the selected objects without it: a context is used by one thread at a time.
std::mutex& GdiTablesMutex();

// True for a context made by CreateSurfaceDC and not yet deleted.
bool IsLiveDeviceContext(const DeviceContext* dc);
// The same with GdiTablesMutex() already held.
bool IsLiveDeviceContextLocked(const DeviceContext* dc);

// Stock objects: never deleted, shared by every context.
HBRUSH GetStockWhiteBrush();

// True for a palette or brush made by CreatePalette or CreateSolidBrush and not yet deleted,
// or for a stock object.
bool IsLiveGdiObject(const GdiObject* object);
// The same with GdiTablesMutex() already held.
bool IsLiveGdiObjectLocked(const GdiObject* object);

// Called by DeleteObject, with GdiTablesMutex() held, before `object` goes: every context that
// has it selected falls back to the matching stock object.
void DeselectFromAllContexts(const GdiObject* object);

// 0xFFRRGGBB for a colour value 0x00BBGGRR (flag bits in the top byte are ignored).
constexpr std::uint32_t ToSurfacePixel(COLORREF colour) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}
