#include "platform/framework/report_list_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelection>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <utility>

#include "platform/framework/report_list_view.h"

namespace {

// One row of the list. It knows its view and row number only: the list below keeps the row
// numbers right as rows come and go, and drops the item when its row goes.
class RowItem : public QAccessibleInterface {
public:
    RowItem(ReportListView* view, int row) : m_view(view), m_row(row) {}

    int Row() const { return m_row; }
    void SetRow(int row) { m_row = row; }

    bool isValid() const override { return Index().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        const QModelIndex index = Index();
        if (!index.isValid()) return {};
        if (kind == QAccessible::Name) return index.data(Qt::DisplayRole).toString();
        if (kind == QAccessible::Description) return index.data(Qt::ToolTipRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const QModelIndex index = Index();
        if (!index.isValid()) return {};
        const QRect shown = m_view->visualRect(index);
        return shown.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        const QModelIndex index = Index();
        if (!index.isValid()) {
            state.invalid = true;
            return state;
        }
        const Qt::ItemFlags flags = index.flags();
        state.disabled = !(flags & Qt::ItemIsEnabled);
        state.focusable = true;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        if ((flags & Qt::ItemIsSelectable) && m_view->selectionMode() != QAbstractItemView::NoSelection) {
            state.selectable = true;
            state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
        }
        state.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(index));
        return state;
    }

private:
    QModelIndex Index() const {
        if (!m_view || !m_view->model() || m_row < 0) return {};
        return m_view->model()->index(m_row, 0, m_view->rootIndex());
    }

    QPointer<ReportListView> m_view;
    int m_row;
};

// The view itself: a list (the rows have no levels or columns for a tree or table to speak of)
// whose children are exactly its rows, so that "item 3 of 120" counts files.
class ListInterface : public QAccessibleWidget {
public:
    explicit ListInterface(ReportListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~ListInterface() override { ForgetRows(); }

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        // Unnamed, the list goes by its heading when that is shown.
        if (kind == QAccessible::Name && text.isEmpty() && !View()->isHeaderHidden() && View()->model())
            text = View()->model()->headerData(0, Qt::Horizontal).toString();
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractItemView::SelectionMode mode = View()->selectionMode();
        state.multiSelectable = mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
        state.extSelectable = mode == QAbstractItemView::ExtendedSelection;
        return state;
    }

    int childCount() const override { return RowCount(); }

    QAccessibleInterface* child(int index) const override {
        Watch();
        if (index < 0 || index >= RowCount()) return nullptr;
        if (const QAccessible::Id id = m_rows.value(index))
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(id)) return known;
        // The cache owns the item from here; it is deleted through its id.
        auto* item = new RowItem(View(), index);
        m_rows.insert(index, QAccessible::uniqueId(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* item = dynamic_cast<const RowItem*>(child);
        if (!item || !item->isValid() || m_rows.value(item->Row()) != QAccessible::uniqueId(const_cast<RowItem*>(item)))
            return -1;
        return item->Row();
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        ReportListView* view = View();
        const QPoint point = view->viewport()->mapFromGlobal(QPoint(x, y));
        if (!view->viewport()->rect().contains(point)) return nullptr;  // the header, a scroll bar
        const QModelIndex index = view->indexAt(point);
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = View()->currentIndex();
        if (View()->hasFocus() && current.isValid()) return child(current.row());
        return QAccessibleWidget::focusChild();
    }

private:
    ReportListView* View() const { return static_cast<ReportListView*>(widget()); }
    int RowCount() const {
        const QAbstractItemModel* model = View()->model();
        return model ? model->rowCount(View()->rootIndex()) : 0;
    }

    // Follows the view's model: rows inserted or removed renumber or drop the items made so
    // far; a reset, a sort or a move drops them all.
    void Watch() const {
        if (m_watched == View()->model() && m_watcher) return;
        ForgetRows();
        m_watcher = std::make_unique<QObject>();
        m_watched = View()->model();
        if (!m_watched) return;
        QObject* context = m_watcher.get();
        auto forget = [this] { ForgetRows(); };
        QObject::connect(m_watched, &QAbstractItemModel::modelReset, context, forget);
        QObject::connect(m_watched, &QAbstractItemModel::layoutChanged, context, forget);
        QObject::connect(m_watched, &QAbstractItemModel::rowsMoved, context, forget);
        QObject::connect(m_watched, &QAbstractItemModel::rowsInserted, context,
                         [this](const QModelIndex& parent, int first, int last) {
                             if (parent == View()->rootIndex()) Renumber(first, last - first + 1);
                         });
        QObject::connect(m_watched, &QAbstractItemModel::rowsRemoved, context,
                         [this](const QModelIndex& parent, int first, int last) {
                             if (parent != View()->rootIndex()) return;
                             for (int row = first; row <= last; ++row)
                                 if (const QAccessible::Id id = m_rows.take(row)) QAccessible::deleteAccessibleInterface(id);
                             Renumber(last + 1, -(last - first + 1));
                         });
    }

    // Rows from `first` on move by `by`.
    void Renumber(int first, int by) const {
        QHash<int, QAccessible::Id> moved;
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            auto* item = static_cast<RowItem*>(QAccessible::accessibleInterface(it.value()));
            if (!item) continue;  // deleted by someone else
            const int row = it.key() >= first ? it.key() + by : it.key();
            item->SetRow(row);
            moved.insert(row, it.value());
        }
        m_rows.swap(moved);
    }

    void ForgetRows() const {
        const QHash<int, QAccessible::Id> rows = std::exchange(m_rows, {});
        for (const QAccessible::Id id : rows) QAccessible::deleteAccessibleInterface(id);
    }

    mutable QHash<int, QAccessible::Id> m_rows;  // the items made so far, by row
    mutable QPointer<QAbstractItemModel> m_watched;
    mutable std::unique_ptr<QObject> m_watcher;  // owns the connections to the model
};

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("ReportListView") && object && object->isWidgetType())
        return new ListInterface(static_cast<ReportListView*>(object));
    return nullptr;
}

// Who hears the announcements: the platform's bridge to assistive technology when it is active,
// or a listener set in its place (Qt passes events on only while a bridge is active).
ReportListListener g_listener = nullptr;

bool Listening() { return g_listener || QAccessible::isActive(); }

void Deliver(QAccessibleEvent* event) {
    if (g_listener)
        g_listener(event);
    else
        QAccessible::updateAccessibility(event);
}

void Announce(ReportListView* view, QAccessible::Event type, int row) {
    QAccessibleEvent event(view, type);
    event.setChild(row);
    Deliver(&event);
}

int RowsIn(const QItemSelection& selection) {
    int rows = 0;
    for (const QItemSelectionRange& range : selection) rows += range.height();
    return rows;
}

}  // namespace

void InstallReportListAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(MakeInterface);
        return true;
    }();
    (void)installed;
}

ReportListListener SetReportListListener(ReportListListener listener) { return std::exchange(g_listener, listener); }

void AnnounceReportListCurrent(ReportListView* view, const QModelIndex& current) {
    if (!Listening() || !current.isValid() || !view->hasFocus()) return;
    Announce(view, QAccessible::Focus, current.row());
}

void AnnounceReportListSelection(ReportListView* view, const QItemSelection& selected, const QItemSelection& deselected) {
    if (!Listening()) return;
    // Item by item for a click or a few rows; one "look again" for Select All or a long
    // Shift range, which would otherwise mean an event per file.
    constexpr int kRowsAnnouncedOneByOne = 32;
    if (RowsIn(selected) + RowsIn(deselected) > kRowsAnnouncedOneByOne) {
        QAccessibleEvent event(view, QAccessible::SelectionWithin);
        Deliver(&event);
        return;
    }
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row) Announce(view, QAccessible::SelectionRemove, row);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row) Announce(view, QAccessible::SelectionAdd, row);
}
