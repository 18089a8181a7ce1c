#include "platform/framework/status_bar.h"

#include <dlfcn.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/framework/frame.h"
#include "platform/framework/info_pane.h"
#include "platform/framework/resources.h"

namespace {

// The lock keys' state as the X server tells it (bit 0 Caps, 1 Num, 2 Scroll), or -1 where
// the platform does not tell it. libX11 is looked up at run time, so the program neither
// needs it to build nor to run elsewhere.
int QueryLockKeys() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return -1;
    using GetIndicatorState = int (*)(void* display, unsigned int device, unsigned int* state);
    static GetIndicatorState getState = [] {
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        return library ? reinterpret_cast<GetIndicatorState>(dlsym(library, "XkbGetIndicatorState")) : nullptr;
    }();
    if (!getState) return -1;
    constexpr unsigned int kCoreKeyboard = 0x0100;  // XkbUseCoreKbd
    unsigned int state = 0;
    if (getState(x11->display(), kCoreKeyboard, &state) != 0) return -1;
    return static_cast<int>(state & 7);
}

int LockBit(UINT id) {
    switch (id) {
    case ID_INDICATOR_CAPS: return 1;
    case ID_INDICATOR_NUM: return 2;
    case ID_INDICATOR_SCRL: return 4;
    default: return 0;
    }
}

}  // namespace

CStatusBar::CStatusBar() {
    // A prompt over the message pane ends: the pane shows the idle text again.
    QObject::connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (!message.isEmpty()) {
            m_bShowingPrompt = true;
        } else if (m_bShowingPrompt) {
            m_bShowingPrompt = false;
            if (!m_panes.empty() && m_panes.front().id == ID_SEPARATOR) SetPaneText(0, m_idleText, TRUE);
        }
    });
}

BOOL CStatusBar::Create(CFrameWnd* parent, DWORD, UINT id) {
    if (!parent || parentWidget()) return FALSE;
    parent->setStatusBar(this);
    parent->AddControlBar(id, this);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (!ids || count <= 0 || !m_panes.empty()) return FALSE;
    m_idleText = LoadResourceString(AFX_IDS_IDLEMESSAGE);
    for (int index = 0; index < count; ++index) {
        Pane pane;
        pane.id = ids[index];
        pane.text = pane.id == ID_SEPARATOR ? m_idleText : LoadResourceString(pane.id);
        pane.label = new QLabel(pane.text, this);
        if (pane.id == ID_SEPARATOR) {
            addWidget(pane.label, 1);
        } else {
            pane.label->setFrameShape(QFrame::Panel);
            pane.label->setFrameShadow(QFrame::Sunken);
            pane.label->setAlignment(Qt::AlignCenter);
            pane.label->setMinimumWidth(pane.label->fontMetrics().horizontalAdvance(pane.text) + 12);
            addPermanentWidget(pane.label);
        }
        m_panes.push_back(pane);
    }
    // Among the panes that are not indicators it comes last: right of the message pane.
    m_pInfoPane = new CInfoPane(this);
    addWidget(m_pInfoPane, 0);
    m_pInfoPane->hide();
    if (qApp) qApp->installEventFilter(this);
    UpdateIndicators();
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int index, const QString& text, BOOL update) {
    if (index < 0 || index >= GetPaneCount()) return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.text = text;
    if (pane.on) pane.label->setText(text);
    if (update) pane.label->repaint();
    return TRUE;
}

QString CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= GetPaneCount()) return QString();
    return m_panes[static_cast<size_t>(index)].text;
}

void CStatusBar::SetInfoText(const QString& text) {
    if (!m_pInfoPane) return;
    m_pInfoPane->SetText(text);
    if (text.isEmpty()) {
        m_pInfoPane->hide();  // for good: a prompt that ends does not show it again
    } else if (currentMessage().isEmpty()) {
        m_pInfoPane->show();
    } else {
        // A prompt covers the panes left of the indicators, which QStatusBar hides meanwhile;
        // the pane comes back with them when the prompt ends.
        m_pInfoPane->hide();
        m_pInfoPane->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
}

QString CStatusBar::GetInfoText() const { return m_pInfoPane ? m_pInfoPane->GetText() : QString(); }

BOOL CStatusBar::IsIndicatorOn(int index) const {
    if (index < 0 || index >= GetPaneCount()) return FALSE;
    return m_panes[static_cast<size_t>(index)].on ? TRUE : FALSE;
}

void CStatusBar::UpdateIndicators() {
    const int locks = QueryLockKeys();
    for (Pane& pane : m_panes) {
        const int bit = LockBit(pane.id);
        if (bit == 0) continue;
        // Where the state is unknown the indicator stays blank, never claiming a lock is on.
        pane.on = locks >= 0 && (locks & bit) != 0;
        pane.label->setText(pane.on ? pane.text : QString());
    }
}

bool CStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) UpdateIndicators();
    } else if (event->type() == QEvent::ApplicationActivate) {
        UpdateIndicators();
    }
    return QStatusBar::eventFilter(watched, event);
}
