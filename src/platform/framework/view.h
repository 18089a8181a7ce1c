// A view: a pane of the main window that shows (part of) the document. Painting goes through
// an off-screen 32-bit surface that is put on screen in one blit; OnDraw draws into it through
// a device context in client coordinates.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/framework/command.h"
#include "platform/framework/document.h"
#include "platform/gdi/cdc.h"

class CFrameWnd;

// Creation parameters of a window: position, size and style bits.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
struct CREATESTRUCT {
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int cx = CW_USEDEFAULT;
    int cy = CW_USEDEFAULT;
    DWORD style = 0;
};
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;

class CView : public QWidget, public CCmdTarget {
public:
    CView();
    ~CView() override;  // detaches from the document

    // Creates the view as a child of `parent`: PreCreateWindow, attach to the context's
    // document, OnCreate. FALSE when PreCreateWindow fails or OnCreate returns -1 (the view is
    // then detached again; the caller deletes it).
    BOOL Create(QWidget* parent, CCreateContext* context);

    CDocument* GetDocument() const { return m_pDocument; }

    // Calls OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // Told by the document about a change another view made. The default invalidates the view.
    virtual void OnUpdate(CView* sender, LPARAM hint, void* hintObject);
    // Paints the client area; `dc` draws into the paint surface (white at the start).
    virtual void OnDraw(CDC* dc);

    // Creation hooks: adjust the creation parameters (style bits) before the view exists;
    // build child windows once it exists (return -1 to fail the creation).
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual int OnCreate(CCreateContext* context);
    // The view's client area changed to cx by cy pixels.
    virtual void OnSize(UINT type, int cx, int cy);
    // The pointer moved over the client area (client coordinates); mouse tracking is on.
    virtual void OnMouseMove(UINT flags, POINT point);
    // This view became (or stopped being) the frame's active view.
    virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);

    // Standard print commands; printing is not offered by this program's platform layer, so
    // they do nothing. A view that wants them in its route registers them.
    void OnFilePrint() {}
    void OnFilePrintPreview() {}

    // Style bits, as PreCreateWindow left them and as changed since.
    DWORD GetStyle() const { return m_dwStyle; }
    // Clears `remove`, then sets `add`; TRUE when the style changed (OnStyleChanged is called).
    BOOL ModifyStyle(DWORD remove, DWORD add);
    virtual void OnStyleChanged(DWORD oldStyle, DWORD newStyle);

    // The client area, from (0, 0); a scroll view leaves out its scroll bars.
    virtual void GetClientRect(RECT* rect) const;
    // Client units per pixel of the widget's geometry: 1 for most views, whose client
    // coordinates are the widget's. A view that draws pictures pixel for pixel works in device
    // pixels instead and answers the screen's device pixel ratio (2 on a doubled screen), so
    // its drawing surface, client area and pointer positions are all in device pixels.
    virtual qreal ClientPixelRatio() const { return 1.0; }
    // The part of the client area that shows the document's own pixels (a picture), which no
    // cue of the view may cover; FALSE when there is none. The focus frame leaves it alone.
    virtual BOOL GetContentRect(RECT* rect) const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);  // null: the whole client area
    void UpdateWindow();  // paints pending invalid areas now

    // The device context of the view's window. During a paint: the paint surface (drawing
    // there shows with the paint). Outside a paint: a scratch surface of the client size whose
    // drawing is discarded (invalidate to get a paint). Release with ReleaseDC.
    CDC* GetDC();
    void ReleaseDC(CDC* dc);

    // Routes a command to this view and then to its document.
    BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    // Hands the paint surface's pixels to the screen at the client area's origin.
    void PaintClientArea();

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
    DWORD m_dwStyle = WS_CHILD | WS_VISIBLE;
    QImage m_surface;
    std::unique_ptr<CDC> m_paintDC;
    std::unique_ptr<CMemoryDC> m_scratchDC;
};

// Makes a view of a given class (what the template and the splitters create panes with).
using ViewFactory = std::function<CView*()>;

template <class T>
ViewFactory ViewClass() {
    return [] { return static_cast<CView*>(new T); };
}
