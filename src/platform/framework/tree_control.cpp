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
    long long sequence = 0;
};

namespace {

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

class TreeItemModel : public QAbstractItemModel {
public:
    explicit TreeItemModel(CTreeCtrl* owner) : QAbstractItemModel(owner), owner_(owner) {}

    TreeNode* NodeOf(const QModelIndex& index) const {
        return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : owner_->root_;
    }

    QModelIndex IndexOf(const TreeNode* node) const {
        if (!node || node == owner_->root_) return {};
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
            int image = node == owner_->selected_ ? node->selectedImage : node->image;
            if (!owner_->images_ || image < 0 || image >= owner_->images_->GetImageCount()) return {};
            return PixelArtIcon(owner_->images_->GetImage(image));
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    void BeginInsert(const TreeNode* parent, int row) { beginInsertRows(IndexOf(parent), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(const TreeNode* parent, int row) { beginRemoveRows(IndexOf(parent), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void Changed(const TreeNode* node) {
        if (!node || node == owner_->root_) return;
        QModelIndex index = IndexOf(node);
        emit dataChanged(index, index);
    }

private:
    CTreeCtrl* owner_;
};

namespace {
// Every live item of every tree, so that a handle can be checked before it is used.
std::unordered_set<const TreeNode*>& LiveNodes() {
    static std::unordered_set<const TreeNode*> live;
    return live;
}
}  // namespace

CTreeCtrl::CTreeCtrl(QWidget* parent) : QWidget(parent) {
    root_ = new TreeNode;
    model_ = new TreeItemModel(this);
    view_ = new TreeView(this);
    view_->setModel(model_);
    view_->setHeaderHidden(true);
    view_->setUniformRowHeights(true);
    view_->setAnimated(false);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setTextElideMode(Qt::ElideNone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);
    new FocusFrame(view_);

    connect(view_, &QTreeView::expanded, this, &CTreeCtrl::OnViewExpanded);
    connect(view_, &QTreeView::collapsed, this, &CTreeCtrl::OnViewCollapsed);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CTreeCtrl::OnSelectionChanged);
    ApplyStyle();
}

CTreeCtrl::~CTreeCtrl() {
    // The view goes first so that nothing asks the model about freed items.
    delete view_;
    view_ = nullptr;
    DestroyNode(root_);
}

BOOL CTreeCtrl::ModifyStyle(DWORD remove, DWORD add) {
    DWORD style = (style_ & ~remove) | add;
    if (style == style_) return FALSE;
    style_ = style;
    ApplyStyle();
    return TRUE;
}

void CTreeCtrl::ApplyStyle() {
    view_->setRootIsDecorated((style_ & TVS_LINESATROOT) && (style_ & TVS_HASBUTTONS));
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int imageListType) {
    if (imageListType != TVSIL_NORMAL) return nullptr;
    CImageList* previous = images_;
    images_ = list;
    if (list) view_->setIconSize(list->GetImageSize());
    view_->viewport()->update();
    return previous;
}

bool CTreeCtrl::Contains(HTREEITEM item) const {
    return item && item != root_ && LiveNodes().count(item) && IsAtOrBelow(item, root_);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent) {
    TreeNode* under = parent == TVI_ROOT ? root_ : parent;
    if (parent != TVI_ROOT && !Contains(parent)) return nullptr;
    auto* node = new TreeNode;
    node->text = text ? text : "";
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = under;
    node->sequence = under->children.empty() ? 0 : under->children.back()->sequence + 1;
    const int row = static_cast<int>(under->children.size());
    model_->BeginInsert(under, row);
    under->children.push_back(node);
    LiveNodes().insert(node);
    ++count_;
    model_->EndInsert();
    return node;
}

void CTreeCtrl::DestroyNode(TreeNode* node) {
    std::vector<TreeNode*> pending{node};
    while (!pending.empty()) {
        TreeNode* next = pending.back();
        pending.pop_back();
        for (TreeNode* child : next->children) pending.push_back(child);
        if (next != root_) {
            LiveNodes().erase(next);
            --count_;
        }
        delete next;
    }
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (item == TVI_ROOT) {
        model_->BeginReset();
        selected_ = nullptr;
        std::deque<TreeNode*> all;
        all.swap(root_->children);
        for (TreeNode* top : all) DestroyNode(top);
        model_->EndReset();
        return TRUE;
    }
    if (!Contains(item)) return FALSE;
    if (selected_ && IsAtOrBelow(selected_, item)) {
        // The selection goes with the item, quietly; the view would otherwise move it on.
        selected_ = nullptr;
        view_->selectionModel()->clear();
    }
    TreeNode* parent = item->parent;
    const int row = RowOf(item);
    model_->BeginRemove(parent, row);
    auto& siblings = parent->children;
    if (row == 0) {
        siblings.pop_front();
    } else if (row + 1 == static_cast<int>(siblings.size())) {
        siblings.pop_back();
    } else {
        siblings.erase(siblings.begin() + row);
        for (std::size_t i = static_cast<std::size_t>(row); i < siblings.size(); ++i) --siblings[i]->sequence;
    }
    model_->EndRemove();
    DestroyNode(item);
    return TRUE;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    if (!Contains(item) || item->parent == root_) return nullptr;
    return item->parent;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    const TreeNode* node = item == TVI_ROOT ? root_ : item;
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
    return Contains(item) && view_->isExpanded(model_->IndexOf(item));
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT action) {
    if (!Contains(item)) return FALSE;
    QModelIndex index = model_->IndexOf(item);
    if (action == TVE_EXPAND) {
        if (view_->isExpanded(index)) return TRUE;
        if (item->children.empty()) return FALSE;  // no button: nothing to open
        view_->expand(index);
        return Contains(item) && IsExpanded(item);
    }
    if (action == TVE_COLLAPSE) {
        if (!view_->isExpanded(index)) return TRUE;
        view_->collapse(index);
        return Contains(item) && !IsExpanded(item);
    }
    return FALSE;
}

// The view has opened the item; the owner now fills it or cancels, which closes it again.
void CTreeCtrl::OnViewExpanded(const QModelIndex& index) {
    if (reacting_) return;
    TreeNode* node = model_->NodeOf(index);
    if (node == root_) return;
    NMTREEVIEW info;
    info.action = TVE_EXPAND;
    info.itemNew.hItem = node;
    reacting_ = true;
    BOOL cancel = expanding_ ? expanding_(info) : FALSE;
    if (cancel && Contains(node)) view_->collapse(model_->IndexOf(node));
    reacting_ = false;
}

// The view has closed the item; a selection inside moves to the item before the owner is told.
void CTreeCtrl::OnViewCollapsed(const QModelIndex& index) {
    if (reacting_) return;
    TreeNode* node = model_->NodeOf(index);
    if (node == root_) return;
    if (selected_ && selected_ != node && IsAtOrBelow(selected_, node)) SelectItem(node);
    if (!Contains(node)) return;
    NMTREEVIEW info;
    info.action = TVE_COLLAPSE;
    info.itemNew.hItem = node;
    reacting_ = true;
    BOOL cancel = expanding_ ? expanding_(info) : FALSE;
    if (cancel && Contains(node)) view_->expand(model_->IndexOf(node));
    reacting_ = false;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return selected_; }

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    if (item == nullptr) {
        view_->selectionModel()->clear();
        return TRUE;
    }
    if (!Contains(item)) return FALSE;
    QModelIndex index = model_->IndexOf(item);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(index);
    return TRUE;
}

void CTreeCtrl::OnSelectionChanged() {
    QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    TreeNode* now = selected.isEmpty() ? nullptr : model_->NodeOf(selected.front());
    if (now == root_) now = nullptr;
    if (now == selected_) return;
    TreeNode* before = selected_;
    selected_ = now;
    if (before && Contains(before)) model_->Changed(before);
    if (now) model_->Changed(now);
    if (!now || !selChanged_) return;
    NMTREEVIEW info;
    info.itemOld.hItem = before && Contains(before) ? before : nullptr;
    info.itemNew.hItem = now;
    selChanged_(info);
}

QRect CTreeCtrl::GetItemRect(HTREEITEM item) const {
    if (!Contains(item)) return {};
    return view_->visualRect(model_->IndexOf(item));
}
