#include "shell/container_view.h"

#include "panes/drive_view.h"
#include "panes/file_view.h"

CQuillane32View::CQuillane32View() {
    // Printing is not offered; the keys reach the view and do nothing.
    AddCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

int CQuillane32View::OnCreate(CCreateContext* context) {
    if (CView::OnCreate(context) == -1) return -1;
    // Without the tree or the list the window is of no use: the creation fails as a whole.
    if (!m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return -1;
    if (!m_wndSplitter.CreateView<CDriveView>(0, 0, SIZE{0, 225}, context)) return -1;
    if (!m_wndSplitter.CreateView<CFileView>(1, 0, SIZE{0, 0}, context)) return -1;
    return 0;
}

void CQuillane32View::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    // The splitter's outer border lies outside the view, so the tree and the list meet the
    // main splitter's bar directly.
    m_wndSplitter.MoveWindow(-2, -2, cx + 4, cy + 4, TRUE);
}

void CQuillane32View::OnDraw(CDC*) { GetDocument(); }
