// The file list: the picture files of the folder the tree selected, filtered by the file
// types the settings enable, in the order the folder search gives them. A click on a file
// broadcasts its full path so the image pane shows it. The list switches between the report,
// list and icon arrangements, sorts by name when its header is clicked, and steps the slide
// show through its items.
#pragma once

#include <string>

#include "panes/empty_hint.h"
#include "panes/pane_host.h"
#include "platform/framework/list_control.h"
#include "platform/framework/view.h"
#include "platform/kernel/folder_search.h"

class CPaneHost;

// What the list keeps per item: the file's own name, as the folder search gave it.
struct FileItemRecord {
    std::string name;
};

class CFileView : public CView {
public:
    CFileView();
    ~CFileView() override;  // frees the item records

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CCreateContext* context) override;
    void OnInitialUpdate() override;
    // The hint is the address of a NUL-terminated folder path, or 0 (just repaint).
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    void OnDraw(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnStyleChanged(DWORD oldStyle, DWORD newStyle) override;

    // The window the list reads its options from and cancels the slide show through; null:
    // every file type off.
    void SetHost(CPaneHost* host) { m_pHost = host; }

    // After the options: applies the default format when the setting changed since the list
    // last applied it.
    void ApplyDefaultFormat();

    // The slide show, driven by the frame's toggle and timer.
    void StartSlideShow();
    void NextSlide();
    void StopSlideShow();
    // The path the next NextSlide will show (so that it can be read ahead).
    std::string GetNextSlidePath() const;

    // Stepping through the list in its current order from the selected item, as the image
    // pane's keys ask: the item reached is selected, scrolled into view and shown as a click
    // shows it. Nothing happens past either end or on an empty list; with no item selected,
    // every step goes to the first item. TRUE when an item was shown.
    BOOL StepFile(FileStep step);
    // Selects item `index`, scrolls the list to it and shows it as a click on it would.
    void ShowItem(int index);
    // The index of the item named `name` (the file's own name), or -1.
    int FindItem(const std::string& name) const;

    // Listing and its parts.
    void ScanFolder(const char* folder);
    BOOL IsShownImageFile(const std::string& name) const;
    BOOL AddFileItem(int position, const WIN32_FIND_DATA& entry);
    void FreeItemRecords();
    void ShowFile(const std::string& path);
    static int CompareItems(LPARAM record1, LPARAM record2, LPARAM sortParam);

    CListCtrl& GetListCtrl() { return m_list; }
    // The grey text in the empty list while every picture type is off.
    static const char* const kNoTypesHint;
    // Whether the list paints that text now.
    BOOL IsHintShown() const;
    const std::string& GetFolder() const { return m_strFolder; }
    int GetSlideIndex() const { return m_nSlideIndex; }
    int GetSlideCount() const { return m_nSlideCount; }

private:
    void OnGetDispInfo(NMLVDISPINFO* info);
    void OnColumnClick(int column);
    void OnClick(QPoint point);
    void OnReturn();
    void OnViewFormat(UINT id);
    void OnUpdateViewFormat(CCmdUI* ui);
    void ShowSlide(int index);
    // The path of slide `index`: the folder alone when the index names no item.
    std::string SlidePath(int index) const;
    // The index NextSlide moves to: one on, and back to 0 after the last.
    int NextSlideIndex() const;

    CPaneHost* m_pHost = nullptr;
    CImageList m_imageList;
    CImageList m_imageListLarge;
    std::string m_strFolder;
    int m_nAppliedFormat = 0;
    int m_nSlideIndex = 0;
    int m_nSlideCount = 0;
    CListCtrl m_list;
    CEmptyHint* m_pHint = nullptr;
};
