#include "platform/framework/view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QRegion>
#include <cmath>

#include "platform/framework/focus_frame.h"
#include "platform/framework/frame.h"
#include "platform/kernel/memory.h"

namespace {

// Key and button state of a pointer message.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;
constexpr UINT SIZE_RESTORED = 0;

UINT PointerFlags(const QMouseEvent* event) {
    UINT flags = 0;
    if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (event->buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

CView::CView() {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted from the surface; nothing for Qt to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::Create(QWidget* parent, CCreateContext* context) {
    CREATESTRUCT cs;
    cs.style = m_dwStyle;
    if (!PreCreateWindow(cs)) return FALSE;
    m_dwStyle = cs.style;
    setParent(parent);
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    if (OnCreate(context) == -1) {
        if (m_pDocument) m_pDocument->RemoveView(this);
        return FALSE;
    }
    return TRUE;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, void*) { Invalidate(TRUE); }

void CView::OnDraw(CDC*) {}

BOOL CView::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

int CView::OnCreate(CCreateContext*) { return 0; }

void CView::OnSize(UINT, int, int) {}

void CView::OnMouseMove(UINT, POINT) {}

void CView::OnActivateView(BOOL, CView*, CView*) {}

BOOL CView::ModifyStyle(DWORD remove, DWORD add) {
    DWORD oldStyle = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~remove) | add;
    if (m_dwStyle == oldStyle) return FALSE;
    OnStyleChanged(oldStyle, m_dwStyle);
    return TRUE;
}

void CView::OnStyleChanged(DWORD, DWORD) {}

void CView::GetClientRect(RECT* rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, width(), height()};
}

void CView::Invalidate(BOOL) { update(); }

void CView::InvalidateRect(const RECT* rect, BOOL) {
    if (!rect) {
        update();
        return;
    }
    // Client units to the widget's pixels, rounded outwards so every touched pixel repaints.
    const qreal ratio = ClientPixelRatio();
    const int left = static_cast<int>(std::floor(rect->left / ratio));
    const int top = static_cast<int>(std::floor(rect->top / ratio));
    const int right = static_cast<int>(std::ceil(rect->right / ratio));
    const int bottom = static_cast<int>(std::ceil(rect->bottom / ratio));
    update(QRect(left, top, right - left, bottom - top));
}

void CView::UpdateWindow() { repaint(); }

CDC* CView::GetDC() {
    if (m_paintDC) return m_paintDC.get();
    RECT client;
    GetClientRect(&client);
    m_scratchDC = std::make_unique<CMemoryDC>(client.right, client.bottom);
    return m_scratchDC.get();
}

void CView::ReleaseDC(CDC* dc) {
    if (dc && dc == m_scratchDC.get()) m_scratchDC.reset();
}

BOOL CView::OnCmdMsg(UINT id, CCmdUI* ui) {
    if (HandleOwnCommand(id, ui)) return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(id, ui) : FALSE;
}

void CView::paintEvent(QPaintEvent*) { PaintClientArea(); }

void CView::PaintClientArea() {
    RECT client;
    GetClientRect(&client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) return;
    if (m_surface.width() != width || m_surface.height() != height) {
        m_surface = QImage(width, height, QImage::Format_RGB32);
        if (m_surface.isNull()) return;
        AdviseHugePages(m_surface.bits(), static_cast<std::size_t>(m_surface.sizeInBytes()));
    }
    // A surface in device pixels goes on screen one surface pixel per device pixel.
    m_surface.setDevicePixelRatio(ClientPixelRatio());
    m_surface.fill(Qt::white);

    Surface surface;
    surface.pixels = reinterpret_cast<std::uint32_t*>(m_surface.bits());
    surface.width = width;
    surface.height = height;
    surface.stride = static_cast<int>(m_surface.bytesPerLine() / 4);
    HDC hdc = CreateSurfaceDC(surface);
    m_paintDC = std::make_unique<CDC>(hdc);
    OnDraw(m_paintDC.get());
    m_paintDC.reset();
    DeleteDC(hdc);

    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
    if (hasFocus()) {
        // The pane that takes the keys says so with the focus frame the other panes show (Qt
        // repaints a widget whenever it gains or loses the focus). A cue never changes the
        // document's pixels: the frame is a line, not a tint, and it leaves the content out.
        RECT content;
        QRegion frameArea(rect());
        if (GetContentRect(&content)) {
            const qreal ratio = ClientPixelRatio();
            const int left = static_cast<int>(std::floor(content.left / ratio));
            const int top = static_cast<int>(std::floor(content.top / ratio));
            const int right = static_cast<int>(std::ceil(content.right / ratio));
            const int bottom = static_cast<int>(std::ceil(content.bottom / ratio));
            frameArea -= QRegion(left, top, right - left, bottom - top);
        }
        painter.setClipRegion(frameArea);
        DrawFocusFrame(painter, rect(), palette());
    }
}

BOOL CView::GetContentRect(RECT*) const { return FALSE; }

void CView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RECT client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
}

void CView::mouseMoveEvent(QMouseEvent* event) {
    // The client pixel under the pointer: the one whose square holds the position.
    const QPointF position = event->position() * ClientPixelRatio();
    OnMouseMove(PointerFlags(event), POINT{static_cast<LONG>(std::floor(position.x())),
                                           static_cast<LONG>(std::floor(position.y()))});
}

void CView::mousePressEvent(QMouseEvent* event) {
    // A click makes the pane the active view (through the focus), as users expect.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}
