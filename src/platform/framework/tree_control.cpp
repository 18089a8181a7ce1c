/*
 * Keeps a tree of its own linked nodes and shows it through a Qt model and view. A handle is the
 * node's address, so calls that take one check it against a set of live nodes before reading it.
 * Structural changes are made between the model's begin and end calls. View signals lead back into
 * the control, which updates its selection and calls the owner's handlers; these may delete items,
 * so handles are checked again afterwards. A hidden root parents the top-level items and is not
 * itself an item.
 */
#include "platform/framework/tree_control.h"

#include "platform/framework/focus_frame.h"
#include "platform/framework/resources.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <deque>
#include <unordered_set>
#include <vector>

// One item. Siblings are numbered consecutively (`sequence`), so an item's row is its number
// less its first sibling's: appending and deleting the first or the last child cost nothing.
struct TreeNode {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    TreeNode* parent = nullptr;
    std::deque<TreeNode*> children;
    // Numbers need not start at 0: after the first child of 0, 1, 2 is deleted, the rest keep 1
    // and 2, and their rows are 1 - 1 = 0 and 2 - 1 = 1.
    long long sequence = 0;
};

namespace {

// Needs a node that is still in its parent's list, so not the root; takes constant time, with no
// search among the siblings.
int RowOf(const TreeNode* node) {
    return static_cast<int>(node->sequence - node->parent->children.front()->sequence);
}

bool IsAtOrBelow(const TreeNode* node, const TreeNode* ancestor) {
    for (; node; node = node->parent)
        if (node == ancestor) return true;
    return false;
}

// The view: '*' would expand every folder below the item, and a folder that holds a link to
// itself never ends, so it only opens the current item, like '+'.
class TreeView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Asterisk) {
            QModelIndex current = currentIndex();
            if (current.isValid()) expand(current);
            event->accept();
            return;
        }
        QTreeView::keyPressEvent(event);
    }
};

}  // namespace

// Presents the owner's nodes to Qt without copying them: each index carries its node's address,
// and the invalid index stands for the hidden root. IndexOf and NodeOf translate between the two,
// so both must treat the root the same way.
class TreeItemModel : public QAbstractItemModel {
public:
    explicit TreeItemModel(CTreeCtrl* owner) : QAbstractItemModel(owner), m_owner(owner) {}

    TreeNode* NodeOf(const QModelIndex& index) const {
        return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : m_owner->m_root;
    }

    QModelIndex IndexOf(const TreeNode* node) const {
        if (!node || node == m_owner->m_root) return {};
        return createIndex(RowOf(node), 0, const_cast<TreeNode*>(node));
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        const TreeNode* node = NodeOf(parent);
        if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
        return createIndex(row, 0, node->children[static_cast<std::size_t>(row)]);
    }

    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid()) return {};
        return IndexOf(NodeOf(child)->parent);
    }

    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid() && parent.column() != 0) return 0;
        return static_cast<int>(NodeOf(parent)->children.size());
    }

    int columnCount(const QModelIndex&) const override { return 1; }

    bool hasChildren(const QModelIndex& parent) const override { return !NodeOf(parent)->children.empty(); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const TreeNode* node = NodeOf(index);
        if (role == Qt::DisplayRole) return QFile::decodeName(QByteArray::fromStdString(node->text));
        if (role == Qt::DecorationRole) {
            // The icon follows m_selected, not the view's selection, so a change of m_selected
            // needs Changed() for the old and the new item.
            int image = node == m_owner->m_selected ? node->selectedImage : node->image;
            if (!m_owner->m_images || image < 0 || image >= m_owner->m_images->GetImageCount()) return {};
            return PixelArtIcon(m_owner->m_images->GetImage(image));
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // Qt needs this call before the child list changes and the matching end call after it, or the
    // view's idea of the rows goes stale.
    void BeginInsert(const TreeNode* parent, int row) { beginInsertRows(IndexOf(parent), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(const TreeNode* parent, int row) { beginRemoveRows(IndexOf(parent), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void Changed(const TreeNode* node) {
        if (!node || node == m_owner->m_root) return;
        QModelIndex index = IndexOf(node);
        emit dataChanged(index, index);
    }

private:
    CTreeCtrl* m_owner;
};

namespace {
// Every live item of every tree, so that a handle can be checked before it is used.
std::unordered_set<const TreeNode*>& LiveNodes() {
    // Looking up an address here does not read the node, so even a handle to a freed item can be
    // tested.
    static std::unordered_set<const TreeNode*> live;
    return live;
}
}  // namespace

CTreeCtrl::CTreeCtrl(QWidget* parent) : QWidget(parent) {
    // The root stays out of LiveNodes() and m_count, so Contains() refuses it and DestroyNode()
    // treats it apart.
    m_root = new TreeNode;
    m_model = new TreeItemModel(this);
    m_view = new TreeView(this);
    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setAnimated(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTextElideMode(Qt::ElideNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    new FocusFrame(m_view);

    connect(m_view, &QTreeView::expanded, this, &CTreeCtrl::OnViewExpanded);
    connect(m_view, &QTreeView::collapsed, this, &CTreeCtrl::OnViewCollapsed);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CTreeCtrl::OnSelectionChanged);
    ApplyStyle();
}

CTreeCtrl::~CTreeCtrl() {
    // The view goes first so that nothing asks the model about freed items.
    delete m_view;
    m_view = nullptr;
    DestroyNode(m_root);
}

BOOL CTreeCtrl::ModifyStyle(DWORD remove, DWORD add) {
    DWORD style = (m_style & ~remove) | add;
    if (style == m_style) return FALSE;
    m_style = style;
    ApplyStyle();
    return TRUE;
}

void CTreeCtrl::ApplyStyle() {
    m_view->setRootIsDecorated((m_style & TVS_LINESATROOT) && (m_style & TVS_HASBUTTONS));
}

// Keeps the pointer without taking ownership: the destructor does not delete the list, and data()
// reads it for icons, so it must outlive its use here. An unsupported type changes nothing and
// returns null.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int imageListType) {
    if (imageListType != TVSIL_NORMAL) return nullptr;
    CImageList* previous = m_images;
    m_images = list;
    if (list) m_view->setIconSize(list->GetImageSize());
    m_view->viewport()->update();
    return previous;
}

bool CTreeCtrl::Contains(HTREEITEM item) const {
    // The order matters: the set lookup compares only the address, while the climb that follows
    // reads the node and so needs a live one. The climb also turns away items of another tree.
    return item && item != m_root && LiveNodes().count(item) && IsAtOrBelow(item, m_root);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent) {
    TreeNode* under = parent == TVI_ROOT ? m_root : parent;
    if (parent != TVI_ROOT && !Contains(parent)) return nullptr;
    auto* node = new TreeNode;
    node->text = text ? text : "";
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = under;
    // Appending takes the last number plus one: after siblings 3 and 4 the new one gets 5, and its
    // row is 5 - 3 = 2, the old list size.
    node->sequence = under->children.empty() ? 0 : under->children.back()->sequence + 1;
    const int row = static_cast<int>(under->children.size());
    m_model->BeginInsert(under, row);
    under->children.push_back(node);
    LiveNodes().insert(node);
    ++m_count;
    m_model->EndInsert();
    return node;
}

// Frees a subtree with an explicit stack, so a deep tree cannot exhaust the call stack. A node's
// children are queued before it is deleted. The parent's child list is not touched: DeleteItem
// unlinks the item first.
void CTreeCtrl::DestroyNode(TreeNode* node) {
    std::vector<TreeNode*> pending{node};
    while (!pending.empty()) {
        TreeNode* next = pending.back();
        pending.pop_back();
        for (TreeNode* child : next->children) pending.push_back(child);
        if (next != m_root) {
            LiveNodes().erase(next);
            --m_count;
        }
        delete next;
    }
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (item == TVI_ROOT) {
        m_model->BeginReset();
        m_selected = nullptr;
        std::deque<TreeNode*> all;
        // Emptying the root first keeps the model from reaching nodes while they are being freed.
        all.swap(m_root->children);
        for (TreeNode* top : all) DestroyNode(top);
        m_model->EndReset();
        return TRUE;
    }
    if (!Contains(item)) return FALSE;
    if (m_selected && IsAtOrBelow(m_selected, item)) {
        // The selection goes with the item, quietly; the view would otherwise move it on.
        m_selected = nullptr;
        // m_selected is already null, so OnSelectionChanged sees no difference and returns before
        // the handler is called.
        m_view->selectionModel()->clear();
    }
    TreeNode* parent = item->parent;
    const int row = RowOf(item);
    m_model->BeginRemove(parent, row);
    auto& siblings = parent->children;
    if (row == 0) {
        siblings.pop_front();
    } else if (row + 1 == static_cast<int>(siblings.size())) {
        siblings.pop_back();
    } else {
        siblings.erase(siblings.begin() + row);
        // Closes the gap so numbers stay consecutive: deleting 1 from 0, 1, 2, 3 leaves 0, 2, 3,
        // which become 0, 1, 2. Removing at either end leaves no gap.
        for (std::size_t i = static_cast<std::size_t>(row); i < siblings.size(); ++i) --siblings[i]->sequence;
    }
    m_model->EndRemove();
    // Freed only after EndRemove(), once the model has finished with the row.
    DestroyNode(item);
    return TRUE;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    if (!Contains(item) || item->parent == m_root) return nullptr;
    return item->parent;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    const TreeNode* node = item == TVI_ROOT ? m_root : item;
    if (item != TVI_ROOT && !Contains(item)) return nullptr;
    return node->children.empty() ? nullptr : node->children.front();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    if (!Contains(item)) return nullptr;
    const auto& siblings = item->parent->children;
    const std::size_t next = static_cast<std::size_t>(RowOf(item)) + 1;
    return next < siblings.size() ? siblings[next] : nullptr;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const { return Contains(item) ? item->text : std::string(); }

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    if (!Contains(item)) return FALSE;
    image = item->image;
    selectedImage = item->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM item) const {
    return Contains(item) && m_view->isExpanded(m_model->IndexOf(item));
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT action) {
    if (!Contains(item)) return FALSE;
    QModelIndex index = m_model->IndexOf(item);
    if (action == TVE_EXPAND) {
        if (m_view->isExpanded(index)) return TRUE;
        if (item->children.empty()) return FALSE;  // no button: nothing to open
        m_view->expand(index);
        // The handler ran inside expand() and may have cancelled the opening or deleted the item,
        // so both are checked before reporting success.
        return Contains(item) && IsExpanded(item);
    }
    if (action == TVE_COLLAPSE) {
        if (!m_view->isExpanded(index)) return TRUE;
        m_view->collapse(index);
        return Contains(item) && !IsExpanded(item);
    }
    return FALSE;
}

// The view has opened the item; the owner now fills it or cancels, which closes it again.
void CTreeCtrl::OnViewExpanded(const QModelIndex& index) {
    // Set while a handler runs, this keeps the collapse after a cancel, or opening and closing
    // done by the handler itself, from being reported as new events.
    if (m_reacting) return;
    TreeNode* node = m_model->NodeOf(index);
    if (node == m_root) return;
    NMTREEVIEW info;
    info.action = TVE_EXPAND;
    info.itemNew.hItem = node;
    m_reacting = true;
    BOOL cancel = m_expanding ? m_expanding(info) : FALSE;
    if (cancel && Contains(node)) m_view->collapse(m_model->IndexOf(node));
    m_reacting = false;
}

// The view has closed the item; a selection inside moves to the item before the owner is told.
void CTreeCtrl::OnViewCollapsed(const QModelIndex& index) {
    if (m_reacting) return;
    TreeNode* node = m_model->NodeOf(index);
    if (node == m_root) return;
    if (m_selected && m_selected != node && IsAtOrBelow(m_selected, node)) SelectItem(node);
    // SelectItem() may have called the selection handler, which can delete this item.
    if (!Contains(node)) return;
    NMTREEVIEW info;
    info.action = TVE_COLLAPSE;
    info.itemNew.hItem = node;
    m_reacting = true;
    BOOL cancel = m_expanding ? m_expanding(info) : FALSE;
    // A cancelled close opens the item again, but a selection moved up to it stays there.
    if (cancel && Contains(node)) m_view->expand(m_model->IndexOf(node));
    m_reacting = false;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return m_selected; }

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    if (item == nullptr) {
        m_view->selectionModel()->clear();
        return TRUE;
    }
    if (!Contains(item)) return FALSE;
    QModelIndex index = m_model->IndexOf(item);
    // m_selected is not set here; the selection model's signal reaches OnSelectionChanged, which
    // sets it and tells the owner, just as for a click.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
    return TRUE;
}

void CTreeCtrl::OnSelectionChanged() {
    QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    TreeNode* now = selected.isEmpty() ? nullptr : m_model->NodeOf(selected.front());
    if (now == m_root) now = nullptr;
    if (now == m_selected) return;
    TreeNode* before = m_selected;
    m_selected = now;
    if (before && Contains(before)) m_model->Changed(before);
    if (now) m_model->Changed(now);
    // Losing the selection altogether is not reported; the owner hears only of a newly selected
    // item.
    if (!now || !m_selChanged) return;
    NMTREEVIEW info;
    info.itemOld.hItem = before && Contains(before) ? before : nullptr;
    info.itemNew.hItem = now;
    m_selChanged(info);
}

QRect CTreeCtrl::GetItemRect(HTREEITEM item) const {
    if (!Contains(item)) return {};
    // In viewport coordinates; an item inside a closed parent gives an empty rectangle, as an
    // unknown one does.
    return m_view->visualRect(m_model->IndexOf(item));
}
