// The report arrangement's view: one column of equally tall rows under a header, as a tree view
// with no branches shows a flat list, but with nothing kept per row. A row's place is its number
// times the row height, so filling it with any number of items and painting costs what the rows
// on screen cost.
//
// It looks and behaves as a QTreeView set up that way (root not decorated, items not
// expandable, uniform row heights, all columns showing focus) does: the same row height (the
// first item's size hint), the same drawing of rows, selection and focus rectangle, the same
// scroll bars (rows vertically, pixels horizontally), keys (arrows, Page Up/Down, Home/End,
// type-ahead), mouse selection and double clicks, and the same header: placed above the rows,
// scrolled with them, resized by dragging or by a double click on its edge (to the contents).
// The column is the header's section 0; a point right of it is on no item.
//
// It serves the list control's report arrangement and nothing more: a model of one column, so
// no section to move or reorder; left to right only (the view keeps that direction whatever
// the application's); sideways scrolling by pixels. Rows scroll by item or by pixel, as the
// style chooses.
#pragma once

#include <QAbstractItemView>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPersistentModelIndex>

class QHeaderView;

class ReportListView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit ReportListView(QWidget* parent = nullptr);
    ~ReportListView() override;

    QHeaderView* header() const { return m_header; }
    bool isHeaderHidden() const;
    void setHeaderHidden(bool hide);

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void keyboardSearch(const QString& search) override;
    int sizeHintForColumn(int column) const override;
    void doItemsLayout() override;

    // Widens or narrows the column to its items' and its heading's widths.
    void resizeColumnToContents(int column);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    int RowCount() const;
    // Height of every row: the first item's size hint, taken when the items are laid out.
    int RowHeight() const { return m_rowHeight; }
    int FirstRowHint() const;
    // The row at viewport height `y`, or -1 (above the first or below the last item).
    int RowAt(int y) const;
    // The viewport height at which `row` starts.
    int RowTop(int row) const;
    // The whole row, across the viewport.
    QRect RowRect(int row) const;
    void UpdateScrollBars();
    void DrawRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void SettleLayout() const;

    QHeaderView* m_header = nullptr;
    int m_rowHeight = 0;
    bool m_inGeometryUpdate = false;
    QBasicTimer m_columnResizeTimer;
    QPersistentModelIndex m_hover;
    QPersistentModelIndex m_pressed;
    QString m_keyboardInput;
    QElapsedTimer m_keyboardInputTime;
};
