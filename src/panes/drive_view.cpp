/*
 * Shows drives and their folders as a tree and tells the document's other views which folder is
 * selected. The drive options are copied from the host before the roots are added, and the roots
 * are filtered by those copies. An item that can be opened carries an empty placeholder child;
 * expanding swaps it for the folders read from disk, and collapsing throws them away again.
 * Selecting an item joins its texts into a path and sends that through the document. SelectFolder
 * goes the other way, from a path down to an item, expanding as it descends.
 */
#include "panes/drive_view.h"

#include <QTreeView>

#include "panes/pane_host.h"
#include "panes/pane_resources.h"
#include "platform/framework/resources.h"
#include "platform/kernel/folder_search.h"
#include "platform/kernel/volumes.h"

namespace {

constexpr int kDriveImageWidth = 16;
constexpr COLORREF kMaskColour = RGB(255, 0, 255);

// `folder` with a '/' appended unless it already ends in one.
std::string WithSeparator(const std::string& folder) {
    // The empty test comes first because back() needs at least one character. "/mnt" becomes
    // "/mnt/", while "/" stays as it is.
    if (!folder.empty() && folder.back() == '/') return folder;
    return folder + '/';
}

bool IsDotOrDotDot(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

const char* const CDriveView::kNoDrivesHint = "No drives are shown.\nTurn them on in View > Options,\non the Drives page.";

CDriveView::CDriveView() : m_tree(this) {}

// The tree was given a pointer to m_imageList, so the list is detached before the members are
// destroyed.
CDriveView::~CDriveView() { m_tree.SetImageList(nullptr, TVSIL_NORMAL); }

BOOL CDriveView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CView::PreCreateWindow(cs)) return FALSE;
    cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    return TRUE;
}

int CDriveView::OnCreate(CCreateContext* context) {
    if (CView::OnCreate(context) == -1) return -1;
    // The low 16 bits of a window style are specific to the control: this hands the tree flags set
    // in PreCreateWindow on to the tree itself.
    m_tree.ModifyStyle(0, GetStyle() & 0xFFFF);
    m_imageList.Create(LoadResourceBitmap(IDB_DRIVES), kDriveImageWidth, 1, kMaskColour);
    m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    m_tree.SetExpandingHandler([this](const NMTREEVIEW& info) { return OnItemExpanding(info); });
    m_tree.SetSelChangedHandler([this](const NMTREEVIEW& info) { OnSelChanged(info); });
    // The view's own focus goes to the tree, so that clicking the tree activates this pane.
    setFocusProxy(&m_tree);
    // The lambda is asked at paint time, so a change of the cached options shows only after a
    // repaint, which Update() requests. This view is the hint's QObject parent and deletes it.
    m_pHint = new CEmptyHint(this, {m_tree.View()}, QString::fromLatin1(kNoDrivesHint), [this] { return IsHintShown() != FALSE; });
    return 0;
}

BOOL CDriveView::IsHintShown() const {
    // The cached flags are tested, not the host's, so the text matches the tree as it was built.
    // The count matters as well: a RAM disk is listed even with the four options off.
    return m_tree.GetCount() == 0 && !m_bShowFloppy && !m_bShowLocal && !m_bShowNetwork && !m_bShowRemovable;
}

void CDriveView::OnStyleChanged(DWORD oldStyle, DWORD newStyle) {
    CView::OnStyleChanged(oldStyle, newStyle);
    // The whole low word is replaced, so a flag cleared on the view is cleared on the tree too.
    m_tree.ModifyStyle(0xFFFF, newStyle & 0xFFFF);
}

void CDriveView::OnSize(UINT, int cx, int cy) { m_tree.setGeometry(0, 0, cx, cy); }

void CDriveView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    CWaitCursor wait;
    // A new or opened document brings the initial update again: the tree is built afresh.
    m_tree.DeleteItem(TVI_ROOT);
    // The flags must be fresh before the roots go in, because AddDriveRoot filters by them.
    CacheDriveOptions();
    AddDriveRoots();
    if (m_pHint) m_pHint->Update();
}

void CDriveView::OnDraw(CDC*) {
    // The tree control paints itself.
}

void CDriveView::CacheDriveOptions() {
    m_bShowFloppy = m_pHost ? m_pHost->GetFloppy() : FALSE;
    m_bShowLocal = m_pHost ? m_pHost->GetLocal() : FALSE;
    m_bShowNetwork = m_pHost ? m_pHost->GetNetwork() : FALSE;
    m_bShowRemovable = m_pHost ? m_pHost->GetRemovable() : FALSE;
}

void CDriveView::AddDriveRoots() {
    // One reading of the mount table gives every root with its kind.
    for (const DriveRoot& root : GetDriveRoots()) AddDriveRoot(root.rootPath.c_str(), root.kind);
}

void CDriveView::AddDriveRoot(const char* rootPath, UINT kind) {
    int image = IMAGE_HARD_DISK;
    bool probe = true;  // read the drive for subfolders now, or give it a placeholder unread
    switch (kind) {
    // Removable drives and CDs share one option; floppies have their own. These three kinds get a
    // placeholder unread, so adding the root does not search the medium.
    case DRIVE_REMOVABLE:
        if (!m_bShowRemovable) return;
        image = IMAGE_FLOPPY;
        probe = false;
        break;
    case DRIVE_FLOPPY:
        if (!m_bShowFloppy) return;
        image = IMAGE_FLOPPY;
        probe = false;
        break;
    case DRIVE_CDROM:
        if (!m_bShowRemovable) return;
        image = IMAGE_CD;
        probe = false;
        break;
    case DRIVE_FIXED:
        if (!m_bShowLocal) return;
        break;
    case DRIVE_REMOTE:
        if (!m_bShowNetwork) return;
        break;
    case DRIVE_RAMDISK:
        break;
    default:
        return;
    }
    HTREEITEM item = m_tree.InsertItem(rootPath, image, image, TVI_ROOT);
    if (!item) return;
    if (probe)
        ProbeForSubfolders(item, rootPath);
    else
        InsertPlaceholder(item);
}

// A tree item needs a child to offer an expand button, so one child with an empty text stands for
// folders not read yet.
void CDriveView::InsertPlaceholder(HTREEITEM item) { m_tree.InsertItem("", IMAGE_FOLDER, IMAGE_FOLDER, item); }

BOOL CDriveView::ProbeForSubfolders(HTREEITEM item, const std::string& folder) {
    // The probe gives the answer a full search would, stopping at the first subfolder.
    if (!FolderHasSubfolder(folder.c_str())) return FALSE;
    InsertPlaceholder(item);
    return TRUE;
}

// Climbs from the item to its root, putting each parent's text in front. For "2024" under "pics"
// under the root "/mnt/card/" the path grows from "2024" to "pics/2024" to "/mnt/card/pics/2024";
// the root's own '/' is not doubled.
std::string CDriveView::BuildItemPath(HTREEITEM item) const {
    std::string path = m_tree.GetItemText(item);
    for (HTREEITEM parent = m_tree.GetParentItem(item); parent; parent = m_tree.GetParentItem(parent))
        path = WithSeparator(m_tree.GetItemText(parent)) + path;
    return path;
}

// Adds one level of folders and returns how many went in. Existing children are not looked for, so
// the caller has to empty the item first or names would appear twice.
int CDriveView::FillFolderItem(HTREEITEM item, const std::string& folder) {
    WIN32_FIND_DATA data;
    HFIND search = FindFirstFile((WithSeparator(folder) + "*.*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        // A root keeps its expand button so that the drive can be tried again.
        if (!m_tree.GetParentItem(item)) InsertPlaceholder(item);
        return 0;
    }
    int count = 0;
    do {
        // In a do-while loop `continue` jumps to the condition, so a skipped entry still moves the
        // search on.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotOrDotDot(data.cFileName)) continue;
        HTREEITEM child = m_tree.InsertItem(data.cFileName.c_str(), IMAGE_FOLDER, IMAGE_FOLDER_OPEN, item);
        if (!child) continue;
        ++count;
        // Looks one level further down, so that a folder without subfolders gets no expand button.
        ProbeForSubfolders(child, WithSeparator(folder) + data.cFileName);
    } while (FindNextFile(search, &data));
    FindClose(search);
    return count;
}

// Deleting the first child is enough, because a collapsed item holds at most its placeholder.
void CDriveView::DropPlaceholder(HTREEITEM item) {
    if (HTREEITEM child = m_tree.GetChildItem(item)) m_tree.DeleteItem(child);
}

void CDriveView::ClearChildItems(HTREEITEM item) {
    HTREEITEM child = m_tree.GetChildItem(item);
    while (child) {
        // The sibling is fetched first, since a deleted item can no longer be asked for it.
        HTREEITEM next = m_tree.GetNextSiblingItem(child);
        m_tree.DeleteItem(child);
        child = next;
    }
}

BOOL CDriveView::OnItemExpanding(const NMTREEVIEW& info) {
    HTREEITEM item = info.itemNew.hItem;
    const std::string path = BuildItemPath(item);
    BOOL cancel = FALSE;
    CWaitCursor wait;
    if (info.action == TVE_EXPAND) {
        DropPlaceholder(item);
        // TRUE cancels the expansion. A folder whose subfolders have gone since the probe has lost
        // its placeholder by now, and its button with it.
        if (FillFolderItem(item, path) == 0) cancel = TRUE;
    } else {
        // Collapsing forgets everything below; the next expansion reads the disk afresh.
        ClearChildItems(item);
        // A folder is probed again, so its button follows the disk. A root gets its placeholder
        // without the drive being read.
        if (m_tree.GetParentItem(item))
            ProbeForSubfolders(item, path);
        else
            InsertPlaceholder(item);
    }
    return cancel;
}

void CDriveView::OnSelChanged(const NMTREEVIEW& info) {
    const std::string path = BuildItemPath(info.itemNew.hItem);
    // The hint is a bare address into `path`, valid only during this call; a view that needs the
    // text later must copy it. Passing `this` leaves the tree out of the update.
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(this, reinterpret_cast<LPARAM>(path.c_str()), nullptr);
}

BOOL CDriveView::SelectFolder(const std::string& folder) {
    const std::string target = WithSeparator(folder);
    // The deepest root above the folder (a drive mounted inside another holds its folders).
    HTREEITEM item = nullptr;
    std::string::size_type reached = 0;
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) {
        const std::string text = WithSeparator(m_tree.GetItemText(root));
        // Both texts end in '/', so the root "/mnt/card/" does not match "/mnt/cards/". For
        // "/mnt/card/pics/" the root "/" matches with 1 character and "/mnt/card/" with 10, so the
        // longer one wins whatever the order of the roots.
        if (text.size() > reached && target.compare(0, text.size(), text) == 0) {
            item = root;
            reached = text.size();
        }
    }
    if (!item) return FALSE;

    CWaitCursor wait;
    while (reached < target.size()) {
        // The search cannot fail, as `target` ends in '/'. With `reached` at 10 in
        // "/mnt/card/pics/", `end` is 14, the name is "pics" and `reached` becomes 15, the full
        // size, which ends the loop.
        const std::string::size_type end = target.find('/', reached);
        const std::string name = target.substr(reached, end - reached);
        reached = end + 1;
        if (name.empty()) continue;  // doubled '/'
        // A collapsed item has at most a placeholder below it, so it must be expanded before its
        // children can be compared by name.
        if (!m_tree.IsExpanded(item) && !m_tree.Expand(item, TVE_EXPAND)) return FALSE;
        HTREEITEM child = m_tree.GetChildItem(item);
        while (child && m_tree.GetItemText(child) != name) child = m_tree.GetNextSiblingItem(child);
        if (!child) return FALSE;
        item = child;
    }
    // This has to be asked before SelectItem, which would make it true in either case.
    const bool selectedAlready = m_tree.GetSelectedItem() == item;
    if (!m_tree.SelectItem(item)) return FALSE;
    if (selectedAlready) {
        // Selecting it again tells nobody: the folder is listed afresh all the same.
        NMTREEVIEW info;
        info.itemNew.hItem = item;
        OnSelChanged(info);
    }
    return TRUE;
}

void CDriveView::RefreshDrives() {
    if (!m_pHost) return;
    // Compares with the options the tree was built from; when they agree, the expanded folders and
    // the selection are left alone.
    if (m_pHost->GetFloppy() == m_bShowFloppy && m_pHost->GetLocal() == m_bShowLocal &&
        m_pHost->GetNetwork() == m_bShowNetwork && m_pHost->GetRemovable() == m_bShowRemovable)
        return;
    CWaitCursor wait;
    m_tree.DeleteItem(TVI_ROOT);
    CacheDriveOptions();
    AddDriveRoots();
    if (m_pHint) m_pHint->Update();
    const std::string empty;
    // The address of a string goes out rather than 0, because the file list takes 0 as a plain
    // repaint and would keep its old items.
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(this, reinterpret_cast<LPARAM>(empty.c_str()), nullptr);
}
