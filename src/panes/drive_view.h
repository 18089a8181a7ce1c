// The drive and folder tree: one root per drive of the kinds the settings enable, folders
// read level by level as the user expands them. Selecting an item broadcasts its folder path
// through the document.
//
// Paths: a root's text is its mount point with a trailing '/' ("/", "/media/ann/CARD/"); a
// folder's text is its own name as the file system gives it (raw bytes). The path of an item
// joins the texts with single '/'s, so a root's path ends in '/' and a folder's does not.
#pragma once

#include <string>

#include "panes/empty_hint.h"
#include "platform/framework/tree_control.h"
#include "platform/framework/view.h"

class CPaneHost;

class CDriveView : public CView {
public:
    CDriveView();
    ~CDriveView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CCreateContext* context) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnStyleChanged(DWORD oldStyle, DWORD newStyle) override;

    // The window the tree reads its drive options from; null: every drive kind off.
    void SetHost(CPaneHost* host) { m_pHost = host; }

    // After the options: rebuilds the tree when a drive setting changed since it was built.
    void RefreshDrives();
    // Opens the tree down to `folder` (an absolute path without symbolic links) and selects
    // it, which lists it as a click on it does. It starts from the root that holds the
    // folder; FALSE when no root shown holds it or a folder on the way cannot be opened.
    BOOL SelectFolder(const std::string& folder);

    CTreeCtrl& GetTreeCtrl() { return m_tree; }
    // The grey text in the empty tree while every drive kind is off.
    static const char* const kNoDrivesHint;
    // Whether the tree paints that text now.
    BOOL IsHintShown() const;

    // Tree operations (public for the tests that drive them like the user does).
    void CacheDriveOptions();
    void AddDriveRoots();
    // `kind` is the root's drive kind as the listing of roots gives it.
    void AddDriveRoot(const char* rootPath, UINT kind);
    BOOL ProbeForSubfolders(HTREEITEM item, const std::string& folder);
    std::string BuildItemPath(HTREEITEM item) const;
    int FillFolderItem(HTREEITEM item, const std::string& folder);
    void DropPlaceholder(HTREEITEM item);
    void ClearChildItems(HTREEITEM item);

    // Images of bitmap 132.
    enum { IMAGE_HARD_DISK = 0, IMAGE_FLOPPY = 1, IMAGE_CD = 2, IMAGE_FOLDER = 3, IMAGE_FOLDER_OPEN = 4 };

private:
    BOOL OnItemExpanding(const NMTREEVIEW& info);
    void OnSelChanged(const NMTREEVIEW& info);
    void InsertPlaceholder(HTREEITEM item);

    CPaneHost* m_pHost = nullptr;
    BOOL m_bShowFloppy = FALSE;
    BOOL m_bShowLocal = FALSE;
    BOOL m_bShowNetwork = FALSE;
    BOOL m_bShowRemovable = FALSE;
    CImageList m_imageList;
    CTreeCtrl m_tree;
    CEmptyHint* m_pHint = nullptr;
};
