// Pictures drawn the way the image pane draws them: the picture's palette, when it has one,
// selected into the surface and realised first, then the picture drawn. Works for the facade
// (CImage) and for a reader's picture (CImageImpl) alike.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/cdc.h"

// Selects and realises the picture's palette into `dc` for as long as it lives.
class PanePalette {
public:
    template <class Picture>
    PanePalette(CDC& dc, Picture& picture) : m_dc(dc) {
        if (CPalette* palette = picture.GetPalette()) {
            m_dc.SelectPalette(palette, TRUE);
            m_dc.RealizePalette();
        }
    }
    ~PanePalette() { m_dc.SelectPalette(nullptr, TRUE); }
    PanePalette(const PanePalette&) = delete;
    PanePalette& operator=(const PanePalette&) = delete;

private:
    CDC& m_dc;
};

// The picture drawn 1:1 at (0, 0) on a surface of its own size filled with `background`; its
// pixels as 0xFFRRGGBB, top row first.
template <class Picture>
std::vector<std::uint32_t> DrawnAsThePane(Picture& picture, COLORREF background = RGB(255, 255, 255)) {
    CMemoryDC dc(picture.GetWidth(), picture.GetHeight(), background);
    const PanePalette palette(dc, picture);
    EXPECT_TRUE(picture.Draw(&dc, 0, 0, -1, -1, 0, 0));
    return dc.Pixels();
}
