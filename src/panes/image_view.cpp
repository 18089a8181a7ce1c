#include "panes/image_view.h"

#include <cstdio>

#include "image/image.h"
#include "image/image_type.h"
#include "panes/pane_host.h"

CImageView::CImageView() { SetScrollSizes(MM_TEXT, SIZE{0, 0}); }

CImageView::~CImageView() { delete m_pImage; }

void CImageView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, SIZE{100, 100});
}

void CImageView::OnUpdate(CView*, LPARAM hint, void*) {
    BeginWaitCursor();
    OpenImageFile(hint ? reinterpret_cast<const char*>(hint) : "");
    EndWaitCursor();
}

BOOL CImageView::OpenImageFile(const char* path) {
    // Every call drops the picture first, so whatever comes next, the old one is gone.
    delete m_pImage;
    m_pImage = nullptr;

    const std::string file = path ? path : "";
    const int type = ImageTypeFromPath(file);
    if (type != IMAGE_NONE) {
        auto* image = new CImage(file, type);
        // A picture with a size but no pixel block (too large for memory) is a failed read.
        if (image->GetWidth() > 0 && image->GetHeight() > 0 && image->HasPixels()) {
            m_pImage = image;
            InvalidateRect(nullptr, TRUE);
            return TRUE;
        }
        delete image;
    }
    InvalidateRect(nullptr, TRUE);
    return FALSE;
}

void CImageView::Refresh() { InvalidateRect(nullptr, TRUE); }

void CImageView::OnDraw(CDC* paintDC) {
    const POINT scroll = GetScrollPosition();
    RECT client;
    GetClientRect(&client);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;

    if (!m_pImage) {
        CBrush white(RGB(255, 255, 255));
        CBrush* previous = paintDC->SelectObject(&white);
        paintDC->Rectangle(&client);
        paintDC->SelectObject(previous);
        return;
    }

    CDC* dc = GetDC();
    const int width = m_pImage->GetWidth();
    const int height = m_pImage->GetHeight();
    int x = -scroll.x;
    int y = -scroll.y;
    if (cw >= width) x = (cw - width) / 2;
    if (ch >= height) y = (ch - height) / 2;

    if (CPalette* palette = m_pImage->GetPalette()) {
        dc->SelectPalette(palette, TRUE);
        dc->RealizePalette();
    }

    if (m_pHost && m_pHost->GetStretch()) {
        m_nOffsetX = 0;
        m_nOffsetY = 0;
        SetScrollSizes(MM_TEXT, SIZE{0, 0});
        m_pImage->StretchDraw(dc, 0, 0, cw, ch, 0, 0, -1, -1);
    } else {
        m_nOffsetX = x;
        m_nOffsetY = y;
        SetScrollSizes(MM_TEXT, SIZE{width, height});
        m_pImage->Draw(dc, x, y, -1, -1, 0, 0);
    }
    ReleaseDC(dc);
}

void CImageView::OnMouseMove(UINT, POINT point) {
    if (!m_pImage) return;

    // Single precision throughout, each step rounded to float, as the readout always was.
    float fx = static_cast<float>(point.x - m_nOffsetX);
    float fy = static_cast<float>(point.y - m_nOffsetY);
    bool inside = true;
    if (m_pHost && m_pHost->GetStretch()) {
        RECT client;
        GetClientRect(&client);
        const int cw = client.right - client.left;
        const int ch = client.bottom - client.top;
        if (cw > 0 && ch > 0) {
            fx = static_cast<float>(static_cast<double>(m_pImage->GetWidth()) / cw * fx);
            fy = static_cast<float>(static_cast<double>(m_pImage->GetHeight()) / ch * fy);
        } else {
            inside = false;  // no client area: nothing of the picture is under the pointer
        }
    }
    // Truncation towards zero, as the containment test always took it. Values far outside
    // any int cannot arise from a pointer position, but stay defined all the same.
    if (inside) {
        const bool representable = fx > -2.0e9f && fx < 2.0e9f && fy > -2.0e9f && fy < 2.0e9f;
        inside = representable && m_pImage->Contains(static_cast<int>(fx), static_cast<int>(fy));
    }

    char text[64] = " ";
    if (inside) std::snprintf(text, sizeof text, "X = %.0f  Y = %.f", static_cast<double>(fx), static_cast<double>(fy));
    if (m_pHost) m_pHost->SetStatusText(text);
}
