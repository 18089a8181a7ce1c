// Commands: the numbers the program's menu items, toolbar buttons and keys carry, the state
// object that update handlers fill in, and the handler tables that every command target keeps.
//
// A command is routed active view -> its document -> frame -> application (see CFrameWnd); the
// first target whose table has the number handles it. A command that nobody on that route
// handles is shown disabled.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/types.h"

// The integer hint of a view update: the address of a NUL-terminated path, or 0.
using LPARAM = std::intptr_t;

// Standard command numbers of the framework.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_SEND_MAIL = 57612;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;

// Child-window identifiers the framework gives its bars and first pane.
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_PANE_FIRST = 59648;

// String numbers the framework uses.
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;

// What an update handler says about one command. Starts enabled and with the check state
// untouched; the caller applies the result to the command's menu item and toolbar button.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}

    void Enable(BOOL on = TRUE) { m_bEnabled = on ? TRUE : FALSE; }
    // 0 unchecked, 1 checked (a pressed toolbar button).
    void SetCheck(int check = 1) { m_nCheck = check ? 1 : 0; }

    UINT m_nID;
    BOOL m_bEnabled = TRUE;
    int m_nCheck = -1;  // -1: no update handler set a check state
};

// Anything that handles commands: views, documents, frames, the application, dialogs.
class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // With `ui` null: carries out command `id`. With `ui`: lets the command's update handler
    // fill `ui` (a command with a handler and no update handler is enabled). TRUE when this
    // target handles the command; routing targets pass it on when they do not.
    virtual BOOL OnCmdMsg(UINT id, CCmdUI* ui);

protected:
    // Handler tables, filled once (usually in the constructor).
    void AddCommand(UINT id, std::function<void()> handler);
    void AddCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler);
    void AddUpdate(UINT id, std::function<void(CCmdUI*)> update);
    void AddUpdateRange(UINT first, UINT last, std::function<void(CCmdUI*)> update);

    // TRUE when this target's own table has the command (used by the routing overrides).
    BOOL HandleOwnCommand(UINT id, CCmdUI* ui);

private:
    struct Entry {
        UINT last = 0;
        std::function<void(UINT)> handler;
        std::function<void(CCmdUI*)> update;
    };
    const Entry* FindCommand(UINT id) const;
    const Entry* FindUpdate(UINT id) const;

    std::map<UINT, Entry> m_commands;  // by first id of the range
    std::map<UINT, Entry> m_updates;
};

// The wait cursor: shown between the two calls; calls nest.
void BeginWaitCursor();
void EndWaitCursor();

// Shows the wait cursor for the lifetime of the object.
class CWaitCursor {
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
