#include "panes/image_view.h"

#include <QKeyEvent>

#include <climits>
#include <cmath>
#include <cstdio>

#include "picture/image.h"
#include "picture/image_loader.h"
#include "picture/image_type.h"
#include "picture/placement.h"
#include "picture/zoom.h"
#include "panes/pane_host.h"

CImageView::CImageView() {
    SetScrollSizes(MM_TEXT, SIZE{0, 0});
    // The loader's worker only posts; the pane takes the picture on its own thread. Posted
    // calls that have not run when the pane goes are dropped with it.
    m_loader = std::make_unique<CImageLoader>(
        [this] { QMetaObject::invokeMethod(this, [this] { OnPictureRead(); }, Qt::QueuedConnection); });
}

CImageView::~CImageView() {
    // The worker stops (a read in progress ends at its next row) before the pane goes.
    m_loader->Shutdown();
    EndLoadWait();
}

void CImageView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, SIZE{100, 100});
}

void CImageView::OnUpdate(CView*, LPARAM hint, void*) {
    LoadImageFile(hint ? reinterpret_cast<const char*>(hint) : "");
}

void CImageView::LoadImageFile(const char* path) {
    const std::string file = path ? path : "";
    m_strPath = file;
    const int type = ImageTypeFromPath(file);
    if (type == IMAGE_NONE) {
        // Nothing to read: older reads are dropped and the pane empties now.
        m_loader->CancelAll();
        EndLoadWait();
        ShowPicture(nullptr, ReadResult::NoReader);
        return;
    }
    if (m_loader->Show(file, type, CurrentReadOptions())) {
        TakeLoadedPicture();  // read ahead: shown at once
        return;
    }
    if (!m_bLoadWait) {
        BeginWaitCursor();
        m_bLoadWait = true;
    }
}

void CImageView::ReadAhead(const std::string& path) {
    m_loader->ReadAhead(path, ImageTypeFromPath(path), CurrentReadOptions());
}

ReadOptions CImageView::CurrentReadOptions() const {
    ReadOptions options;
    options.trueColour = m_pHost && m_pHost->GetTrueColour();
    options.upright = m_pHost && m_pHost->GetUpright();
    return options;
}

void CImageView::Reload() {
    if (m_strPath.empty()) return;
    const std::string path = m_strPath;
    LoadImageFile(path.c_str());
}

void CImageView::ApplyReadOptions() {
    if (m_pImage && !(m_pImage->GetReadOptions() == CurrentReadOptions())) Reload();
}

BOOL CImageView::IsLoading() const { return m_loader->IsPending(); }

BOOL CImageView::HasReadAhead(const std::string& path) const { return m_loader->HasReadAhead(path); }

BOOL CImageView::TakeLoadedPicture() {
    std::unique_ptr<CImage> picture;
    ReadResult result = ReadResult::Failed;
    if (!m_loader->TakeResult(picture, &result)) return FALSE;  // superseded meanwhile, or taken already
    EndLoadWait();
    ShowPicture(std::move(picture), result);
    return TRUE;
}

void CImageView::OnPictureRead() {
    if (TakeLoadedPicture() && m_pHost) m_pHost->OnImageLoaded();
}

void CImageView::EndLoadWait() {
    if (!m_bLoadWait) return;
    m_bLoadWait = false;
    EndWaitCursor();
}

void CImageView::ShowPicture(std::unique_ptr<CImage> picture, ReadResult result) {
    m_eReadResult = result;
    m_handZoom = 0;  // a new picture is shown as Actual Size or Fit to Window last chose
    if (picture && ShowsPicture(result))
        m_pImage = std::move(picture);
    else
        m_pImage.reset();
    InvalidateRect(nullptr, TRUE);
    if (m_pHost) m_pHost->PictureChanged();
}

void CImageView::Refresh() { InvalidateRect(nullptr, TRUE); }

void CImageView::OnDraw(CDC* paintDC) {
    const POINT scroll = GetScrollPosition();
    RECT client;
    GetClientRect(&client);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;

    m_rcPicture = RECT{0, 0, 0, 0};
    if (!m_pImage) {
        CBrush white(RGB(255, 255, 255));
        CBrush* previous = paintDC->SelectObject(&white);
        paintDC->Rectangle(&client);
        paintDC->SelectObject(previous);
        return;
    }

    CDC* dc = GetDC();
    const BOOL stretch = m_pHost && m_pHost->GetStretch();
    const SIZE picture{m_pImage->GetWidth(), m_pImage->GetHeight()};
    // The design's two ways (own size, stretched) draw as they always did; a zoom other than
    // 1:1 draws the picture scaled, averaged where it is smaller than its own size.
    const double zoom = stretch ? 1 : GetZoom();
    const bool zoomed = !stretch && zoom != 1;
    if (zoom != m_shownZoom) {
        // A fitted picture's scale follows the pane's size: the host shows it.
        m_shownZoom = zoom;
        if (m_pHost) m_pHost->PictureChanged();
    }
    const PicturePlacement place =
        zoomed ? PlaceZoomed(SIZE{cw, ch}, picture, scroll, zoom) : PlacePicture(SIZE{cw, ch}, picture, scroll, stretch);

    if (CPalette* palette = m_pImage->GetPalette()) {
        dc->SelectPalette(palette, TRUE);
        dc->RealizePalette();
    }

    m_nOffsetX = place.origin.x;
    m_nOffsetY = place.origin.y;
    SetScrollSizes(MM_TEXT, place.scrollRange);
    if (zoomed) {
        m_pImage->DrawZoomed(dc, place.origin.x, place.origin.y, place.drawn.cx, place.drawn.cy);
    } else if (stretch) {
        m_pImage->StretchDraw(dc, place.origin.x, place.origin.y, place.drawn.cx, place.drawn.cy, 0, 0, -1, -1);
    } else {
        m_pImage->Draw(dc, place.origin.x, place.origin.y, -1, -1, 0, 0);
    }
    m_drawn = place.drawn;
    m_rcPicture = RECT{place.origin.x, place.origin.y, place.origin.x + place.drawn.cx, place.origin.y + place.drawn.cy};
    ReleaseDC(dc);
}

BOOL CImageView::GetContentRect(RECT* rect) const {
    if (m_rcPicture.right <= m_rcPicture.left || m_rcPicture.bottom <= m_rcPicture.top) return FALSE;
    if (rect) *rect = m_rcPicture;
    return TRUE;
}

void CImageView::OnMouseMove(UINT, POINT point) {
    if (!m_pImage) return;

    // Single precision throughout, each step rounded to float, as the readout always was.
    // The offsets are those of the last paint; stretched, the picture spans the client area
    // as it is now.
    if (!(m_pHost && m_pHost->GetStretch()) && GetZoom() != 1) {
        ZoomedReadout(point);
        return;
    }
    float fx = static_cast<float>(point.x - m_nOffsetX);
    float fy = static_cast<float>(point.y - m_nOffsetY);
    bool inside = true;
    if (m_pHost && m_pHost->GetStretch()) {
        RECT client;
        GetClientRect(&client);
        const SIZE picture{m_pImage->GetWidth(), m_pImage->GetHeight()};
        const PicturePlacement place = PlacePicture(SIZE{client.right - client.left, client.bottom - client.top},
                                                    picture, GetScrollPosition(), TRUE);
        if (place.drawn.cx > 0 && place.drawn.cy > 0) {
            fx = static_cast<float>(static_cast<double>(picture.cx) / place.drawn.cx * fx);
            fy = static_cast<float>(static_cast<double>(picture.cy) / place.drawn.cy * fy);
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

void CImageView::keyPressEvent(QKeyEvent* event) {
    if (ZoomKey(event)) {
        event->accept();
        return;
    }
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    const POINT position = GetScrollPosition();
    const SIZE line = GetLineSize();
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_PageDown:
        if (m_pHost) m_pHost->StepFile(STEP_NEXT);
        break;
    case Qt::Key_Backspace:
    case Qt::Key_PageUp:
        if (m_pHost) m_pHost->StepFile(STEP_PREVIOUS);
        break;
    case Qt::Key_Home:
        if (control)
            ScrollToPosition(POINT{0, 0});
        else
            if (m_pHost) m_pHost->StepFile(STEP_FIRST);
        break;
    case Qt::Key_End:
        // The scroll bars keep the position within the picture.
        if (control)
            ScrollToPosition(POINT{INT_MAX, INT_MAX});
        else
            if (m_pHost) m_pHost->StepFile(STEP_LAST);
        break;
    case Qt::Key_Left:
        ScrollToPosition(POINT{position.x - line.cx, position.y});
        break;
    case Qt::Key_Right:
        ScrollToPosition(POINT{position.x + line.cx, position.y});
        break;
    case Qt::Key_Up:
        ScrollToPosition(POINT{position.x, position.y - line.cy});
        break;
    case Qt::Key_Down:
        ScrollToPosition(POINT{position.x, position.y + line.cy});
        break;
    default:
        CScrollView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CImageView::ZoomedReadout(POINT point) {
    // The picture pixel under the pointer, whole pixels counted down from the drawn size.
    char text[64] = " ";
    if (m_drawn.cx > 0 && m_drawn.cy > 0) {
        const double x = std::floor(static_cast<double>(point.x - m_nOffsetX) * m_pImage->GetWidth() / m_drawn.cx);
        const double y = std::floor(static_cast<double>(point.y - m_nOffsetY) * m_pImage->GetHeight() / m_drawn.cy);
        if (x >= 0 && y >= 0 && m_pImage->Contains(static_cast<int>(x), static_cast<int>(y)))
            std::snprintf(text, sizeof text, "X = %.0f  Y = %.0f", x, y);
    }
    if (m_pHost) m_pHost->SetStatusText(text);
}
