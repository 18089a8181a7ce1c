/*
 * Wraps handles of the drawing layer in objects that own them and gives memory contexts their own
 * pixels. An object takes one handle, frees it on destruction unless it was detached first, and
 * can then take another. A context forwards its calls to the global functions and remembers which
 * wrapper was selected, so a caller can put the previous one back.
 */
#include "platform/gdi/cdc.h"

#include "platform/kernel/memory.h"

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (m_hObject || !object) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    BOOL deleted = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return deleted;
}

BOOL CPalette::CreatePalette(const LOGPALETTE* logical) { return Attach(::CreatePalette(logical)); }

UINT CPalette::GetNearestPaletteIndex(COLORREF colour) const {
    return ::GetNearestPaletteIndex(GetHandle(), colour);
}

CBrush::CBrush(COLORREF colour) { Attach(::CreateSolidBrush(colour)); }

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    // The global call deals in handles, so the wrapper to return comes from our own record.
    // Passing a returned null back in selects the default palette again.
    CPalette* previous = m_selectedPalette;
    ::SelectPalette(m_hDC, palette ? palette->GetHandle() : nullptr, forceBackground);
    m_selectedPalette = palette;
    return previous;
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* previous = m_selectedBrush;
    ::SelectObject(m_hDC, brush ? brush->GetHandle() : nullptr);
    m_selectedBrush = brush;
    return previous;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return ::Rectangle(m_hDC, left, top, right, bottom);
}

BOOL CDC::Rectangle(const RECT* rect) {
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

CMemoryDC::CMemoryDC(int width, int height, COLORREF fill) {
    const std::size_t count =
        static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(height > 0 ? height : 0);
    // A large surface is filled in huge pages where the system offers them.
    m_pixels.reserve(count);
    // The memory must be reserved but unwritten here: assign then fills this same block without
    // reallocating, and its first writes touch the advised pages.
    AdviseHugePages(m_pixels.data(), count * sizeof(std::uint32_t));
    m_pixels.assign(count, 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(fill)) << 16) |
                               (static_cast<std::uint32_t>(GetGValue(fill)) << 8) | GetBValue(fill));
    m_surface.pixels = m_pixels.data();
    m_surface.width = width > 0 ? width : 0;
    m_surface.height = height > 0 ? height : 0;
    m_surface.stride = m_surface.width;
    m_hDC = CreateSurfaceDC(m_surface);
}

// Runs before the members are destroyed, so the context is gone before its pixels are freed.
CMemoryDC::~CMemoryDC() { DeleteDC(m_hDC); }
