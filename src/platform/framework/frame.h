// The main frame window: menu, toolbar and status bar around the client area, command routing
// and the state of commands, the active view, timers, and the window placement.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>

#include "platform/framework/backing_store_reserve.h"
#include "platform/framework/document.h"
#include "platform/framework/view.h"

class QAction;
class QMenu;

// Frame style bits (besides the WS_ ones of view.h).
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

// Where a window is: its show command and its normal (restored) rectangle in work-area
// coordinates (the window's own area, without the window manager's decorations).
struct WINDOWPLACEMENT {
    UINT showCmd = SW_SHOWNORMAL;
    RECT rcNormalPosition = {0, 0, 0, 0};
};

// The shortest and the longest period a timer runs with, in milliseconds.
constexpr UINT USER_TIMER_MINIMUM = 10;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Screen metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
// The whole desktop over every screen.
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
int GetSystemMetrics(int index);
// The primary screen's area without panels and docks, in screen coordinates.
RECT GetWorkArea();

class CFrameWnd : public QMainWindow, public CCmdTarget {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame from resource `resourceId` (title string, icon, menu, accelerators):
    // PreCreateWindow, then geometry, title, menu, keys, then OnCreate (which builds the client
    // area through OnCreateClient). FALSE when any of them fails. The window is not shown.
    BOOL LoadFrame(UINT resourceId, CCreateContext* context);

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Builds the client area (OnCreateClient); -1 when that fails, else 0.
    virtual int OnCreate(CCreateContext* context);
    // Default: one view of the context's class filling the client area.
    virtual BOOL OnCreateClient(CCreateContext* context);
    // Close box or exit command; the default closes and destroys the window.
    virtual void OnClose();
    // A timer made with SetTimer fired.
    virtual void OnTimer(UINT id);

    // Every view below the frame gets OnInitialUpdate (in window order), then the frame is
    // shown when `makeVisible`, with the application's start-up show command.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    void ShowWindow(int showCommand);
    void UpdateWindow();

    CView* GetActiveView() const { return m_pActiveView; }
    // Makes `view` the active view (the start of the command route) and gives it the focus;
    // with `notify`, the views hear of it through OnActivateView. Command states are refreshed.
    void SetActiveView(CView* view, BOOL notify = TRUE);

    // Carries out command `id` along the route; FALSE when nobody handled it.
    BOOL ExecuteCommand(UINT id);
    // Routes `ui` along the route; FALSE (and disabled) when nobody handles the command.
    BOOL QueryCommand(CCmdUI* ui);
    // Refreshes the enabled and checked state of every command's menu item and button.
    void UpdateCommandUI();
    // The action of a command (menu item, toolbar button and keys share it); made on first use
    // with the prompt and tooltip of the string table.
    QAction* GetCommandAction(UINT id);
    // The action when there is one already, else null.
    QAction* FindCommandAction(UINT id) const;
    // The action that carries the accelerator keys of a command, or null when it has none.
    QAction* FindAcceleratorAction(UINT id) const;

    // Route: active view (and its document), this frame, the application.
    BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;

    // Registers a control bar (toolbar or status bar) under its identifier, so that the show
    // and hide commands ID_VIEW_TOOLBAR and ID_VIEW_STATUS_BAR find it.
    void AddControlBar(UINT id, QWidget* bar);
    QWidget* GetControlBar(UINT id) const;
    // Docking: which sides bars may go to (CBRS_ALIGN_ANY allows all).
    virtual void EnableDocking(DWORD sides);

    // Timers: SetTimer(id, ms) starts (or restarts) timer `id` and returns `id`, or 0 when the
    // timer cannot be made; the period is bounded to USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM.
    // KillTimer stops it; FALSE when there was none.
    UINT SetTimer(UINT id, UINT elapse);
    BOOL KillTimer(UINT id);
    // The period of timer `id` in milliseconds, or -1 when it is not running.
    int GetTimerElapse(UINT id) const;
    // Tests: while set, SetTimer fails as when the system has no timer left.
    void SetTimerFailure(BOOL fail) { m_bFailTimers = fail; }

    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;

protected:
    // Sets the window title: the application's title, after the document's name when the
    // style asks for it. A frame that names more in its title overrides it; the frame calls
    // it when it is made and after every initial update.
    virtual void OnUpdateFrameTitle();
    // The application's title (the first field of the frame's title string).
    const QString& GetAppTitle() const { return m_strTitle; }

    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The window offers no menu of its bars on a right click.
    QMenu* createPopupMenu() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the panes (the views that hold no other view), each taking
    // the focus as a click does.
    bool focusNextPrevChild(bool next) override;

private:
    void BuildMenu(UINT resourceId);
    void LoadAccelerators(UINT resourceId);
    void OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* ui);
    void MovePaneFocus(int step);
    void OnFocusChanged(QWidget* now);

    QPointer<CView> m_pActiveView;
    std::map<UINT, QAction*> m_actions;
    std::map<UINT, QAction*> m_accelerators;
    std::map<UINT, QWidget*> m_controlBars;
    std::map<UINT, int> m_timerIds;      // our id -> Qt timer id
    std::map<UINT, int> m_timerPeriods;  // our id -> period
    QString m_strTitle;
    DWORD m_dwStyle = 0;
    CDocument* m_pDocument = nullptr;
    BOOL m_bFailTimers = FALSE;
    CBackingStoreReserve m_backingStoreReserve;
    BOOL m_bClosing = FALSE;
    bool m_bSettingActive = false;
    bool m_bIdleUpdatePending = false;
};
