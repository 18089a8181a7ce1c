// Logical palettes, solid brushes and the stock objects, with the table of live objects that
// lets DeleteObject refuse a handle it does not know instead of freeing it twice. Objects are
// made and deleted on any thread.
#include <cstddef>
#include <unordered_set>

#include "platform/gdi/device_context.h"

namespace {

// The twenty static colours of a classic display palette (red, green, blue).
constexpr BYTE kStaticColours[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

// Has no lock of its own, so every use needs GdiTablesMutex held. Stock objects are not entered
// here; IsStockObject recognises them instead.
std::unordered_set<const GdiObject*>& LiveObjects() {
    static std::unordered_set<const GdiObject*> objects;
    return objects;
}

// Appends to a static palette, so a second call would double its twenty entries; the static
// initialiser in GetStockDefaultPalette runs it just once.
PaletteObject* MakeDefaultPalette() {
    static PaletteObject palette;
    for (const auto& colour : kStaticColours) palette.entries.push_back({colour[0], colour[1], colour[2], 0});
    return &palette;
}

}  // namespace

HPALETTE GetStockDefaultPalette() {
    static PaletteObject* palette = MakeDefaultPalette();
    return palette;
}

HBRUSH GetStockWhiteBrush() {
    static BrushObject* brush = [] {
        static BrushObject white;
        white.colour = RGB(255, 255, 255);
        return &white;
    }();
    return brush;
}

// Compares addresses, not colours: a white brush from CreateSolidBrush is not a stock object.
static bool IsStockObject(const GdiObject* object) {
    return object == GetStockDefaultPalette() || object == GetStockWhiteBrush();
}

// The caller holds GdiTablesMutex. The pointer is only compared, not followed, so one to an
// already deleted object may be asked about.
bool IsLiveGdiObjectLocked(const GdiObject* object) {
    return object && (IsStockObject(object) || LiveObjects().count(object) > 0);
}

bool IsLiveGdiObject(const GdiObject* object) {
    std::lock_guard lock(GdiTablesMutex());
    return IsLiveGdiObjectLocked(object);
}

HPALETTE CreatePalette(const LOGPALETTE* logical) {
    if (!logical || logical->palNumEntries == 0) return nullptr;
    auto* palette = new PaletteObject;
    // The entries are reached by byte offset from the structure's start; the caller's memory must
    // hold palNumEntries of them from there.
    const auto* entries = reinterpret_cast<const PALETTEENTRY*>(reinterpret_cast<const BYTE*>(logical) +
                                                                offsetof(LOGPALETTE, palPalEntry));
    palette->entries.assign(entries, entries + logical->palNumEntries);
    // The palette is filled before it is entered, so the lock covers only the insertion.
    std::lock_guard lock(GdiTablesMutex());
    LiveObjects().insert(palette);
    return palette;
}

// With the default palette, (200, 0, 0) is 72² = 5184 from entry 1 (128, 0, 0) but 55² = 3025 from
// entry 13 (255, 0, 0), so the result is 13. The largest distance, 3 * 255² = 195075, fits an int.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
    if (!palette || palette->entries.empty()) return CLR_INVALID;
    const int red = GetRValue(colour);
    const int green = GetGValue(colour);
    const int blue = GetBValue(colour);
    UINT nearest = 0;
    int nearestDistance = 0;
    for (std::size_t i = 0; i < palette->entries.size(); ++i) {
        const PALETTEENTRY& entry = palette->entries[i];
        const int dr = entry.peRed - red;
        const int dg = entry.peGreen - green;
        const int db = entry.peBlue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        // The first entry sets the distance to beat; the strict comparison then keeps the earliest
        // of equals.
        if (i == 0 || distance < nearestDistance) {
            nearest = static_cast<UINT>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
    if (!palette) return 0;
    const auto size = static_cast<UINT>(palette->entries.size());
    if (!out) return size;
    if (start >= size) return 0;
    // Compared with what remains, because start + count could wrap. With 20 entries, start 18 and
    // count 0xFFFFFFFF give 2.
    const UINT copied = count < size - start ? count : size - start;
    for (UINT i = 0; i < copied; ++i) out[i] = palette->entries[start + i];
    return copied;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new BrushObject;
    brush->colour = colour;
    std::lock_guard lock(GdiTablesMutex());
    LiveObjects().insert(brush);
    return brush;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object || IsStockObject(object)) return FALSE;
    {
        // Erasing and deselecting share one lock, and of two threads deleting the same object only
        // one gets past the erase.
        std::lock_guard lock(GdiTablesMutex());
        if (LiveObjects().erase(object) == 0) return FALSE;  // unknown or already deleted
        DeselectFromAllContexts(object);
    }
    // By now neither the table nor a context refers to the object; the virtual destructor lets it
    // be freed through the base pointer.
    delete object;
    return TRUE;
}
