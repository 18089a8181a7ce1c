// The status bar: a message pane (pane 0) and indicator panes. Command prompts show over the
// message pane while a menu item or toolbar button is under the pointer; afterwards the pane
// shows the idle text again. Right of the message pane an information pane (CInfoPane) shows
// a text of the frame's own; it is hidden while that text is empty. The lock-key indicators show their text while the lock is on,
// where the platform tells the state.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <vector>

#include "platform/framework/command.h"

class CFrameWnd;
class CInfoPane;

// Control-bar styles: sides, and what the bar shows.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0400;

class CStatusBar : public QStatusBar {
public:
    CStatusBar();

    // Becomes the frame's status bar, registered under `id`. FALSE when made already.
    BOOL Create(CFrameWnd* parent, DWORD style, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per identifier: ID_SEPARATOR is the message pane (starting with the idle text,
    // string AFX_IDS_IDLEMESSAGE), any other shows the string of its number.
    BOOL SetIndicators(const UINT* ids, int count);

    // Sets the text of pane `index`; with `update` it is painted before the call returns.
    BOOL SetPaneText(int index, const QString& text, BOOL update = TRUE);
    QString GetPaneText(int index) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    // The information pane's text (empty: the pane is hidden). The pane exists once the
    // indicators are set.
    void SetInfoText(const QString& text);
    QString GetInfoText() const;
    CInfoPane* GetInfoPane() const { return m_pInfoPane; }
    // Whether indicator pane `index` currently shows its text (its lock is on).
    BOOL IsIndicatorOn(int index) const;
    // Reads the lock keys again and shows or blanks the indicators.
    void UpdateIndicators();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        UINT id = 0;
        QLabel* label = nullptr;
        QString text;
        bool on = true;
    };
    std::vector<Pane> m_panes;
    CInfoPane* m_pInfoPane = nullptr;
    QString m_idleText;
    bool m_bShowingPrompt = false;
};
