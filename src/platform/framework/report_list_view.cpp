/*
 * Shows the rows directly under the root index as a flat list in which all rows share one height,
 * with a header view above that owns the column positions and the sideways offset. That height
 * comes from the first item's size hint and is held in m_rowHeight, so hit testing, painting and
 * scrolling work by arithmetic on the scroll bar value, with no table of rows. Model changes
 * schedule a layout, and queries call SettleLayout first so that they never answer from an
 * outdated height. Hover and press are kept as persistent indexes, which event handlers record and
 * painting and double clicks read.
 */
#include "platform/framework/report_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

#include "platform/framework/report_list_accessible.h"

ReportListView::ReportListView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setHorizontalScrollMode(ScrollPerPixel);
    setLayoutDirection(Qt::LeftToRight);  // the only direction its rows are laid out in
    setAttribute(Qt::WA_MacShowFocusRect);
    InstallReportListAccessible();

    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setStretchLastSection(true);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Not sorted by the view: no indicator, and headings are not clickable until asked.
    m_header->setSortIndicatorShown(false);
    m_header->setSectionsClickable(false);
    // A timer of zero length gathers a burst of section resizes into one pass of timerEvent, once
    // the event loop is reached again.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (!m_columnResizeTimer.isActive()) m_columnResizeTimer.start(0, this);
    });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this](int oldCount, int newCount) {
        // The first columns to arrive make row heights measurable, so a full layout is due. Later
        // changes in the number of columns need only the geometry.
        if (oldCount == 0 && newCount > 0) scheduleDelayedItemsLayout();
        if (isVisible()) updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, &ReportListView::resizeColumnToContents);
    // Shown, hidden or resized for its font: the rows move under it.
    connect(m_header, &QHeaderView::geometriesChanged, this, &ReportListView::updateGeometries);
}

ReportListView::~ReportListView() {
    // The header goes later, with the widget: a window closing as it is destroyed still hides
    // the header then, and what the header signals must not reach the view's own part, gone.
    disconnect(m_header, nullptr, this, nullptr);
}

bool ReportListView::isHeaderHidden() const { return m_header->isHidden(); }

void ReportListView::setHeaderHidden(bool hide) { m_header->setHidden(hide); }

// Hover and press are dropped first because they point into the old model. The header takes the
// model before the base class does, and while it does so m_inGeometryUpdate turns updateGeometries
// into a no-op.
void ReportListView::setModel(QAbstractItemModel* model) {
    if (model == this->model()) return;
    m_hover = QPersistentModelIndex();
    m_pressed = QPersistentModelIndex();
    m_inGeometryUpdate = true;  // the header's signals come before the rows are known
    m_header->setModel(model);
    m_inGeometryUpdate = false;
    QAbstractItemView::setModel(model);
}

// The header shares the selection model with the rows. The null check covers a call made before
// the constructor has created the header.
void ReportListView::setSelectionModel(QItemSelectionModel* selectionModel) {
    if (m_header) m_header->setSelectionModel(selectionModel);
    QAbstractItemView::setSelectionModel(selectionModel);
}

// ---------------------------------------------------------------------------------------------
// Geometry: every row is RowHeight() tall; the vertical scroll bar counts rows, the horizontal
// one pixels of the header.

int ReportListView::RowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

// Runs a scheduled layout at once instead of waiting for the event loop, and does nothing when
// none is pending. The cast is there because const queries such as visualRect and indexAt need the
// settled height too.
void ReportListView::SettleLayout() const { const_cast<ReportListView*>(this)->executeDelayedItemsLayout(); }

// Asks the delegate for the height of the first item. It gives -1 when there are no rows or column
// 0 is hidden; RowAt then finds no row and paintEvent draws none, since both stop at a height of
// zero or less.
int ReportListView::FirstRowHint() const {
    if (RowCount() == 0 || m_header->isSectionHidden(0)) return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // No real column width reaches the delegate, so the height does not follow the width of the
    // column.
    option.rect.setWidth(-1);
    const QModelIndex first = model()->index(0, 0, rootIndex());
    return itemDelegateForIndex(first)->sizeHint(option, first).height();
}

// The height is measured before the base class runs, because the base layout calls
// updateGeometries, which sizes the scroll bars from it.
void ReportListView::doItemsLayout() {
    // The height stays as it was while there is no item to take it from.
    if (RowCount() > 0) m_rowHeight = FirstRowHint();
    QAbstractItemView::doItemsLayout();
    m_header->doItemsLayout();
}

// Turns a viewport y into a row, or -1 when it falls outside the rows or the height is not known.
// It works on the height as it stands, so callers settle the layout first.
int ReportListView::RowAt(int y) const {
    const int count = RowCount();
    const int height = RowHeight();
    if (count == 0 || height <= 0) return -1;
    int row;
    if (verticalScrollMode() == ScrollPerPixel) {
        row = (y + verticalScrollBar()->value()) / height;
    } else {
        // Integer division rounds towards zero, which would put the row just above the viewport at
        // the same place as the top one. With a height of 20, y = -1 becomes -20 and gives -1, the
        // row before the top; y = -21 becomes -40 and gives -2.
        if (y < 0) y -= height - 1;  // rounds down
        row = verticalScrollBar()->value() + y / height;
    }
    return row >= count || row < 0 ? -1 : row;
}

// The counterpart of RowAt, with no range check: the result is negative for rows scrolled off the
// top. With a height of 20, row 5 is at 50 when scrolling by pixels with the bar at 50, and at 40
// when scrolling by rows with the bar at 3.
int ReportListView::RowTop(int row) const {
    if (verticalScrollMode() == ScrollPerPixel) return row * RowHeight() - verticalScrollBar()->value();
    return RowHeight() * (row - verticalScrollBar()->value());
}

// The full width of the viewport, not just the column, since hover and focus are drawn across the
// row. A row out of range gives an empty rectangle, and updating that repaints nothing, so callers
// may pass -1.
QRect ReportListView::RowRect(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return QRect(0, RowTop(row), viewport()->width(), RowHeight());
}

// Covers one cell, in viewport coordinates, so it may lie partly or wholly off screen. The row
// count is checked after the layout has settled, and an index below another parent than the root
// gets an empty rectangle.
QRect ReportListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || isIndexHidden(index)) return {};
    SettleLayout();
    if (index.parent() != rootIndex() || index.row() >= RowCount()) return {};
    const int column = index.column();
    return QRect(m_header->sectionViewportPosition(column), RowTop(index.row()), m_header->sectionSize(column),
                 RowHeight());
}

QModelIndex ReportListView::indexAt(const QPoint& point) const {
    SettleLayout();
    const int row = RowAt(point.y());
    if (row < 0) return {};
    // Only column 0 can be hit. A point beside it gives an invalid index even when there is a row
    // at that height, which is why mouseDoubleClickEvent also asks RowAt.
    if (m_header->logicalIndexAt(point.x()) != 0) return {};
    return model()->index(row, 0, rootIndex());
}

int ReportListView::horizontalOffset() const { return m_header->offset(); }

// Always in pixels, whatever the scroll bar counts: at row 3 with a height of 20 it is 60.
int ReportListView::verticalOffset() const {
    if (verticalScrollMode() == ScrollPerItem) return verticalScrollBar()->value() * RowHeight();
    return verticalScrollBar()->value();
}

// Hiding goes by column alone; the row plays no part.
bool ReportListView::isIndexHidden(const QModelIndex& index) const { return m_header->isSectionHidden(index.column()); }

// Sets both ranges from the row height, the row count and the header length. The vertical bar must
// come first, because whether it has anything to scroll decides the width available to the
// horizontal one.
void ReportListView::UpdateScrollBars() {
    QSize viewportSize = viewport()->size();
    if (!viewportSize.isValid()) viewportSize = QSize(0, 0);
    SettleLayout();
    const int count = RowCount();
    const int height = RowHeight();

    // Only rows that fit completely are counted: 210 pixels at 20 a row make 10.
    int rowsInViewport = height <= 0 ? count : viewportSize.height() / height;
    QScrollBar* vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        // At least one row counts as shown even if the viewport is lower than a row. Otherwise the
        // maximum would be the row count itself, one past the last row.
        if (count > 0) rowsInViewport = std::max(1, rowsInViewport);
        // 100 rows with 10 in view give 0 to 90, so the last stop shows rows 90 to 99. When all
        // rows fit, the upper end is zero or negative and Qt settles on 0 alone.
        vertical->setRange(0, count - rowsInViewport);
        vertical->setPageStep(rowsInViewport);
        vertical->setSingleStep(1);
    } else {
        // For the same 100 rows of 20 pixels in a viewport of 210, the range is 0 to 1790 and a
        // single step is 210 / 11 = 19 pixels.
        vertical->setRange(0, height * count - viewportSize.height());
        vertical->setPageStep(viewportSize.height());
        vertical->setSingleStep(std::max(viewportSize.height() / (rowsInViewport + 1), 2));
    }

    // Sideways by pixels; a step is half the width, as for one column in view.
    const int columnsInViewport = m_header->count() > 0 ? 1 : 0;
    QScrollBar* horizontal = horizontalScrollBar();
    const int length = m_header->length();
    const QSize maximum = maximumViewportSize();
    // With no vertical scroll bar the rows may use the whole width.
    if (maximum.width() >= length && vertical->maximum() <= 0) viewportSize = maximum;
    horizontal->setPageStep(viewportSize.width());
    // A header 500 wide over a viewport of 300 can scroll from 0 to 200, in steps of 150.
    horizontal->setRange(0, std::max(length - viewportSize.width(), 0));
    horizontal->setSingleStep(std::max(viewportSize.width() / (columnsInViewport + 1), 2));
}

// Reserves a strip above the viewport for the header, places the header there and then refits the
// scroll bars.
void ReportListView::updateGeometries() {
    if (!m_header) {  // still being built
        QAbstractItemView::updateGeometries();
        return;
    }
    // Moving the header can make it emit geometriesChanged, which is connected to this very
    // method. The flag breaks that circle.
    if (m_inGeometryUpdate) return;
    m_inGeometryUpdate = true;
    int height = 0;
    if (!m_header->isHidden()) {
        height = std::max(m_header->minimumHeight(), m_header->sizeHint().height());
        height = std::min(height, m_header->maximumHeight());
    }
    // The margins come before the viewport's geometry is read, because they move it. The header
    // then fills the strip just above, and a hidden header leaves a strip of height 0.
    setViewportMargins(0, height, 0, 0);
    const QRect rows = viewport()->geometry();
    m_header->setGeometry(rows.left(), rows.top() - height, rows.width(), height);
    // The slot is protected in QHeaderView, so it is reached by name through the meta-object.
    QMetaObject::invokeMethod(m_header, "updateGeometries");
    UpdateScrollBars();
    m_inGeometryUpdate = false;
    QAbstractItemView::updateGeometries();
}

// Called when either scroll bar moves; dx and dy arrive in the units of their bar, so in
// ScrollPerItem mode dy counts rows until it is multiplied by the height below.
void ReportListView::scrollContentsBy(int dx, int dy) {
    // Done before the early returns, so that the header follows the bar even when there are no
    // rows.
    if (dx) m_header->setOffset(horizontalScrollBar()->value());
    const int height = RowHeight() <= 0 ? sizeHintForRow(0) : RowHeight();
    const int count = RowCount();
    // Also keeps the division below from dividing by zero.
    if (count == 0 || height == 0) return;

    // A move of more than a screenful repaints everything anyway.
    const int rowsShown = std::min(count, viewport()->height() / height);
    if (std::abs(dy) > rowsShown) {
        verticalScrollBar()->update();
        viewport()->update();
        return;
    }
    if (dy && verticalScrollMode() == ScrollPerItem) dy *= height;  // rows to pixels
    QAbstractItemView::scrollContentsBy(dx, dy);
}

void ReportListView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_columnResizeTimer.timerId()) {
        // The timer is stopped only after this call. Sections resized while the geometry is being
        // updated find it still active and do not start another round. Without the stop it would
        // fire on every turn of the event loop.
        updateGeometries();
        m_columnResizeTimer.stop();
        const int x = m_header->sectionViewportPosition(0);
        // Everything from the left edge of column 0 to the right edge of the viewport is
        // repainted, as a resize also shifts what follows the column.
        viewport()->update(QRect(x, 0, viewport()->width() - x, viewport()->height()).normalized());
    }
    QAbstractItemView::timerEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Scrolling to an item, keys, mouse

void ReportListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model()) return;
    SettleLayout();
    // setValue clamps to the range, so the range has to match the current rows before a new value
    // is set.
    UpdateScrollBars();
    int row = index.parent() == rootIndex() && index.row() < RowCount() ? index.row() : -1;
    if (row < 0) return;
    const QRect area = viewport()->rect();
    QScrollBar* vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        const int top = vertical->value();
        // The page step is the number of rows that fit completely, so a last row that is cut off
        // does not count as shown.
        const int bottom = top + vertical->pageStep();
        if (hint == EnsureVisible && row >= top && row < bottom) {
            // already shown
        } else if (hint == PositionAtTop || (hint == EnsureVisible && row < top)) {
            vertical->setValue(row);
        } else {
            // At the bottom, or at the centre with a preference for the row above.
            const int height = RowHeight();
            // Walks upwards from the wanted row, taking off one height per row, until the space is
            // used up; the row reached becomes the top one. For row 50, a height of 20 and a
            // viewport of 210, ten rows fit and the top becomes 41. Centring starts with 105 + 19
            // = 124 and ends at row 45, which puts row 50 at y = 100.
            int y = hint == PositionAtCenter ? area.height() / 2 + height - 1 : area.height();
            if (y > height) {
                while (row >= 0) {
                    y -= height;
                    if (y < 0) {
                        ++row;
                        break;
                    }
                    --row;
                }
            }
            // Near the start of the list the walk can run out of rows and leave -1, which the
            // scroll bar clamps to 0. If there was room for no more than one row, the wanted row
            // itself goes to the top.
            vertical->setValue(row);
        }
    } else {
        const QRect rect(m_header->sectionViewportPosition(index.column()), RowTop(row), m_header->sectionSize(index.column()),
                         RowHeight());
        if (rect.isEmpty()) {
            // nothing to show
        } else if (hint == EnsureVisible && area.contains(rect)) {
            viewport()->update(rect);
        } else {
            // A row taller than the viewport counts as above, so that its top edge is what comes
            // into view.
            const bool above = hint == EnsureVisible && (rect.top() < area.top() || area.height() < rect.height());
            const bool below = hint == EnsureVisible && rect.bottom() > area.bottom() && rect.height() < area.height();
            int value = vertical->value();
            if (hint == PositionAtTop || above)
                value += rect.top();
            else if (hint == PositionAtBottom || below)
                value += rect.bottom() - area.height();
            else if (hint == PositionAtCenter)
                value += rect.top() - ((area.height() - rect.height()) / 2);
            vertical->setValue(value);
        }
    }
    // The sideways part runs for every hint and in both scroll modes. A section starting left of
    // the view, or wider than it, is aligned to its left edge. One sticking out on the right moves
    // just far enough: at position 250, 100 wide, in a viewport of 300 with offset 0, the bar goes
    // to 50.
    const int viewportWidth = viewport()->width();
    const int offset = m_header->offset();
    const int position = m_header->sectionPosition(index.column());
    const int width = m_header->sectionSize(index.column());
    if (hint == PositionAtCenter) {
        horizontalScrollBar()->setValue(position - ((viewportWidth - width) / 2));
    } else if (position - offset < 0 || width > viewportWidth) {
        horizontalScrollBar()->setValue(position);
    } else if (position - offset + width > viewportWidth) {
        horizontalScrollBar()->setValue(position - viewportWidth + width);
    }
}

// Returns the index a key should lead to and leaves making it current to the caller. With no
// current item, any key leads to the first row, provided there is a visible column 0.
QModelIndex ReportListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    SettleLayout();
    const int count = RowCount();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        if (count == 0 || m_header->count() == 0 || m_header->isSectionHidden(0)) return {};
        return model()->index(0, 0, rootIndex());
    }
    // With no rows the clamp gives 0, and rowIndex then turns any target into an invalid index.
    const int row = std::clamp(current.row(), 0, std::max(count - 1, 0));
    // Keeps the column of the current index, and guards the ends: a target outside the rows
    // becomes an invalid index.
    auto rowIndex = [&](int target) {
        return target >= 0 && target < count ? model()->index(target, current.column(), rootIndex()) : QModelIndex();
    };
    const int height = RowHeight();
    switch (cursorAction) {
    case MoveNext:
    case MoveDown:
        return rowIndex(row + 1 < count ? row + 1 : row);
    case MovePrevious:
    case MoveUp:
        return rowIndex(row > 0 ? row - 1 : row);
    case MoveLeft:
    case MoveRight: {
        // Nothing to open or close: the arrows scroll sideways.
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + (cursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        updateGeometries();
        viewport()->update();
        break;
    }
    case MovePageUp: {
        // Looks up the row one viewport height above the top of the current one. With a height of
        // 20, a viewport of 210, row 50 and row 45 at the top, y is -110 and the target is row 39.
        // Beyond the start RowAt gives -1, which becomes the first row.
        int target = RowAt(RowTop(row) - viewport()->height());
        if (target == -1) target = 0;
        return rowIndex(target >= count ? 0 : target);
    }
    case MovePageDown: {
        // The same downwards: from row 50 at y = 100 the lookup is at 310, which is row 60. Past
        // the end, or with no known height, the target is the last row.
        int target = height <= 0 ? -1 : RowAt(RowTop(row) + viewport()->height());
        if (target == -1 || target >= count) target = count - 1;
        return rowIndex(target);
    }
    case MoveHome:
        return rowIndex(0);
    case MoveEnd:
        return rowIndex(count - 1);
    }
    return current;
}

// Finds the next row whose text begins with what was typed and makes it current; without a match
// the current row stays.
void ReportListView::keyboardSearch(const QString& search) {
    const QModelIndex root = rootIndex();
    if (!model() || !model()->rowCount(root) || !model()->columnCount(root)) return;
    SettleLayout();
    const int count = RowCount();
    QModelIndex start = currentIndex().isValid() ? currentIndex() : model()->index(0, 0, root);

    // Keys typed within the input interval add to the text; one key repeated steps through the
    // items starting with it.
    bool skipRow = false;
    const bool timed = m_keyboardInputTime.isValid();
    // Restarting on each key measures the pause between two keys, not the time since the first
    // one.
    const qint64 elapsed = timed ? m_keyboardInputTime.restart() : 0;
    if (!timed) m_keyboardInputTime.start();
    if (search.isEmpty() || !timed || elapsed > QApplication::keyboardInputInterval()) {
        m_keyboardInput = search;
        // A new search starts behind the current row, so typing a letter again after a pause moves
        // on. Further letters start at the current row, which may stay current if it matches the
        // longer text too.
        skipRow = currentIndex().isValid();
    } else {
        m_keyboardInput += search;
    }
    bool sameKey = false;
    if (m_keyboardInput.size() > 1) {
        // True when the text consists of one character repeated: "aa" is then searched as "a" from
        // the next row, while "ab" is searched as it stands.
        sameKey = m_keyboardInput.count(m_keyboardInput.back()) == m_keyboardInput.size();
        if (sameKey) skipRow = true;
    }
    // After the last row the search goes on at row 0.
    if (skipRow) start = model()->index(start.row() + 1 < count ? start.row() + 1 : 0, start.column(), root);

    const QString text = sameKey ? QString(m_keyboardInput.at(0)) : m_keyboardInput;
    // With its default arguments match() returns at most one hit, compares the beginning of the
    // text without regard to case, and wraps round at the end of the list.
    const QModelIndexList match = model()->match(start, Qt::DisplayRole, text);
    if (!match.isEmpty() && match.front().isValid()) setCurrentIndex(match.front());
}

// Selects the rows between two corners of a rectangle. The corners are put in order first, since a
// rectangle dragged upwards or to the left has them reversed.
void ReportListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel() || rect.isNull()) return;
    SettleLayout();
    const QPoint topLeft(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom()));
    const QPoint bottomRight(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom()));
    QModelIndex first = indexAt(topLeft);
    QModelIndex last = indexAt(bottomRight);
    if (!first.isValid() && !last.isValid()) {
        // With neither corner on an item nothing can be selected, but a command that includes
        // Clear still empties the selection, as for a click on the free area.
        if (command & QItemSelectionModel::Clear) selectionModel()->clear();
        return;
    }
    // A rectangle reaching past the rows or the column takes them from the first or to the last.
    const int count = RowCount();
    // In a list of five rows, a rectangle from row 2 to below the last row selects rows 2 to 4.
    if (!first.isValid() && count > 0) first = model()->index(0, 0, rootIndex());
    if (!last.isValid() && count > 0)
        last = model()->index(count - 1, 0, rootIndex());
    // If the row at either end is disabled, the selection stays as it was.
    if (!(model()->flags(first) & Qt::ItemIsEnabled) || !(model()->flags(last) & Qt::ItemIsEnabled)) return;
    QItemSelection selection;
    if (first.row() <= last.row())
        selection.select(model()->index(first.row(), 0, rootIndex()), model()->index(last.row(), 0, rootIndex()));
    selectionModel()->select(selection, command);
}

// Joins the first and last cell of each range into one rectangle, which covers the rows between
// because they are contiguous. Ranges wholly off screen add nothing, so the region stays small for
// long selections.
QRegion ReportListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || isIndexHidden(range.topLeft()) || isIndexHidden(range.bottomRight())) continue;
        const QRect top = visualRect(range.topLeft());
        const QRect bottom = visualRect(range.bottomRight());
        QRect combined = top | bottom;
        combined.setX(m_header->sectionViewportPosition(range.left()));
        if (shown.intersects(combined)) region += combined;
    }
    return region;
}

void ReportListView::mousePressEvent(QMouseEvent* event) {
    // Where a press would open or close a branch, one outside the rows or during another
    // action does nothing.
    const QPoint point = event->position().toPoint();
    if (style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonPress &&
        ((state() != NoState && state() != EditingState) || !viewport()->rect().contains(point))) {
        m_pressed = QPersistentModelIndex();
        return;
    }
    // Recorded before the base class handles the press, for mouseDoubleClickEvent to compare with.
    // Being persistent, it follows its row if rows are inserted or removed in between.
    m_pressed = indexAt(point);
    QAbstractItemView::mousePressEvent(event);
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (state() != NoState || !viewport()->rect().contains(point)) return;
    if (RowAt(point.y()) == -1) return;  // below the items
    const QPersistentModelIndex hit = indexAt(point);
    // The second click landed on another item than the first, for instance because the list
    // scrolled in between. It counts as a plain press there, not as a double click.
    if (m_pressed != hit) {
        mousePressEvent(event);
        return;
    }
    if (!hit.isValid()) {
        // Reached beside column 0 at the height of a row, when the press also hit no item.
        // Receivers of doubleClicked therefore have to expect an invalid index.
        emit doubleClicked(hit);
        return;
    }
    QAbstractItemView::mouseDoubleClickEvent(event);
}

// Keeps m_hover up to date for DrawRow. The old and the new row are both repainted at full width,
// as the highlight belongs to the row. The base class still gets every event.
bool ReportListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex hovered = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        if (m_hover != hovered) {
            viewport()->update(RowRect(m_hover.isValid() ? m_hover.row() : -1));
            viewport()->update(RowRect(hovered.isValid() ? hovered.row() : -1));
        }
        m_hover = hovered;
        break;
    }
    case QEvent::HoverLeave:
    case QEvent::Leave:
        if (m_hover.isValid()) viewport()->update(RowRect(m_hover.row()));
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Model changes

void ReportListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // Only scheduled, so many insertions in a row cost one layout; whatever needs positions
    // earlier calls SettleLayout. Rows below other parents are not shown and need none.
    if (parent == rootIndex()) scheduleDelayedItemsLayout();
    QAbstractItemView::rowsInserted(parent, start, end);
}

void ReportListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // The first item gives every row its height.
    if (topLeft.isValid() && topLeft.row() == 0 && topLeft.parent() == rootIndex()) {
        // A new height moves every row, so the scroll bars and the whole viewport follow.
        // m_rowHeight is set before UpdateScrollBars, which computes the ranges from it.
        const int height = FirstRowHint();
        if (height != m_rowHeight) {
            m_rowHeight = height;
            UpdateScrollBars();
            viewport()->update();
        }
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void ReportListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Goes first because the base class may scroll to the new current item; the row rectangles
    // below are then taken at their final positions.
    QAbstractItemView::currentChanged(current, previous);
    // The focus rectangle spans the row.
    if (previous.isValid()) viewport()->update(RowRect(previous.row()));
    if (current.isValid()) viewport()->update(RowRect(current.row()));
    AnnounceReportListCurrent(this, current);
}

void ReportListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    AnnounceReportListSelection(this, selected, deselected);
}

// ---------------------------------------------------------------------------------------------
// Sizing the column to its contents: the rows on screen first, then alternately above and
// below, up to the header's precision.

int ReportListView::sizeHintForColumn(int column) const {
    SettleLayout();
    const int count = RowCount();
    if (count == 0) return -1;
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    auto widthOf = [&](int row, int width) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        return std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
    };
    const int precision = m_header->resizeContentsPrecision();
    const int height = RowHeight();

    // The first row on screen, found as in paintEvent: the bar value itself when it counts rows,
    // otherwise the value divided by the height.
    int start = -1;
    if (verticalScrollMode() == ScrollPerItem) {
        const int value = verticalScrollBar()->value();
        start = value < 0 || value >= count ? -1 : value;
    } else if (height > 0) {
        start = verticalScrollBar()->value() / height;
    }
    int end = -1;
    if (start >= 0 && height > 0) {
        const int offset = verticalScrollMode() == ScrollPerItem ? 0 : -(verticalScrollBar()->value() % height);
        end = count - 1;
        // Adds up heights until one passes the lower edge of the viewport. With row 45 at the top,
        // a height of 20 and a viewport of 210, the sum reaches 220 at row 55, so a row that is
        // cut off at the bottom is measured too.
        for (int row = start, y = offset; row < count; ++row) {
            y += height;
            if (y > viewport()->height()) {
                end = row;
                break;
            }
        }
    }
    // No usable top row, or the list ends on screen: the rows are taken from the end of the list
    // instead. A negative precision means all rows, 0 about a screenful, and a positive one
    // roughly that many.
    if (start < 0 || end < 0 || end == count - 1) {
        end = count - 1;
        if (precision < 0) {
            start = 0;
        } else if (precision == 0) {
            start = std::max(0, end - 1);
            int remaining = viewport()->height();
            while (start > 0 && remaining > 0) {
                remaining -= height;
                --start;
            }
        } else {
            start = std::max(0, end - precision);
        }
    }
    int width = 0;
    int processed = 0;
    for (int row = start; row <= end; ++row) {
        width = widthOf(row, width);
        if (++processed == precision) break;
    }
    --end;
    // Makes the loop condition false at once, so a precision of 0 stops with the rows already
    // measured. A negative precision is never equal to the count, so the loop then runs on to both
    // ends of the list.
    if (precision == 0) processed = 0;
    while (processed != precision && (start > 0 || end < count - 1)) {
        int row;
        // An odd count takes a row above and an even one a row below; once one side is used up,
        // the other supplies the rest.
        if ((processed % 2 && start > 0) || end == count - 1)
            row = --start;
        else
            row = ++end;
        width = widthOf(row, width);
        ++processed;
    }
    return width;
}

void ReportListView::resizeColumnToContents(int column) {
    SettleLayout();
    if (column < 0 || column >= m_header->count()) return;
    const int contents = sizeHintForColumn(column);
    const int heading = m_header->isHidden() ? 0 : m_header->sectionSizeHint(column);
    // With no rows the contents give -1, so the heading alone decides, or 0 when the header is
    // hidden.
    m_header->resizeSection(column, std::max(contents, heading));
}

// ---------------------------------------------------------------------------------------------
// Painting: each row in the update region once, as the tree view draws a row of a flat list.

void ReportListView::paintEvent(QPaintEvent* event) {
    // Before the painter is opened, since a pending layout can change the row height and the
    // scroll bars that everything below is computed from.
    SettleLayout();
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const int count = RowCount();
    const int height = RowHeight();
    if (count == 0 || m_header->count() == 0 || !itemDelegate() || height <= 0) return;

    int first;
    int firstTop = 0;
    const int value = verticalScrollBar()->value();
    if (verticalScrollMode() == ScrollPerItem) {
        first = value < 0 || value >= count ? -1 : value;
    } else {
        first = value / height;
        // The top row may start above the viewport: at value 50 with a height of 20 the first row
        // is 2 and it starts at -10.
        firstTop = -(value % height);
    }
    if (first < 0 || first >= count) return;

    const QRegion& region = event->region();
    const bool severalRects = region.rectCount() > 1;
    const int viewportWidth = viewport()->width();
    QList<int> drawn;
    for (const QRect& rect : region) {
        // DrawRow paints a row in its full width, whatever part of it is asked for. With several
        // rectangles a row may be touched more than once, so the areas are widened and `drawn`
        // remembers which rows are done.
        const QRect area = severalRects ? QRect(0, rect.y(), viewportWidth, rect.height()) : rect;
        int row = first;
        int y = firstTop;
        if (area.top() >= y) {
            // Jumps straight to the first row the area touches. With the top row 2 at -10 and an
            // area from 95, 105 / 20 skips 5 rows, to row 7 at y = 90. The minimum stops the jump
            // at the end of the list.
            const int skipped = std::min((area.top() - y) / height, count - first);
            row += skipped;
            y += skipped * height;
        }
        for (; row < count && y <= area.bottom(); ++row, y += height) {
            if (severalRects && drawn.contains(row)) continue;
            option.rect = QRect(0, RowTop(row), viewportWidth, height);
            option.state = state | (row + 1 < count ? QStyle::State_Sibling : QStyle::State_None);
            DrawRow(painter, option, model()->index(row, 0, rootIndex()));
            if (severalRects) drawn.append(row);
        }
    }
}

// Paints the background panel, then the item through its delegate, and the focus frame last so
// that the item does not cover it. The work is done on a copy of the option, as the frame needs
// the row's unaltered state.
void ReportListView::DrawRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    const QModelIndex current = currentIndex();
    const QStyle::State state = opt.state;
    const int y = option.rect.y();
    const int height = option.rect.height();
    const bool rowHasFocus = hasFocus() && current.isValid() && current == index;

    // Whole rows are selected: the selection runs under the decoration too.
    opt.showDecorationSelected = (selectionBehavior() & SelectRows) || option.showDecorationSelected;
    // Compares rows, not whole indexes, so the highlight spans the row. With nothing hovered
    // m_hover has row -1, which no painted row matches.
    const bool hoverRow = selectionBehavior() == SelectRows && index.parent() == m_hover.parent() && index.row() == m_hover.row();

    if (!m_header->isSectionHidden(0)) {
        const int position = m_header->sectionViewportPosition(0);
        const int width = m_header->sectionSize(0);
        opt.state = state;
        opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
        if (selectionModel()->isSelected(index)) opt.state |= QStyle::State_Selected;
        opt.state.setFlag(QStyle::State_MouseOver, hoverRow || index == m_hover);
        if (state & QStyle::State_Enabled) {
            QPalette::ColorGroup group;
            // A disabled item in an enabled view takes the disabled colours; the others follow
            // whether the window is active.
            if (!(model()->flags(index) & Qt::ItemIsEnabled)) {
                opt.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            } else {
                group = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
            }
            opt.palette.setCurrentColorGroup(group);
        }
        // Odd rows are marked as alternate, so row 0 has the plain background.
        if (alternatingRowColors()) opt.features.setFlag(QStyleOptionViewItem::Alternate, index.row() & 1);

        // The row panel, as for a branch area of no width and then for the item.
        opt.rect = QRect(position, y, 0, height);
        const bool showDecorationSelected = opt.showDecorationSelected;
        // The panel follows the style's own hint for this setting; the row's value is put back
        // before the delegate paints.
        opt.showDecorationSelected = style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &opt, this);
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &painter, this);
        const QStyle::State itemState = opt.state;
        // The second panel gives the item its background without the selection. The saved state is
        // restored afterwards, because the delegate needs State_Selected to draw the item as
        // selected.
        opt.state &= ~QStyle::State_Selected;
        opt.rect.setRect(position, y, width, height);
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &painter, this);
        opt.state = itemState;
        opt.showDecorationSelected = showDecorationSelected;

        itemDelegateForIndex(index)->paint(&painter, opt, index);
    }

    if (rowHasFocus) {
        QStyleOptionFocusRect focus;
        // Calls the base class operator by name, because the two option types share only the
        // QStyleOption part, such as state, palette and rectangle.
        focus.QStyleOption::operator=(option);
        focus.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor =
            option.palette.color(group, selectionModel()->isSelected(index) ? QPalette::Highlight : QPalette::Window);
        const int x = option.showDecorationSelected ? 0 : m_header->sectionPosition(0);
        // The frame runs to the end of the header, not of the viewport, and moves with sideways
        // scrolling: with an offset of 50 and a length of 500 it starts at -50 and is 500 wide.
        focus.rect = QRect(x - m_header->offset(), y, m_header->length() - x, height);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter);
    }
}
