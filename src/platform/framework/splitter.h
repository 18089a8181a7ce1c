// Static splitters: a fixed grid of one row or one column of panes, found by (row, column).
// The panes but the last keep the size they were created with; the last takes the rest. The
// user can drag the bars.
#pragma once

#include <QSplitter>
#include <vector>

#include "platform/framework/view.h"

class CSplitterWnd : public QSplitter {
public:
    CSplitterWnd();

    // A splitter of rows x cols panes (one of them 1) as a child of `parent`. FALSE for a
    // grid that is not a single row or column, or when it was created already.
    BOOL CreateStatic(QWidget* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // Makes the pane at (row, col) with the factory's view, created with `context`. `size` is
    // the pane's initial width (one row) or height (one column); the last pane ignores it.
    // FALSE when the cell is outside the grid or taken, or the view cannot be created.
    BOOL CreateView(int row, int col, const ViewFactory& factory, SIZE size, CCreateContext* context);
    template <class T>
    BOOL CreateView(int row, int col, SIZE size, CCreateContext* context) {
        return CreateView(row, col, ViewClass<T>(), size, context);
    }

    // The view at (row, col), or null.
    CView* GetPane(int row, int col) const;
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }

    // Moves and sizes the splitter in its parent's coordinates.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);

    // Tests: makes the creation of views fail from the (n+1)-th CreateView on, over all
    // splitters; a negative n (the default) turns this off.
    static void FailCreateViewAfter(int n);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int CellIndex(int row, int col) const;
    void ApplyInitialSizes();

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CView*> m_panes;
    std::vector<int> m_initialSizes;
    bool m_bSizesApplied = false;
};
