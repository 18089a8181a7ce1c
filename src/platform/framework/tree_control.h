// Tree control: a QTreeView over a model of our own items.
//
// Items carry a text (raw bytes, shown converted for display) and two image indexes into the
// attached image list: the normal image and the one shown while the item is selected. Items
// are always inserted last among their siblings. An item shows an expand button exactly when
// it has children, so a placeholder child makes an unread folder expandable.
//
// Handle values: HTREEITEM is an item; TVI_ROOT (null) stands for the invisible root above
// the top-level items. A handle stays valid until its item (or an ancestor) is deleted.
//
// Notifications are plain handlers set by the owner:
//   expanding     (TVN_ITEMEXPANDING) called when the user (or Expand) opens or closes an
//                 item, with action TVE_EXPAND or TVE_COLLAPSE and the item in itemNew. The
//                 handler may change the item's children. Returning TRUE cancels: a cancelled
//                 expansion leaves the item collapsed (whatever children it now has), a
//                 cancelled collapse leaves it expanded.
//   selection     (TVN_SELCHANGED)    called after another item became selected, with the old
//                 and the new item. Deleting the selected item leaves no item selected and is
//                 not reported; collapsing an item that holds the selection below it selects
//                 the item itself (and is reported) before the collapse is handled.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "platform/framework/list_control.h"
#include "platform/types.h"

class QTreeView;
class QModelIndex;
class TreeItemModel;
struct TreeNode;

using HTREEITEM = TreeNode*;
inline constexpr HTREEITEM TVI_ROOT = nullptr;

// Tree styles: kept as set; TVS_LINESATROOT and TVS_HASBUTTONS decide whether top-level items
// get expand buttons, TVS_SHOWSELALWAYS is how the view behaves anyway.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

// Expansion actions.
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;

constexpr int TVSIL_NORMAL = 0;

struct TVITEM {
    HTREEITEM hItem = nullptr;
};

struct NMTREEVIEW {
    UINT action = 0;  // TVE_EXPAND or TVE_COLLAPSE for expanding notifications
    TVITEM itemOld;   // the previously selected item (selection notifications)
    TVITEM itemNew;   // the item expanding, or the newly selected item
};

class CTreeCtrl : public QWidget {
    Q_OBJECT

public:
    using ExpandingHandler = std::function<BOOL(const NMTREEVIEW& info)>;  // TRUE cancels
    using SelChangedHandler = std::function<void(const NMTREEVIEW& info)>;

    explicit CTreeCtrl(QWidget* parent = nullptr);
    ~CTreeCtrl() override;

    DWORD GetStyle() const { return m_style; }
    BOOL ModifyStyle(DWORD remove, DWORD add);

    // Attaches the image list (the caller keeps owning it); returns the previous one.
    CImageList* SetImageList(CImageList* list, int imageListType = TVSIL_NORMAL);

    // Inserts an item last under `parent` (TVI_ROOT for a top-level item). Null when `parent`
    // is not an item of this tree.
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT);
    // Deletes the item and everything below it; TVI_ROOT deletes every item.
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }

    // Navigation: null when there is no such item. GetChildItem(TVI_ROOT) is the first
    // top-level item; GetParentItem of a top-level item is null.
    HTREEITEM GetRootItem() const { return GetChildItem(TVI_ROOT); }
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    int GetCount() const { return m_count; }

    std::string GetItemText(HTREEITEM item) const;
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;

    // Expansion state as shown; Expand acts as the user would (the expanding handler is asked
    // and may cancel). TRUE when the item ends in the asked state.
    BOOL IsExpanded(HTREEITEM item) const;
    BOOL Expand(HTREEITEM item, UINT action);

    HTREEITEM GetSelectedItem() const;
    // Selects the item (null clears the selection); reported to the selection handler when the
    // selected item changes.
    BOOL SelectItem(HTREEITEM item);

    // The item's rectangle in the view's viewport coordinates (empty when not shown).
    QRect GetItemRect(HTREEITEM item) const;

    void SetExpandingHandler(ExpandingHandler handler) { m_expanding = std::move(handler); }
    void SetSelChangedHandler(SelChangedHandler handler) { m_selChanged = std::move(handler); }

    QTreeView* View() const { return m_view; }

private:
    friend class TreeItemModel;

    void OnViewExpanded(const QModelIndex& index);
    void OnViewCollapsed(const QModelIndex& index);
    void OnSelectionChanged();
    bool Contains(HTREEITEM item) const;
    void DestroyNode(TreeNode* node);
    void ApplyStyle();

    DWORD m_style = 0;
    int m_count = 0;
    TreeNode* m_root = nullptr;  // invisible root, parent of the top-level items
    TreeItemModel* m_model = nullptr;
    QTreeView* m_view = nullptr;
    CImageList* m_images = nullptr;
    HTREEITEM m_selected = nullptr;
    ExpandingHandler m_expanding;
    SelChangedHandler m_selChanged;
    bool m_reacting = false;  // inside our own reaction to a view expansion
};
