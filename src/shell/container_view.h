// The right-hand pane of the main window: holds the tree above the file list in a splitter of
// its own.
#pragma once

#include "platform/framework/splitter.h"
#include "platform/framework/view.h"

class CQuillane32View : public CView {
public:
    CQuillane32View();

    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDraw(CDC* dc) override;

    CSplitterWnd* GetSplitter() { return &m_wndSplitter; }

private:
    CSplitterWnd m_wndSplitter;
};
