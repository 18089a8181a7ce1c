// Device contexts over caller-owned 32-bit surfaces: selection of palettes and brushes, the
// stretch mode, and Rectangle. Every live context is registered so that deleting a selected
// object can put the stock object back in its place.
#include <algorithm>
#include <vector>

#include "platform/gdi/device_context.h"

namespace {

// Built on first use. Every caller holds GdiTablesMutex() while it uses the list.
std::vector<DeviceContext*>& LiveContexts() {
    static std::vector<DeviceContext*> contexts;
    return contexts;
}

// Fills columns [left, right) of rows [top, bottom), already clipped to the surface.
void FillClipped(const Surface& surface, long long left, long long top, long long right, long long bottom,
                 std::uint32_t pixel) {
    // Clips to the surface first. On a surface 10 wide, columns [-3, 4) become [0, 4), while [12,
    // 15) becomes [12, 10) and is dropped by the test below.
    left = std::max<long long>(left, 0);
    top = std::max<long long>(top, 0);
    right = std::min<long long>(right, surface.width);
    bottom = std::min<long long>(bottom, surface.height);
    if (left >= right || top >= bottom) return;
    for (long long y = top; y < bottom; ++y) {
        // The stride counts pixels, not bytes, and may be larger than the width.
        std::uint32_t* row = surface.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.stride);
        std::fill(row + left, row + right, pixel);
    }
}

}  // namespace

std::mutex& GdiTablesMutex() {
    static std::mutex mutex;
    return mutex;
}

bool IsLiveDeviceContextLocked(const DeviceContext* dc) {
    const auto& contexts = LiveContexts();
    // Only compares pointer values and never reads through dc, so a handle that was already
    // deleted can be tested.
    return dc && std::find(contexts.begin(), contexts.end(), dc) != contexts.end();
}

bool IsLiveDeviceContext(const DeviceContext* dc) {
    std::lock_guard lock(GdiTablesMutex());
    return IsLiveDeviceContextLocked(dc);
}

// Must not take the mutex itself: the caller holds it, and std::mutex cannot be locked twice by
// one thread.
void DeselectFromAllContexts(const GdiObject* object) {
    for (DeviceContext* dc : LiveContexts()) {
        if (dc->palette == object) dc->palette = GetStockDefaultPalette();
        if (dc->brush == object) dc->brush = GetStockWhiteBrush();
    }
}

HDC CreateSurfaceDC(const Surface& surface) {
    auto* dc = new DeviceContext;
    dc->surface = surface;
    // A stride below the width would make neighbouring rows overlap, so such a surface is refused
    // like one without pixels.
    if (!dc->surface.pixels || dc->surface.width < 0 || dc->surface.height < 0 ||
        dc->surface.stride < dc->surface.width) {
        dc->surface = Surface{};  // nothing to draw into: every drawing call is clipped away
    }
    dc->palette = GetStockDefaultPalette();
    dc->brush = GetStockWhiteBrush();
    // Registered only once both stock objects are set, so a thread walking the list never meets a
    // half-built context.
    std::lock_guard lock(GdiTablesMutex());
    LiveContexts().push_back(dc);
    return dc;
}

BOOL DeleteDC(HDC dc) {
    {
        // Finding and erasing happen under one lock, so of two calls with the same handle only one
        // gets to the delete. The context is freed after the lock is released, when the list no
        // longer leads to it.
        std::lock_guard lock(GdiTablesMutex());
        auto& contexts = LiveContexts();
        auto found = std::find(contexts.begin(), contexts.end(), dc);
        if (!dc || found == contexts.end()) return FALSE;
        contexts.erase(found);
    }
    delete dc;
    return TRUE;
}

// Returns a copy of the description; its pixel pointer still refers to the caller's memory.
Surface GetSurface(HDC dc) { return IsLiveDeviceContext(dc) ? dc->surface : Surface{}; }

int SetStretchBltMode(HDC dc, int mode) {
    if (!IsLiveDeviceContext(dc) || mode < BLACKONWHITE || mode > 4) return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc) { return IsLiveDeviceContext(dc) ? dc->stretchMode : 0; }

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL /*forceBackground*/) {
    // One lock covers both the check and the selection, so another thread cannot delete the
    // palette in between. That is why the Locked variants are used here.
    std::lock_guard lock(GdiTablesMutex());
    if (!IsLiveDeviceContextLocked(dc)) return nullptr;
    if (palette && !IsLiveGdiObjectLocked(palette)) return nullptr;
    HPALETTE previous = dc->palette;
    dc->palette = palette ? palette : GetStockDefaultPalette();
    return previous;
}

UINT RealizePalette(HDC dc) {
    if (!IsLiveDeviceContext(dc)) return static_cast<UINT>(GDI_ERROR);
    // The result is the number of entries in the selected palette; no pixel changes.
    return static_cast<UINT>(dc->palette->entries.size());
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    std::lock_guard lock(GdiTablesMutex());
    if (!IsLiveDeviceContextLocked(dc)) return nullptr;
    if (!object) {  // back to the initial brush
        HBRUSH previous = dc->brush;
        dc->brush = GetStockWhiteBrush();
        return previous;
    }
    auto* brush = dynamic_cast<BrushObject*>(object);
    if (!brush || !IsLiveGdiObjectLocked(brush)) return nullptr;  // palettes go through SelectPalette
    HBRUSH previous = dc->brush;
    dc->brush = brush;
    return previous;
}

// Corners may come in any order; right and bottom are exclusive. For (2, 3, 6, 7) the black
// outline takes columns 2 and 5 and rows 3 and 6, and the brush fills columns 3 to 4 of rows 4 to
// 5.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDeviceContext(dc)) return FALSE;
    long long x0 = std::min(left, right);
    long long x1 = std::max(left, right);
    long long y0 = std::min(top, bottom);
    long long y1 = std::max(top, bottom);
    if (x0 == x1 || y0 == y1) return TRUE;  // an empty rectangle draws nothing
    const Surface& surface = dc->surface;
    if (!surface.pixels) return TRUE;
    // Each part is clipped on its own, after the outline is placed. With left at -5 the left line
    // falls outside the surface and no line appears at column 0. A rectangle one pixel wide has an
    // empty inside and is all outline.
    FillClipped(surface, x0 + 1, y0 + 1, x1 - 1, y1 - 1, ToSurfacePixel(dc->brush->colour));
    const std::uint32_t pen = ToSurfacePixel(RGB(0, 0, 0));
    FillClipped(surface, x0, y0, x1, y0 + 1, pen);  // top
    FillClipped(surface, x0, y1 - 1, x1, y1, pen);  // bottom
    FillClipped(surface, x0, y0, x0 + 1, y1, pen);  // left
    FillClipped(surface, x1 - 1, y0, x1, y1, pen);  // right
    return TRUE;
}
