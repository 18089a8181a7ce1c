#include "platform/framework/list_control.h"

#include "platform/framework/focus_frame.h"
#include "platform/framework/resources.h"

#include <QAbstractListModel>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Width of an item in the list arrangement: all items share it, as its columns do; longer
// names are shortened with an ellipsis.
constexpr int kListItemWidth = 180;
// Cell of an item in the icon arrangement: the large image above up to two lines of text.
constexpr int kIconCellWidth = 84;
constexpr int kIconCellHeight = 72;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Image list

BOOL CImageList::Create(int cx, int cy, int /*grow*/) {
    if (cx <= 0 || cy <= 0) return FALSE;
    size_ = QSize(cx, cy);
    images_.clear();
    return TRUE;
}

BOOL CImageList::Create(const QImage& strip, int cx, int /*grow*/, COLORREF mask) {
    if (strip.isNull() || cx <= 0 || strip.width() < cx) return FALSE;
    QImage keyed = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((row[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) row[x] = 0;
    }
    size_ = QSize(cx, keyed.height());
    images_.clear();
    for (int x = 0; x + cx <= keyed.width(); x += cx) images_.push_back(QPixmap::fromImage(keyed.copy(x, 0, cx, size_.height())));
    return TRUE;
}

int CImageList::Add(const QPixmap& image) {
    if (image.isNull()) return -1;
    if (size_.isEmpty()) size_ = image.size();
    images_.push_back(image.size() == size_ ? image : image.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return GetImageCount() - 1;
}

QPixmap CImageList::GetImage(int index) const {
    if (index < 0 || index >= GetImageCount()) return {};
    return images_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// The item model both views show. It publishes `published` rows of the control's items; items
// appended since are handed over in one batch.

class ListItemModel : public QAbstractListModel {
public:
    explicit ListItemModel(CListCtrl* owner) : QAbstractListModel(owner), owner_(owner) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : published; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= published) return {};
        switch (role) {
        case Qt::DisplayRole:
            return owner_->DisplayText(index.row());
        case Qt::DecorationRole:
            return Icon(owner_->items_[static_cast<std::size_t>(index.row())].image);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section != 0 || orientation != Qt::Horizontal) return {};
        if (role == Qt::DisplayRole) return heading;
        if (role == Qt::TextAlignmentRole) {
            Qt::Alignment horizontal = format == LVCFMT_RIGHT    ? Qt::AlignRight
                                       : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
            return QVariant::fromValue(horizontal | Qt::AlignVCenter);
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    // One icon per image index, holding the small and the large picture; the view picks by size.
    QIcon Icon(int image) const {
        if (image < 0) return {};
        if (iconsStale) RebuildIcons();
        return image < static_cast<int>(icons.size()) ? icons[static_cast<std::size_t>(image)] : QIcon();
    }

    void RebuildIcons() const {
        icons.clear();
        int count = std::max(owner_->smallImages_ ? owner_->smallImages_->GetImageCount() : 0,
                             owner_->largeImages_ ? owner_->largeImages_->GetImageCount() : 0);
        for (int i = 0; i < count; ++i) {
            QIcon icon;
            if (owner_->smallImages_ && i < owner_->smallImages_->GetImageCount())
                AddPixelArt(icon, owner_->smallImages_->GetImage(i));
            if (owner_->largeImages_ && i < owner_->largeImages_->GetImageCount())
                AddPixelArt(icon, owner_->largeImages_->GetImage(i));
            icons.push_back(icon);
        }
        iconsStale = false;
    }

    // The control drives the model's change notifications.
    void BeginInsert(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void EndInsert() { endInsertRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginLayoutChange() { emit layoutAboutToBeChanged(); }
    void EndLayoutChange(const std::vector<int>& newRowOfOldRow) {
        QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to.append(index.isValid() ? createIndex(newRowOfOldRow[static_cast<std::size_t>(index.row())], 0) : index);
        changePersistentIndexList(from, to);
        emit layoutChanged();
    }
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, 0); }

    int published = 0;
    QString heading;
    int format = LVCFMT_LEFT;
    mutable bool iconsStale = true;

private:
    CListCtrl* owner_;
    mutable std::vector<QIcon> icons;
};

// ---------------------------------------------------------------------------------------------
// List control

CListCtrl::CListCtrl(QWidget* parent) : QWidget(parent) {
    model_ = new ListItemModel(this);
    stack_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    report_ = new QTreeView(stack_);
    report_->setModel(model_);
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setAllColumnsShowFocus(true);
    report_->setSortingEnabled(false);
    report_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    report_->setIconSize(QSize(16, 16));
    report_->setTextElideMode(Qt::ElideRight);
    report_->header()->setStretchLastSection(false);
    report_->header()->setSectionsClickable(true);
    report_->header()->setSectionsMovable(false);
    report_->header()->setSortIndicatorShown(false);
    connect(report_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (columnClick_) columnClick_(column);
    });

    items_view_ = new QListView(stack_);
    items_view_->setModel(model_);
    // One selection for both views.
    QItemSelectionModel* own = items_view_->selectionModel();
    items_view_->setSelectionModel(report_->selectionModel());
    delete own;
    items_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    items_view_->setUniformItemSizes(true);
    items_view_->setLayoutMode(QListView::Batched);
    items_view_->setBatchSize(4096);
    items_view_->setMovement(QListView::Static);
    items_view_->setResizeMode(QListView::Adjust);
    items_view_->setTextElideMode(Qt::ElideRight);
    new FocusFrame(report_);
    new FocusFrame(items_view_);

    stack_->addWidget(report_);
    stack_->addWidget(items_view_);
    report_->viewport()->installEventFilter(this);
    items_view_->viewport()->installEventFilter(this);
    report_->installEventFilter(this);
    items_view_->installEventFilter(this);
    ApplyStyle();
}

CListCtrl::~CListCtrl() {
    // The views go before the items they show, and tell this control nothing while they go.
    report_->viewport()->removeEventFilter(this);
    items_view_->viewport()->removeEventFilter(this);
    report_->removeEventFilter(this);
    items_view_->removeEventFilter(this);
    delete stack_;
    stack_ = nullptr;
    report_ = nullptr;
    items_view_ = nullptr;
    delete model_;
    model_ = nullptr;
}

BOOL CListCtrl::ModifyStyle(DWORD remove, DWORD add) {
    DWORD style = (style_ & ~remove) | add;
    if (style == style_) return FALSE;
    style_ = style;
    ApplyStyle();
    return TRUE;
}

void CListCtrl::ApplyStyle() {
    PublishPendingItems();
    DWORD arrangement = style_ & LVS_TYPEMASK;
    QAbstractItemView* shown = nullptr;
    if (arrangement == LVS_REPORT) {
        report_->setHeaderHidden((style_ & LVS_NOCOLUMNHEADER) != 0);
        shown = report_;
    } else {
        const int rowHeight = std::max(fontMetrics().height(), 16) + 4;
        if (arrangement == LVS_ICON) {
            items_view_->setViewMode(QListView::IconMode);
            items_view_->setMovement(QListView::Static);
            items_view_->setFlow(QListView::LeftToRight);
            items_view_->setIconSize(QSize(32, 32));
            items_view_->setWordWrap(true);
            items_view_->setGridSize(QSize(kIconCellWidth, kIconCellHeight));
        } else {
            items_view_->setViewMode(QListView::ListMode);
            items_view_->setMovement(QListView::Static);
            // The list arrangement runs down in columns; small icons runs across in rows.
            items_view_->setFlow(arrangement == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
            items_view_->setIconSize(QSize(16, 16));
            items_view_->setWordWrap(false);
            items_view_->setGridSize(QSize(kListItemWidth, rowHeight));
        }
        items_view_->setWrapping(true);
        items_view_->setResizeMode(QListView::Adjust);
        shown = items_view_;
    }
    if (stack_->currentWidget() != shown) {
        stack_->setCurrentWidget(shown);
        setFocusProxy(shown);
    }
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
    if (column != 0) return -1;
    model_->heading = QString::fromUtf8(heading ? heading : "");
    model_->format = format;
    model_->HeaderChanged();
    if (width >= 0) report_->header()->resizeSection(0, width);
    return 0;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int imageListType) {
    CImageList* previous = nullptr;
    if (imageListType == LVSIL_SMALL) {
        previous = smallImages_;
        smallImages_ = list;
    } else if (imageListType == LVSIL_NORMAL) {
        previous = largeImages_;
        largeImages_ = list;
    } else {
        return nullptr;
    }
    model_->iconsStale = true;
    if (model_->published > 0) emit model_->dataChanged(model_->index(0), model_->index(model_->published - 1));
    return previous;
}

int CListCtrl::InsertItem(int position, const char* text, int image, LPARAM data) {
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = position;
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    item.lParam = data;
    return InsertItem(&item);
}

int CListCtrl::InsertItem(const LVITEM* description) {
    if (!description || description->iSubItem != 0) return -1;
    Item item{0, 0, -1};
    if (description->mask & LVIF_PARAM) item.data = description->lParam;
    if (description->mask & LVIF_IMAGE) item.image = description->iImage;
    if ((description->mask & LVIF_TEXT) && description->pszText != LPSTR_TEXTCALLBACK) {
        texts_.emplace_back(description->pszText ? description->pszText : "");
        item.ownText = static_cast<int>(texts_.size()) - 1;
    } else if (!(description->mask & LVIF_TEXT)) {
        texts_.emplace_back();
        item.ownText = static_cast<int>(texts_.size()) - 1;
    }
    const int count = GetItemCount();
    const int position = std::clamp(description->iItem, 0, count);
    if (position == count) {
        items_.push_back(item);
        SchedulePublish();
    } else {
        PublishPendingItems();
        model_->BeginInsert(position, position);
        items_.insert(items_.begin() + position, item);
        model_->published = GetItemCount();
        model_->EndInsert();
    }
    return position;
}

void CListCtrl::SchedulePublish() {
    if (publishScheduled_) return;
    publishScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { PublishPendingItems(); }, Qt::QueuedConnection);
}

void CListCtrl::PublishPendingItems() const {
    auto* self = const_cast<CListCtrl*>(this);
    self->publishScheduled_ = false;
    const int count = GetItemCount();
    if (model_->published >= count) return;
    model_->BeginInsert(model_->published, count - 1);
    model_->published = count;
    model_->EndInsert();
}

BOOL CListCtrl::DeleteAllItems() {
    model_->BeginReset();
    items_.clear();
    texts_.clear();
    model_->published = 0;
    model_->EndReset();
    return TRUE;
}

QString CListCtrl::DisplayText(int row) const {
    char buffer[kItemTextMax];
    GetItemText(row, 0, buffer, kItemTextMax);
    return QFile::decodeName(buffer);
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    char buffer[kItemTextMax];
    int length = GetItemText(item, subItem, buffer, kItemTextMax);
    return std::string(buffer, static_cast<std::size_t>(length));
}

int CListCtrl::GetItemText(int item, int subItem, char* buffer, int length) const {
    if (!buffer || length <= 0) return 0;
    buffer[0] = '\0';
    if (item < 0 || item >= GetItemCount() || subItem != 0) return 0;
    const Item& entry = items_[static_cast<std::size_t>(item)];
    if (entry.ownText >= 0) {
        const std::string& text = texts_[static_cast<std::size_t>(entry.ownText)];
        std::size_t copied = std::min(text.size(), static_cast<std::size_t>(length - 1));
        std::copy_n(text.data(), copied, buffer);
        buffer[copied] = '\0';
        return static_cast<int>(copied);
    }
    if (!dispInfo_) return 0;
    NMLVDISPINFO info;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = length;
    info.item.iImage = entry.image;
    info.item.lParam = entry.data;
    dispInfo_(&info);
    // The handler may point pszText at a text of its own instead of filling the buffer.
    if (info.item.pszText != buffer && info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK) {
        std::size_t copied = std::min(std::strlen(info.item.pszText), static_cast<std::size_t>(length - 1));
        std::copy_n(info.item.pszText, copied, buffer);
        buffer[copied] = '\0';
    }
    buffer[length - 1] = '\0';
    return static_cast<int>(std::strlen(buffer));
}

LPARAM CListCtrl::GetItemData(int item) const {
    if (item < 0 || item >= GetItemCount()) return 0;
    return items_[static_cast<std::size_t>(item)].data;
}

int CListCtrl::GetItemImage(int item) const {
    if (item < 0 || item >= GetItemCount()) return -1;
    return items_[static_cast<std::size_t>(item)].image;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM sortParam) {
    if (!compare) return FALSE;
    PublishPendingItems();
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(items_[static_cast<std::size_t>(a)].data, items_[static_cast<std::size_t>(b)].data, sortParam) < 0;
    });
    model_->BeginLayoutChange();
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    std::vector<int> newRowOfOldRow(items_.size());
    for (std::size_t row = 0; row < order.size(); ++row) {
        sorted.push_back(items_[static_cast<std::size_t>(order[row])]);
        newRowOfOldRow[static_cast<std::size_t>(order[row])] = static_cast<int>(row);
    }
    items_.swap(sorted);
    model_->EndLayoutChange(newRowOfOldRow);
    return TRUE;
}

QAbstractItemView* CListCtrl::ActiveView() const {
    return (style_ & LVS_TYPEMASK) == LVS_REPORT ? static_cast<QAbstractItemView*>(report_) : items_view_;
}

int CListCtrl::HitTest(QPoint point) const {
    PublishPendingItems();
    QAbstractItemView* view = ActiveView();
    QPoint inViewport = view->viewport()->mapFrom(this, point);
    if (!view->viewport()->rect().contains(inViewport)) return -1;
    QModelIndex index = view->indexAt(inViewport);
    return index.isValid() ? index.row() : -1;
}

QRect CListCtrl::GetItemRect(int item) const {
    PublishPendingItems();
    if (item < 0 || item >= GetItemCount()) return {};
    QAbstractItemView* view = ActiveView();
    QRect rect = view->visualRect(model_->index(item));
    if (rect.isEmpty()) return {};
    return QRect(view->viewport()->mapTo(this, rect.topLeft()), rect.size());
}

int CListCtrl::GetSelectedItem() const {
    PublishPendingItems();
    QModelIndexList selected = report_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return -1;
    int first = selected.front().row();
    for (const QModelIndex& index : selected) first = std::min(first, index.row());
    return first;
}

BOOL CListCtrl::SetSelectedItem(int item) {
    PublishPendingItems();
    QItemSelectionModel* selection = report_->selectionModel();
    if (item < 0) {
        selection->clearSelection();
        return TRUE;
    }
    if (item >= GetItemCount()) return FALSE;
    selection->setCurrentIndex(model_->index(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int item) {
    PublishPendingItems();
    if (item < 0 || item >= GetItemCount()) return FALSE;
    ActiveView()->scrollTo(model_->index(item));
    return TRUE;
}

bool CListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == report_ || watched == items_view_) {
        // The views themselves: Enter is told to the owner and goes no further; the other keys
        // move the selection as the views do.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && return_) {
                return_();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The second click of a double click is not another click.
        releaseEndsDoubleClick_ = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* viewport = static_cast<QWidget*>(watched);
        const QPoint point = mouse->position().toPoint();
        const bool secondOfDouble = releaseEndsDoubleClick_;
        releaseEndsDoubleClick_ = false;
        // A press dragged out of the items' area and released elsewhere is no click.
        if (mouse->button() == Qt::LeftButton && click_ && !secondOfDouble && viewport->rect().contains(point))
            click_(viewport->mapTo(this, point));
    }
    return QWidget::eventFilter(watched, event);
}
