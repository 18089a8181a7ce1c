#include "platform/framework/splitter.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <algorithm>

namespace {
int g_createViewsBeforeFailure = -1;
constexpr int kOuterBorder = 2;
}

void CSplitterWnd::FailCreateViewAfter(int n) { g_createViewsBeforeFailure = n; }

CSplitterWnd::CSplitterWnd() {
    setChildrenCollapsible(false);
    // Once the user moves a bar, the panes keep the sizes the user gave them.
    QObject::connect(this, &QSplitter::splitterMoved, this, [this](int, int) { m_bSizesApplied = true; });
}

BOOL CSplitterWnd::CreateStatic(QWidget* parent, int rows, int cols, DWORD style, UINT id) {
    if (m_nRows != 0 || rows < 1 || cols < 1 || (rows > 1 && cols > 1)) return FALSE;
    m_nRows = rows;
    m_nCols = cols;
    m_panes.assign(static_cast<size_t>(rows * cols), nullptr);
    m_initialSizes.assign(m_panes.size(), 0);
    setOrientation(rows > 1 ? Qt::Vertical : Qt::Horizontal);
    setObjectName(QStringLiteral("pane%1").arg(id));
    if (auto* mainWindow = dynamic_cast<QMainWindow*>(parent)) {
        mainWindow->setCentralWidget(this);
    } else {
        setParent(parent);
        // Inside a view the splitter has the two-pixel outer border of the platform's, which
        // the panes sit within; the view may place that border beyond its own edges.
        setContentsMargins(kOuterBorder, kOuterBorder, kOuterBorder, kOuterBorder);
    }
    if (style & WS_VISIBLE) show();
    return TRUE;
}

int CSplitterWnd::CellIndex(int row, int col) const {
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return -1;
    return row * m_nCols + col;
}

BOOL CSplitterWnd::CreateView(int row, int col, const ViewFactory& factory, SIZE size,
                              CCreateContext* context) {
    const int cell = CellIndex(row, col);
    if (cell < 0 || m_panes[static_cast<size_t>(cell)] || !factory) return FALSE;
    if (g_createViewsBeforeFailure == 0) return FALSE;
    if (g_createViewsBeforeFailure > 0) --g_createViewsBeforeFailure;

    CView* view = factory();
    if (!view) return FALSE;
    if (!view->Create(this, context)) {
        delete view;
        return FALSE;
    }
    // Panes sit in the splitter in cell order, whatever order they were made in.
    int position = 0;
    for (int other = 0; other < cell; ++other) {
        if (m_panes[static_cast<size_t>(other)]) ++position;
    }
    insertWidget(position, view);
    m_panes[static_cast<size_t>(cell)] = view;
    m_initialSizes[static_cast<size_t>(cell)] = orientation() == Qt::Horizontal ? size.cx : size.cy;
    // The last pane takes what the others leave, now and on every resize.
    for (int index = 0; index < count(); ++index) setStretchFactor(index, index == count() - 1 ? 1 : 0);
    m_bSizesApplied = false;
    return TRUE;
}

CView* CSplitterWnd::GetPane(int row, int col) const {
    const int cell = CellIndex(row, col);
    return cell < 0 ? nullptr : m_panes[static_cast<size_t>(cell)];
}

void CSplitterWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    setGeometry(x, y, width, height);
    if (repaint) update();
}

void CSplitterWnd::ApplyInitialSizes() {
    if (m_bSizesApplied || count() == 0) return;
    const int extent = orientation() == Qt::Horizontal ? contentsRect().width() : contentsRect().height();
    if (extent <= 0) return;
    QList<int> sizes;
    int used = 0;
    for (size_t cell = 0; cell < m_panes.size(); ++cell) {
        if (!m_panes[cell]) continue;
        sizes.append(std::max(m_initialSizes[cell], 0));
        used += sizes.back();
    }
    const int handles = handleWidth() * (static_cast<int>(sizes.size()) - 1);
    sizes.back() = std::max(extent - handles - (used - sizes.back()), 0);
    setSizes(sizes);
    // Until the splitter has once been large enough for the sizes asked, later resizes apply
    // them again (a window is often laid out small before it gets its real size).
    if (extent >= used + handles) m_bSizesApplied = true;
}

void CSplitterWnd::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    // The initial sizes hold once the splitter has its first real size.
    if (!m_bSizesApplied && event->size().width() > 0 && event->size().height() > 0) {
        bool complete = std::all_of(m_panes.begin(), m_panes.end(), [](CView* pane) { return pane; });
        if (complete) ApplyInitialSizes();
    }
}
