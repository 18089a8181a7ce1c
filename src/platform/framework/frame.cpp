/*
 * Runs the main window: LoadFrame sets up title, icon, geometry, menus, keys and client area, and
 * InitialUpdateFrame then picks an active view, gives the views their first update and shows the
 * window. Menu and key actions enter through ExecuteCommand, which sends the number along the
 * route twice, first to ask for its state and then to carry it out. Keyboard focus and active view
 * follow each other through OnFocusChanged and SetActiveView. UpdateCommandUI asks again for the
 * state of the stored actions after commands, timers, view changes and user input.
 */
#include "platform/framework/frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

#include "platform/framework/app.h"
#include "platform/framework/resources.h"
#include "platform/framework/splitter.h"

namespace {

// Every view in the widget tree below `root`, parents before children, in child order.
void CollectViews(QWidget* root, std::vector<CView*>& views) {
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Dialogs and popups can be children too, but they are windows of their own and their
        // views do not belong to this one.
        if (!widget || widget->isWindow()) continue;
        if (auto* view = dynamic_cast<CView*>(widget)) views.push_back(view);
        CollectViews(widget, views);
    }
}

// The panes below `widget` (the views that hold no other view) in the order their splitters lay
// them out, row by row and each row from the left: the order Tab goes round them. The order of
// the widgets' children is no guide, as raising a widget moves it to the end.
void CollectPanes(QWidget* widget, std::vector<CView*>& panes) {
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(widget)) {
        for (int row = 0; row < splitter->GetRowCount(); ++row) {
            for (int col = 0; col < splitter->GetColumnCount(); ++col) {
                // A pane may hold another splitter, which is laid out in place: with two columns
                // whose left one is split into two rows, the order is upper left, lower left,
                // right.
                if (CView* pane = splitter->GetPane(row, col)) CollectPanes(pane, panes);
            }
        }
        return;
    }
    // The count shows whether a view turned up below; if one did, this view is a container and not
    // a pane.
    const std::size_t before = panes.size();
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (childWidget && !childWidget->isWindow()) CollectPanes(childWidget, panes);
    }
    if (auto* view = dynamic_cast<CView*>(widget); view && panes.size() == before) panes.push_back(view);
}

QRect PrimaryAvailableGeometry() {
    QScreen* screen = qApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

int GetSystemMetrics(int index) {
    QScreen* screen = qApp ? QGuiApplication::primaryScreen() : nullptr;
    const QRect geometry = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    switch (index) {
    case SM_CXSCREEN: return geometry.width();
    case SM_CYSCREEN: return geometry.height();
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXVIRTUALSCREEN: return screen ? screen->virtualGeometry().width() : geometry.width();
    case SM_CYVIRTUALSCREEN: return screen ? screen->virtualGeometry().height() : geometry.height();
    default: return 0;
    }
}

RECT GetWorkArea() {
    const QRect area = PrimaryAvailableGeometry();
    // RECT's right and bottom lie one past the last pixel, QRect's right() on it, so they are
    // computed from the width and height: 1024 pixels from 0 give 1024 and not 1023.
    return RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

CFrameWnd::CFrameWnd() {
    AddCommand(ID_VIEW_TOOLBAR, [this] { OnBarCheck(ID_VIEW_TOOLBAR); });
    AddUpdate(ID_VIEW_TOOLBAR, [this](CCmdUI* ui) { OnUpdateControlBarMenu(ui); });
    AddCommand(ID_VIEW_STATUS_BAR, [this] { OnBarCheck(ID_VIEW_STATUS_BAR); });
    AddUpdate(ID_VIEW_STATUS_BAR, [this](CCmdUI* ui) { OnUpdateControlBarMenu(ui); });
    AddCommand(ID_NEXT_PANE, [this] { MovePaneFocus(1); });
    AddCommand(ID_PREV_PANE, [this] { MovePaneFocus(-1); });
    if (qApp) {
        QObject::connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
        // On the application object the filter sees events meant for widgets throughout the
        // program, whichever window has them.
        qApp->installEventFilter(this);
    }
}

bool CFrameWnd::eventFilter(QObject* watched, QEvent* event) {
    // Once the user's input has been handled, the menu items and buttons are brought up to
    // date, as the platform does when its message queue runs empty.
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
        // The filter runs before the receiver gets the event, so the update waits for a zero
        // timer. The flag folds events that arrive before it fires into one update.
        if (!m_bIdleUpdatePending) {
            m_bIdleUpdatePending = true;
            QTimer::singleShot(0, this, [this] {
                m_bIdleUpdatePending = false;
                UpdateCommandUI();
            });
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

CFrameWnd::~CFrameWnd() {
    for (const auto& timer : m_timerIds) killTimer(timer.second);
    // Cleared only while it still names this frame, as another window may have taken its place.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, CCreateContext* context) {
    CREATESTRUCT cs;
    cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    // An override may change size, place and style here, or refuse the window, so nothing is built
    // before this call.
    if (!PreCreateWindow(cs)) return FALSE;
    m_dwStyle = cs.style;
    m_pDocument = context ? context->m_pCurrentDoc : nullptr;

    m_strTitle = ResourceStringField(resourceId, 0);
    if (m_strTitle.isEmpty()) m_strTitle = LoadResourceString(AFX_IDS_APP_TITLE);
    const QIcon icon = LoadResourceIcon(resourceId);
    if (!icon.isNull()) setWindowIcon(icon);

    // Position and size as asked; without them a window of four fifths of the work area,
    // centred on it.
    const QRect area = PrimaryAvailableGeometry();
    // Each size defaults by itself: on a work area 1920 wide the default is 1536, and centring
    // puts the left edge 192 in. The position is used only when both x and y are given.
    const int width = cs.cx != CW_USEDEFAULT ? cs.cx : area.width() * 4 / 5;
    const int height = cs.cy != CW_USEDEFAULT ? cs.cy : area.height() * 4 / 5;
    if (cs.x != CW_USEDEFAULT && cs.y != CW_USEDEFAULT) {
        setGeometry(cs.x, cs.y, width, height);
    } else {
        setGeometry(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2,
                    width, height);
    }

    BuildMenu(resourceId);
    LoadAccelerators(resourceId);
    OnUpdateFrameTitle();
    // Comes before UpdateCommandUI, so the views and bars made by an override can answer for their
    // commands.
    if (OnCreate(context) == -1) return FALSE;
    UpdateCommandUI();
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

int CFrameWnd::OnCreate(CCreateContext* context) { return OnCreateClient(context) ? 0 : -1; }

BOOL CFrameWnd::OnCreateClient(CCreateContext* context) {
    if (!context || !context->m_pNewViewClass) return TRUE;
    CView* view = context->m_pNewViewClass();
    if (!view) return FALSE;
    // Until setCentralWidget takes it over, the view belongs to this method and is deleted on
    // failure.
    if (!view->Create(this, context)) {
        delete view;
        return FALSE;
    }
    setCentralWidget(view);
    return TRUE;
}

void CFrameWnd::OnClose() {
    // The window goes, and its timers with it.
    for (const auto& timer : m_timerIds) killTimer(timer.second);
    m_timerIds.clear();
    m_timerPeriods.clear();
    m_bClosing = TRUE;
}

void CFrameWnd::OnTimer(UINT) {}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
    if (document) m_pDocument = document;
    std::vector<CView*> views;
    CollectViews(this, views);
    if (!m_pActiveView && !views.empty()) SetActiveView(views.front(), FALSE);
    for (CView* view : views) view->OnInitialUpdate();
    OnUpdateFrameTitle();
    UpdateCommandUI();
    if (makeVisible) {
        CWinApp* app = AfxGetApp();
        ShowWindow(app ? app->m_nCmdShow : SW_SHOWDEFAULT);
    }
}

void CFrameWnd::ShowWindow(int showCommand) {
    switch (showCommand) {
    case SW_HIDE: hide(); break;
    case SW_SHOWNORMAL: showNormal(); break;
    case SW_SHOWMINIMIZED: showMinimized(); break;
    case SW_SHOWMAXIMIZED: showMaximized(); break;
    default: show(); break;  // keeps a maximised or minimised state
    }
}

void CFrameWnd::UpdateWindow() { repaint(); }

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* previous = m_pActiveView;
    m_pActiveView = view;
    if (view) {
        QWidget* focus = QApplication::focusWidget();
        // Focus that already sits in the view or in one of its child controls stays where it is.
        if (!focus || (focus != view && !view->isAncestorOf(focus))) {
            // setFocus can report through focusChanged before it returns; the flag makes
            // OnFocusChanged ignore that, so this call alone decides the active view.
            m_bSettingActive = true;
            view->setFocus(Qt::OtherFocusReason);
            m_bSettingActive = false;
        }
    }
    if (notify && previous != view) {
        // The old view hears of the change before the new one, when m_pActiveView already names
        // the new one.
        if (previous) previous->OnActivateView(FALSE, view, previous);
        if (view) view->OnActivateView(TRUE, view, previous);
    }
    if (previous != view) UpdateCommandUI();
}

void CFrameWnd::OnFocusChanged(QWidget* now) {
    // With no focus widget, as when another program comes to the front, the last active view is
    // kept and commands still reach it.
    if (!now || m_bSettingActive || now->window() != this) return;
    // Walks up from the focused control, so the innermost view around it becomes active.
    for (QWidget* widget = now; widget && widget != this; widget = widget->parentWidget()) {
        if (auto* view = dynamic_cast<CView*>(widget)) {
            if (view != m_pActiveView) SetActiveView(view, TRUE);
            return;
        }
    }
}

BOOL CFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui) {
    if (CView* view = m_pActiveView; view && view->OnCmdMsg(id, ui)) return TRUE;
    if (HandleOwnCommand(id, ui)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(id, ui) : FALSE;
}

BOOL CFrameWnd::ExecuteCommand(UINT id) {
    // A command that is disabled now (nothing handles it) is not carried out.
    CCmdUI state(id);
    // The state is asked afresh because accelerator actions stay enabled: here is where a key for
    // a disabled command stops.
    if (!QueryCommand(&state) || !state.m_bEnabled) {
        UpdateCommandUI();
        return FALSE;
    }
    const BOOL handled = OnCmdMsg(id, nullptr);
    UpdateCommandUI();
    return handled;
}

BOOL CFrameWnd::QueryCommand(CCmdUI* ui) {
    if (!ui) return FALSE;
    if (OnCmdMsg(ui->m_nID, ui)) return TRUE;
    // A CCmdUI starts enabled, so a number that nobody answered for must be switched off.
    ui->Enable(FALSE);
    return FALSE;
}

void CFrameWnd::UpdateCommandUI() {
    for (const auto& [id, action] : m_actions) {
        CCmdUI ui(id);
        QueryCommand(&ui);
        action->setEnabled(ui.m_bEnabled != FALSE);
        if (ui.m_nCheck >= 0) {
            // An action ignores setChecked until it is checkable. Qt also flips a checkable action
            // when it is clicked, and this puts back the state the handlers report.
            action->setCheckable(true);
            action->setChecked(ui.m_nCheck == 1);
        } else if (action->isCheckable()) {
            action->setChecked(false);  // a command that nobody checks now shows no check
        }
    }
}

QAction* CFrameWnd::FindCommandAction(UINT id) const {
    auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QAction* CFrameWnd::GetCommandAction(UINT id) {
    // One action serves a number wherever it appears, so its enabling and check are set once.
    if (QAction* action = FindCommandAction(id)) return action;
    auto* action = new QAction(this);
    // The string of a command is "status-bar prompt\ntooltip".
    const QString text = LoadResourceString(id);
    const QString prompt = text.section(QLatin1Char('\n'), 0, 0);
    const QString tip = text.section(QLatin1Char('\n'), 1);
    // From "Saves the file\nSave" the text becomes "Save"; with no second line the number itself
    // is shown until a menu sets its own text.
    action->setText(tip.isEmpty() ? QString::number(id) : tip);
    action->setStatusTip(prompt);
    if (!tip.isEmpty()) action->setToolTip(tip);
    action->setData(id);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);  // its keys work wherever the focus is in this window
    QObject::connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    m_actions[id] = action;
    return action;
}

void CFrameWnd::BuildMenu(UINT resourceId) {
    std::vector<MenuResourceItem> bar;
    if (!LoadMenuResource(resourceId, bar)) return;
    QMenuBar* menus = menuBar();
    std::function<void(QMenu*, const std::vector<MenuResourceItem>&)> fill =
        [&](QMenu* menu, const std::vector<MenuResourceItem>& items) {
            for (const MenuResourceItem& item : items) {
                if (item.separator) {
                    menu->addSeparator();
                } else if (!item.items.empty()) {
                    QMenu* popup = menu->addMenu(item.text);
                    QObject::connect(popup, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
                    fill(popup, item.items);
                } else {
                    QAction* action = GetCommandAction(item.id);
                    // The menu's text replaces the one from the string resource. A command listed
                    // twice shares one action, so the last text shows in both places.
                    action->setText(item.text);
                    menu->addAction(action);
                }
            }
        };
    for (const MenuResourceItem& item : bar) {
        if (!item.items.empty()) {
            QMenu* popup = menus->addMenu(item.text);
            QObject::connect(popup, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
            fill(popup, item.items);
        } else if (!item.separator) {
            // A command directly on the menu bar.
            QAction* action = GetCommandAction(item.id);
            action->setText(item.text);
            menus->addAction(action);
        }
    }
}

void CFrameWnd::LoadAccelerators(UINT resourceId) {
    std::vector<AcceleratorResourceEntry> entries;
    if (!LoadAcceleratorResource(resourceId, entries)) return;
    for (const AcceleratorResourceEntry& entry : entries) {
        // The keys live on an action of their own that stays enabled: a key whose command is
        // disabled now is still used up and does nothing, so no pane acts on it by itself (a
        // list would copy its item's name on Ctrl+C).
        GetCommandAction(entry.id);  // the command's state, kept as for any other
        // A reference into the map: the first key creates the action, and later ones for the same
        // command join its list, since setShortcuts replaces the whole list.
        QAction*& keys = m_accelerators[entry.id];
        if (!keys) {
            keys = new QAction(this);
            keys->setShortcutContext(Qt::WindowShortcut);
            addAction(keys);
            const UINT id = entry.id;
            QObject::connect(keys, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        }
        QList<QKeySequence> sequences = keys->shortcuts();
        sequences.append(QKeySequence(entry.key, QKeySequence::PortableText));
        keys->setShortcuts(sequences);
    }
}

QAction* CFrameWnd::FindAcceleratorAction(UINT id) const {
    auto found = m_accelerators.find(id);
    return found == m_accelerators.end() ? nullptr : found->second;
}

// QMainWindow would otherwise offer its own context menu of toolbars and docks; null gives none.
QMenu* CFrameWnd::createPopupMenu() { return nullptr; }

void CFrameWnd::AddControlBar(UINT id, QWidget* bar) { m_controlBars[id] = bar; }

QWidget* CFrameWnd::GetControlBar(UINT id) const {
    auto found = m_controlBars.find(id);
    return found == m_controlBars.end() ? nullptr : found->second;
}

void CFrameWnd::EnableDocking(DWORD) {}

void CFrameWnd::OnBarCheck(UINT id) {
    // isHidden is the bar's own setting, while isVisible is also false when the frame itself is
    // not shown. The check mark uses the same test.
    if (QWidget* bar = GetControlBar(id)) bar->setVisible(bar->isHidden());
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    QWidget* bar = GetControlBar(ui->m_nID);
    if (!bar) {
        ui->Enable(FALSE);
        return;
    }
    ui->SetCheck(bar->isHidden() ? 0 : 1);
}

void CFrameWnd::MovePaneFocus(int step) {
    CView* view = m_pActiveView;
    // Only the splitter directly around the active view counts, unlike the Tab order, which takes
    // in nested ones.
    auto* splitter = view ? dynamic_cast<CSplitterWnd*>(view->parentWidget()) : nullptr;
    if (!splitter) return;
    std::vector<CView*> panes;
    for (int row = 0; row < splitter->GetRowCount(); ++row) {
        for (int col = 0; col < splitter->GetColumnCount(); ++col) {
            if (CView* pane = splitter->GetPane(row, col)) panes.push_back(pane);
        }
    }
    const int count = static_cast<int>(panes.size());
    for (int index = 0; index < count; ++index) {
        if (panes[static_cast<size_t>(index)] == view) {
            // % keeps the sign in C++, so count is added before the second one: from index 0 with
            // step -1 and 3 panes, -1 becomes 2.
            SetActiveView(panes[static_cast<size_t>(((index + step) % count + count) % count)], TRUE);
            return;
        }
    }
}

bool CFrameWnd::focusNextPrevChild(bool next) {
    std::vector<CView*> panes;
    CollectPanes(this, panes);
    // Hidden and disabled panes would stop the round, as they cannot take the focus.
    std::erase_if(panes, [](CView* pane) { return !pane->isVisible() || !pane->isEnabled(); });
    if (panes.empty()) return QMainWindow::focusNextPrevChild(next);
    const int count = static_cast<int>(panes.size());
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (int index = 0; index < count; ++index) {
        CView* pane = panes[static_cast<size_t>(index)];
        if (focus && (focus == pane || pane->isAncestorOf(focus))) at = index;
    }
    // With the focus outside the panes, Tab enters at the first and Shift+Tab at the last;
    // otherwise the step wraps round both ends.
    const int target = at < 0 ? (next ? 0 : count - 1) : ((at + (next ? 1 : -1)) % count + count) % count;
    SetActiveView(panes[static_cast<size_t>(target)], TRUE);
    return true;
}

void CFrameWnd::OnUpdateFrameTitle() {
    if ((m_dwStyle & FWS_ADDTOTITLE) && m_pDocument) {
        setWindowTitle(QString::fromStdString(m_pDocument->GetTitle()) + QStringLiteral(" - ") + m_strTitle);
    } else {
        setWindowTitle(m_strTitle);
    }
}

UINT CFrameWnd::SetTimer(UINT id, UINT elapse) {
    if (m_bFailTimers) return 0;
    // An identifier has at most one timer: setting it again drops the old one, even if the new one
    // then fails to start.
    KillTimer(id);
    // The clamped period is what runs and what GetTimerElapse reports, and it may differ from
    // `elapse`.
    const int period = static_cast<int>(std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    const int timer = startTimer(period);
    if (timer == 0) return 0;
    m_timerIds[id] = timer;
    m_timerPeriods[id] = period;
    return id;
}

BOOL CFrameWnd::KillTimer(UINT id) {
    auto found = m_timerIds.find(id);
    if (found == m_timerIds.end()) return FALSE;
    killTimer(found->second);
    m_timerIds.erase(found);
    m_timerPeriods.erase(id);
    return TRUE;
}

int CFrameWnd::GetTimerElapse(UINT id) const {
    auto found = m_timerPeriods.find(id);
    return found == m_timerPeriods.end() ? -1 : found->second;
}

void CFrameWnd::timerEvent(QTimerEvent* event) {
    for (const auto& [id, timer] : m_timerIds) {
        if (timer == event->timerId()) {
            OnTimer(id);
            UpdateCommandUI();
            // OnTimer may add or stop timers and so change the map; returning at once keeps the
            // loop from using a stale iterator.
            return;
        }
    }
    QMainWindow::timerEvent(event);
}

void CFrameWnd::resizeEvent(QResizeEvent* event) {
    m_backingStoreReserve.OnResize(this, event->size());
    QMainWindow::resizeEvent(event);
}

void CFrameWnd::closeEvent(QCloseEvent* event) {
    // OnClose answers through m_bClosing: the base version sets it, so an override that returns
    // without calling the base keeps the window open.
    m_bClosing = FALSE;
    OnClose();
    if (m_bClosing) event->accept();
    else event->ignore();
}

BOOL CFrameWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    if (!placement) return FALSE;
    if (isMinimized()) placement->showCmd = SW_SHOWMINIMIZED;
    else if (isMaximized()) placement->showCmd = SW_SHOWMAXIMIZED;
    else placement->showCmd = SW_SHOWNORMAL;
    QRect normal = normalGeometry();
    if (!normal.isValid()) normal = geometry();
    const QRect area = PrimaryAvailableGeometry();
    // In 64 bits: a window placed at the far end of the coordinate range stays representable.
    const auto toInt = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
    };
    // The rectangle is relative to the work area: a window at y 140 on a work area that starts at
    // y 40 gives a top of 100.
    const std::int64_t left = std::int64_t{normal.left()} - area.left();
    const std::int64_t top = std::int64_t{normal.top()} - area.top();
    placement->rcNormalPosition = RECT{toInt(left), toInt(top), toInt(left + normal.width()),
                                       toInt(top + normal.height())};
    return TRUE;
}
