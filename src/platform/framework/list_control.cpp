/*
 * Keeps the list's items in a vector and shows them through one Qt model in two stacked views, one
 * for the report and one for the icon and list arrangements, which share a selection. Appended
 * items are held back and handed to the model in one batch from the event loop; calls that need
 * the views' rows publish the rest first. An item's text is either stored here or asked from the
 * owner's callback whenever it is needed. Mouse and key events of the views pass through an event
 * filter, which turns them into the owner's click and return callbacks.
 */
#include "platform/framework/list_control.h"

#include "platform/framework/focus_frame.h"
#include "platform/framework/report_list_view.h"
#include "platform/framework/resources.h"

#include <QAbstractListModel>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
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
    // Starts an empty list of a fixed image size; Add then scales pictures of another size to it.
    // A refused size leaves the list as it was.
    if (cx <= 0 || cy <= 0) return FALSE;
    m_size = QSize(cx, cy);
    m_images.clear();
    return TRUE;
}

BOOL CImageList::Create(const QImage& strip, int cx, int /*grow*/, COLORREF mask) {
    if (strip.isNull() || cx <= 0 || strip.width() < cx) return FALSE;
    // The colour key below reads and writes whole 32-bit pixels, which holds only in this format.
    QImage keyed = strip.convertToFormat(QImage::Format_ARGB32);
    // Pixels of the mask colour become fully transparent. The comparison leaves out the alpha
    // byte, so only red, green and blue have to match.
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((row[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) row[x] = 0;
    }
    m_size = QSize(cx, keyed.height());
    m_images.clear();
    // Only whole images are cut from the strip: 70 pixels with a `cx` of 16 give images at 0, 16,
    // 32 and 48, and the last 6 pixels are dropped.
    for (int x = 0; x + cx <= keyed.width(); x += cx) m_images.push_back(QPixmap::fromImage(keyed.copy(x, 0, cx, m_size.height())));
    return TRUE;
}

int CImageList::Add(const QPixmap& image) {
    if (image.isNull()) return -1;
    // In a list without a size yet, the first picture sets the size for those that follow.
    if (m_size.isEmpty()) m_size = image.size();
    m_images.push_back(image.size() == m_size ? image : image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return GetImageCount() - 1;
}

QPixmap CImageList::GetImage(int index) const {
    if (index < 0 || index >= GetImageCount()) return {};
    return m_images[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// The item model both views show. It publishes `published` rows of the control's items; items
// appended since are handed over in one batch.

class ListItemModel : public QAbstractListModel {
public:
    explicit ListItemModel(CListCtrl* owner) : QAbstractListModel(owner), m_owner(owner) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : published; }

    QVariant data(const QModelIndex& index, int role) const override {
        // `published` can be less than the number of items but not more while the views read, so a
        // row that passes here is also a good index into m_items.
        if (!index.isValid() || index.row() >= published) return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_owner->DisplayText(index.row());
        case Qt::DecorationRole:
            return Icon(m_owner->m_items[static_cast<std::size_t>(index.row())].image);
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
        // A negative index means no picture. One past the end of the image lists gives an empty
        // icon, so the item still shows its text.
        if (image < 0) return {};
        if (iconsStale) RebuildIcons();
        return image < static_cast<int>(icons.size()) ? icons[static_cast<std::size_t>(image)] : QIcon();
    }

    void RebuildIcons() const {
        icons.clear();
        // The longer list decides the count: with 3 small and 5 large images there are 5 icons,
        // the last two holding only the large picture.
        int count = std::max(m_owner->m_smallImages ? m_owner->m_smallImages->GetImageCount() : 0,
                             m_owner->m_largeImages ? m_owner->m_largeImages->GetImageCount() : 0);
        for (int i = 0; i < count; ++i) {
            QIcon icon;
            if (m_owner->m_smallImages && i < m_owner->m_smallImages->GetImageCount())
                AddPixelArt(icon, m_owner->m_smallImages->GetImage(i));
            if (m_owner->m_largeImages && i < m_owner->m_largeImages->GetImageCount())
                AddPixelArt(icon, m_owner->m_largeImages->GetImage(i));
            icons.push_back(icon);
        }
        // Cleared last; SetImageList sets it again, and the next icon asked for then builds the
        // whole set anew.
        iconsStale = false;
    }

    // The control drives the model's change notifications.
    void BeginInsert(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void EndInsert() { endInsertRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // Must be sent while the items are still in their old order, because the selection notes its
    // rows as persistent indexes on this signal.
    void BeginLayoutChange() { emit layoutAboutToBeChanged(); }
    // Moves the persistent indexes, and with them the selection and the current item, to where
    // their items went. With newRowOfOldRow {2, 0, 1}, an index on row 0 moves to row 2. The
    // vector needs an entry for each published row.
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

    // The number of rows the views know of. It changes only between a begin and an end
    // notification, as Qt requires of a row count.
    int published = 0;
    QString heading;
    int format = LVCFMT_LEFT;
    // Mutable, like the icons themselves, because they are built on demand inside the const
    // data().
    mutable bool iconsStale = true;

private:
    CListCtrl* m_owner;
    mutable std::vector<QIcon> icons;
};

// ---------------------------------------------------------------------------------------------
// List control

CListCtrl::CListCtrl(QWidget* parent) : QWidget(parent) {
    m_model = new ListItemModel(this);
    m_stack = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_report = new ReportListView(m_stack);
    m_report->setModel(m_model);
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_report->setIconSize(QSize(16, 16));
    m_report->setTextElideMode(Qt::ElideRight);
    m_report->header()->setStretchLastSection(false);
    m_report->header()->setSectionsClickable(true);
    m_report->header()->setSectionsMovable(false);
    m_report->header()->setSortIndicatorShown(false);
    connect(m_report->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_columnClick) m_columnClick(column);
    });

    m_itemsView = new QListView(m_stack);
    m_itemsView->setModel(m_model);
    // One selection for both views.
    QItemSelectionModel* own = m_itemsView->selectionModel();
    m_itemsView->setSelectionModel(m_report->selectionModel());
    // Setting another selection model does not delete the one the view made for itself, so it is
    // deleted here.
    delete own;
    m_itemsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_itemsView->setUniformItemSizes(true);
    m_itemsView->setLayoutMode(QListView::Batched);
    // Lays out up to 4096 items at a time and lets events through between the batches, so a long
    // list does not hold up the window.
    m_itemsView->setBatchSize(4096);
    m_itemsView->setMovement(QListView::Static);
    m_itemsView->setResizeMode(QListView::Adjust);
    m_itemsView->setTextElideMode(Qt::ElideRight);
    new FocusFrame(m_report);
    new FocusFrame(m_itemsView);

    m_stack->addWidget(m_report);
    m_stack->addWidget(m_itemsView);
    // Mouse events arrive at the viewports and keys at the views themselves, so the filter has to
    // sit on both.
    m_report->viewport()->installEventFilter(this);
    m_itemsView->viewport()->installEventFilter(this);
    m_report->installEventFilter(this);
    m_itemsView->installEventFilter(this);
    // Comes last, since it needs the model, both views and the stack.
    ApplyStyle();
}

CListCtrl::~CListCtrl() {
    // The views go before the items they show, and tell this control nothing while they go.
    m_report->viewport()->removeEventFilter(this);
    m_itemsView->viewport()->removeEventFilter(this);
    m_report->removeEventFilter(this);
    m_itemsView->removeEventFilter(this);
    // Takes both views with it, as they are its children. Left to the QWidget destructor, they
    // would outlive the items and texts, which are members of this class and go earlier.
    delete m_stack;
    m_stack = nullptr;
    m_report = nullptr;
    m_itemsView = nullptr;
    delete m_model;
    m_model = nullptr;
}

BOOL CListCtrl::ModifyStyle(DWORD remove, DWORD add) {
    // `remove` is applied before `add`, so a bit named in both ends up set. Removing LVS_TYPEMASK
    // while adding LVS_REPORT thus switches the arrangement and keeps the other bits.
    DWORD style = (m_style & ~remove) | add;
    if (style == m_style) return FALSE;
    m_style = style;
    ApplyStyle();
    return TRUE;
}

// Brings the views in line with m_style. The icon, small icon and list arrangements are all the
// same view with other settings, so each setting that differs between them is written on every
// change.
void CListCtrl::ApplyStyle() {
    PublishPendingItems();
    DWORD arrangement = m_style & LVS_TYPEMASK;
    QAbstractItemView* shown = nullptr;
    if (arrangement == LVS_REPORT) {
        m_report->setHeaderHidden((m_style & LVS_NOCOLUMNHEADER) != 0);
        shown = m_report;
    } else {
        // Room for the taller of the text and the 16-pixel image, plus 4: a font 14 pixels high
        // gives 20, one of 22 gives 26.
        const int rowHeight = std::max(fontMetrics().height(), 16) + 4;
        if (arrangement == LVS_ICON) {
            m_itemsView->setViewMode(QListView::IconMode);
            // Keeps the items on the grid; the icon mode's own default would let the user drag
            // them about.
            m_itemsView->setMovement(QListView::Static);
            m_itemsView->setFlow(QListView::LeftToRight);
            m_itemsView->setIconSize(QSize(32, 32));
            m_itemsView->setWordWrap(true);
            m_itemsView->setGridSize(QSize(kIconCellWidth, kIconCellHeight));
        } else {
            m_itemsView->setViewMode(QListView::ListMode);
            m_itemsView->setMovement(QListView::Static);
            // The list arrangement runs down in columns; small icons runs across in rows.
            m_itemsView->setFlow(arrangement == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
            m_itemsView->setIconSize(QSize(16, 16));
            m_itemsView->setWordWrap(false);
            m_itemsView->setGridSize(QSize(kListItemWidth, rowHeight));
        }
        m_itemsView->setWrapping(true);
        m_itemsView->setResizeMode(QListView::Adjust);
        shown = m_itemsView;
    }
    if (m_stack->currentWidget() != shown) {
        m_stack->setCurrentWidget(shown);
        setFocusProxy(shown);
    }
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
    // There is a single column, number 0; any other is refused with -1.
    if (column != 0) return -1;
    m_model->heading = QString::fromUtf8(heading ? heading : "");
    m_model->format = format;
    m_model->HeaderChanged();
    // A negative width leaves the column as wide as it is.
    if (width >= 0) m_report->header()->resizeSection(0, width);
    return 0;
}

// Keeps only the pointer and returns the one it replaces. Nothing here deletes an image list, so
// the caller must keep it alive while it is set. An unknown type returns null, as does a first
// list.
CImageList* CListCtrl::SetImageList(CImageList* list, int imageListType) {
    CImageList* previous = nullptr;
    if (imageListType == LVSIL_SMALL) {
        previous = m_smallImages;
        m_smallImages = list;
    } else if (imageListType == LVSIL_NORMAL) {
        previous = m_largeImages;
        m_largeImages = list;
    } else {
        return nullptr;
    }
    m_model->iconsStale = true;
    // Makes the views fetch the icons again. The range ends at the last published row, because an
    // index past it would be invalid; rows published later ask for their icon anyway.
    if (m_model->published > 0) emit m_model->dataChanged(m_model->index(0), m_model->index(m_model->published - 1));
    return previous;
}

int CListCtrl::InsertItem(int position, const char* text, int image, LPARAM data) {
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = position;
    // The field is not const, but the text is only read: the other overload copies it, or
    // recognises LPSTR_TEXTCALLBACK by its pointer value.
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
    // Stored text is copied to m_texts and the item keeps its index there. Callback text gets no
    // entry, which is how GetItemText knows to ask the owner. Without LVIF_TEXT the item gets an
    // empty text of its own, so the owner is not asked. The indexes stay good because texts are
    // only appended until DeleteAllItems drops items and texts together.
    if ((description->mask & LVIF_TEXT) && description->pszText != LPSTR_TEXTCALLBACK) {
        m_texts.emplace_back(description->pszText ? description->pszText : "");
        item.ownText = static_cast<int>(m_texts.size()) - 1;
    } else if (!(description->mask & LVIF_TEXT)) {
        m_texts.emplace_back();
        item.ownText = static_cast<int>(m_texts.size()) - 1;
    }
    const int count = GetItemCount();
    // Out-of-range positions are moved to the nearest end: among 5 items, 99 becomes 5 and
    // appends, while -3 becomes 0.
    const int position = std::clamp(description->iItem, 0, count);
    if (position == count) {
        m_items.push_back(item);
        SchedulePublish();
    } else {
        // The model must know all earlier rows before one goes in between. With 10 items and 4
        // published, an insertion at row 7 would name a place the views do not have.
        PublishPendingItems();
        m_model->BeginInsert(position, position);
        m_items.insert(m_items.begin() + position, item);
        m_model->published = GetItemCount();
        m_model->EndInsert();
    }
    return position;
}

// One queued call serves all items appended before the event loop runs again, so 1000 of them
// reach the views as one insertion of 1000 rows.
void CListCtrl::SchedulePublish() {
    if (m_publishScheduled) return;
    m_publishScheduled = true;
    // With this control as its context, the queued call is dropped if the control is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this] { PublishPendingItems(); }, Qt::QueuedConnection);
}

// Const because the query methods call it before they read the views. It can run ahead of the
// queued call, which then finds nothing left to publish and returns early.
void CListCtrl::PublishPendingItems() const {
    auto* self = const_cast<CListCtrl*>(this);
    self->m_publishScheduled = false;
    const int count = GetItemCount();
    if (m_model->published >= count) return;
    m_model->BeginInsert(m_model->published, count - 1);
    // Set between the two notifications; the items themselves have been in m_items since they were
    // inserted.
    m_model->published = count;
    m_model->EndInsert();
}

// Clears the selection and the current item too, through the model reset. A publish still queued
// does no harm: it compares 0 with 0, or publishes what was added since.
BOOL CListCtrl::DeleteAllItems() {
    m_model->BeginReset();
    m_items.clear();
    m_texts.clear();
    m_model->published = 0;
    m_model->EndReset();
    // The empty list is back at its top-left corner, so the items listed next start there
    // and not where the old ones were scrolled to.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_itemsView)}) {
        view->verticalScrollBar()->setValue(0);
        view->horizontalScrollBar()->setValue(0);
    }
    return TRUE;
}

// The bytes are decoded as a file name in the system's encoding, unlike the column heading, which
// is UTF-8. Texts longer than kItemTextMax - 1 bytes are cut.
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

// Returns the number of bytes without the terminator. A buffer with room for at least one byte
// comes back terminated, and empty for a bad item, a subitem other than 0 or a missing callback.
int CListCtrl::GetItemText(int item, int subItem, char* buffer, int length) const {
    if (!buffer || length <= 0) return 0;
    buffer[0] = '\0';
    if (item < 0 || item >= GetItemCount() || subItem != 0) return 0;
    const Item& entry = m_items[static_cast<std::size_t>(item)];
    if (entry.ownText >= 0) {
        const std::string& text = m_texts[static_cast<std::size_t>(entry.ownText)];
        // One byte is kept for the terminator: "documents" with a length of 8 gives the 7 bytes
        // "documen".
        std::size_t copied = std::min(text.size(), static_cast<std::size_t>(length - 1));
        std::copy_n(text.data(), copied, buffer);
        buffer[copied] = '\0';
        return static_cast<int>(copied);
    }
    if (!m_dispInfo) return 0;
    NMLVDISPINFO info;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    // The buffer already holds an empty string, so a handler that does nothing yields an empty
    // text.
    info.item.pszText = buffer;
    info.item.cchTextMax = length;
    info.item.iImage = entry.image;
    info.item.lParam = entry.data;
    m_dispInfo(&info);
    // The handler may point pszText at a text of its own instead of filling the buffer.
    if (info.item.pszText != buffer && info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK) {
        std::size_t copied = std::min(std::strlen(info.item.pszText), static_cast<std::size_t>(length - 1));
        std::copy_n(info.item.pszText, copied, buffer);
        buffer[copied] = '\0';
    }
    // A handler may fill the buffer to the brim without a terminator; this bounds the strlen that
    // follows.
    buffer[length - 1] = '\0';
    return static_cast<int>(std::strlen(buffer));
}

LPARAM CListCtrl::GetItemData(int item) const {
    // A bad index gives 0, which an item's own data can be as well, so callers that must tell them
    // apart check the index.
    if (item < 0 || item >= GetItemCount()) return 0;
    return m_items[static_cast<std::size_t>(item)].data;
}

int CListCtrl::GetItemImage(int item) const {
    if (item < 0 || item >= GetItemCount()) return -1;
    return m_items[static_cast<std::size_t>(item)].image;
}

// The comparison sees only the items' data values, not their rows or texts. Everything is
// published first, so that the rows in the views and the places in m_items are the same numbers.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM sortParam) {
    if (!compare) return FALSE;
    PublishPendingItems();
    std::vector<int> order(m_items.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers rather than items, which records where each item came from. Items that
    // compare equal keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(m_items[static_cast<std::size_t>(a)].data, m_items[static_cast<std::size_t>(b)].data, sortParam) < 0;
    });
    m_model->BeginLayoutChange();
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    std::vector<int> newRowOfOldRow(m_items.size());
    // For data {30, 10, 20}, `order` is {1, 2, 0} and newRowOfOldRow becomes {2, 0, 1}. Texts need
    // no move, since each item carries its index into m_texts.
    for (std::size_t row = 0; row < order.size(); ++row) {
        sorted.push_back(m_items[static_cast<std::size_t>(order[row])]);
        newRowOfOldRow[static_cast<std::size_t>(order[row])] = static_cast<int>(row);
    }
    m_items.swap(sorted);
    m_model->EndLayoutChange(newRowOfOldRow);
    return TRUE;
}

// Goes by the style rather than the stack's current page; ApplyStyle keeps the two in step.
QAbstractItemView* CListCtrl::ActiveView() const {
    return (m_style & LVS_TYPEMASK) == LVS_REPORT ? static_cast<QAbstractItemView*>(m_report) : m_itemsView;
}

// `point` is in this control's coordinates. Anything outside the viewport, such as the header or a
// scroll bar, gives -1, as does empty space between or below the items.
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
    QRect rect = view->visualRect(m_model->index(item));
    if (rect.isEmpty()) return {};
    // Back from viewport to control coordinates, the reverse of the mapping in HitTest.
    return QRect(view->viewport()->mapTo(this, rect.topLeft()), rect.size());
}

int CListCtrl::GetSelectedItem() const {
    PublishPendingItems();
    // The shared selection model answers for both views, whichever is shown.
    QModelIndexList selected = m_report->selectionModel()->selectedRows();
    if (selected.isEmpty()) return -1;
    int first = selected.front().row();
    // The rows come in no promised order, so the topmost is looked for: with rows 7, 3 and 5
    // selected the result is 3.
    for (const QModelIndex& index : selected) first = std::min(first, index.row());
    return first;
}

BOOL CListCtrl::SetSelectedItem(int item) {
    PublishPendingItems();
    QItemSelectionModel* selection = m_report->selectionModel();
    // A negative item clears the selection but leaves the current item in place. An item past the
    // end returns FALSE and changes nothing.
    if (item < 0) {
        selection->clearSelection();
        return TRUE;
    }
    if (item >= GetItemCount()) return FALSE;
    selection->setCurrentIndex(m_model->index(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int item) {
    PublishPendingItems();
    if (item < 0 || item >= GetItemCount()) return FALSE;
    ActiveView()->scrollTo(m_model->index(item));
    return TRUE;
}

// Returns true when the key was dealt with here. Among 10 items with the current one on row 0,
// Home is handled here and End is left to the view; with no current item both are handled here. An
// empty list leaves them to the view.
bool CListCtrl::SelectEndItem(QAbstractItemView* view, bool first) {
    PublishPendingItems();
    const int count = GetItemCount();
    if (count == 0) return false;
    const QModelIndex target = m_model->index(first ? 0 : count - 1);
    QItemSelectionModel* selection = view->selectionModel();
    // The views select an item only when a key moves the focus frame: they leave the frame on
    // the first item, unselected, when they take the focus from the keyboard, and with no item
    // in the frame they take End to the first item. Those moves they would get wrong are made
    // here; the others are theirs, which keeps their anchor for Shift+arrow.
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && current.row() != target.row()) return false;
    selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(target);
    return true;
}

bool CListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_report || watched == m_itemsView) {
        // The views themselves: Enter is told to the owner and goes no further; the other keys
        // move the selection as the views do.
        if (event->type() == QEvent::KeyPress) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_return) {
                m_return();
                return true;
            }
            // Home and End on the number pad count like the others. With Shift, Ctrl or another
            // modifier they go to the view, which extends the selection or moves without
            // selecting.
            if ((key == Qt::Key_Home || key == Qt::Key_End) && !(keyEvent->modifiers() & ~Qt::KeypadModifier) &&
                SelectEndItem(static_cast<QAbstractItemView*>(watched), key == Qt::Key_Home))
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The second click of a double click is not another click.
        m_releaseEndsDoubleClick = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* viewport = static_cast<QWidget*>(watched);
        const QPoint point = mouse->position().toPoint();
        // A double click arrives as press, release, double click, release. The first release
        // reports the click and the second is swallowed by this flag, so the owner hears of one
        // click.
        const bool secondOfDouble = m_releaseEndsDoubleClick;
        // Cleared on every release, whatever the button, so a later click is not swallowed as
        // well.
        m_releaseEndsDoubleClick = false;
        // A press dragged out of the items' area and released elsewhere is no click.
        if (mouse->button() == Qt::LeftButton && m_click && !secondOfDouble && viewport->rect().contains(point))
            m_click(viewport->mapTo(this, point));
    }
    // The base class filters nothing, so the view still handles the event after the callback.
    return QWidget::eventFilter(watched, event);
}
