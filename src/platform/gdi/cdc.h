// Thin object wrappers over the drawing layer, as the image model and the panes use them.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"

class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    HGDIOBJ m_hObject = nullptr;
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* logical);
    UINT GetNearestPaletteIndex(COLORREF colour) const;
    HPALETTE GetHandle() const { return static_cast<HPALETTE>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    explicit CBrush(COLORREF colour);
    HBRUSH GetHandle() const { return static_cast<HBRUSH>(m_hObject); }
};

class CDC {
public:
    CDC() = default;
    explicit CDC(HDC dc) : m_hDC(dc) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;

    HDC GetSafeHdc() const { return m_hDC; }
    // Returns the wrapper selected before (null for the default palette).
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();
    // Returns the wrapper selected before (null for the initial brush).
    CBrush* SelectObject(CBrush* brush);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);

    HDC m_hDC = nullptr;

private:
    CPalette* m_selectedPalette = nullptr;
    CBrush* m_selectedBrush = nullptr;
};

// A device context over a surface of its own, filled with one colour at the start.
class CMemoryDC : public CDC {
public:
    CMemoryDC(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~CMemoryDC() override;

    int Width() const { return m_surface.width; }
    int Height() const { return m_surface.height; }
    // Pixel at (x, y) from the top-left, as 0xFFRRGGBB.
    std::uint32_t Pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_surface.width + x]; }
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }

private:
    std::vector<std::uint32_t> m_pixels;
    Surface m_surface;
};
