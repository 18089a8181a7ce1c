// The toolbar: buttons loaded from a toolbar resource (command numbers and separators, with
// their pictures cut from one bitmap strip). Buttons are the frame's command actions, so they
// share state with the menu; they show the tooltip and the status-bar prompt of the string table.
#pragma once

#include <QToolBar>

#include "platform/framework/status_bar.h"

class CFrameWnd;

class CToolBar : public QToolBar {
public:
    CToolBar();

    // Becomes a toolbar of the frame (at the top for CBRS_TOP, else the bottom), registered
    // under `id`. FALSE when made already.
    BOOL Create(CFrameWnd* parent, DWORD style, UINT id = AFX_IDW_TOOLBAR);
    // Loads toolbar resource `id`; FALSE when it or its bitmap is missing.
    BOOL LoadToolBar(UINT id);

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style);
    // Sides the bar may be docked to (CBRS_ALIGN_ANY: all; 0: none).
    void EnableDocking(DWORD sides);

    // Number of buttons, separators included, and the command of one (ID_SEPARATOR for a
    // separator).
    int GetCount() const;
    UINT GetItemID(int index) const;

private:
    CFrameWnd* m_pFrame = nullptr;
    DWORD m_dwStyle = 0;
};
