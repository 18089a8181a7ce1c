/*
 * Turns a toolbar resource into Qt actions on a frame's toolbar. Create must succeed first, since
 * it stores the frame that LoadToolBar asks for each command's action. Loading checks the resource
 * and its bitmap strip, then replaces the old contents, and the index queries read the result back
 * from the QToolBar's own action list.
 */
#include "platform/framework/tool_bar.h"

#include <QAction>
#include <QPixmap>

#include "platform/framework/frame.h"
#include "platform/framework/resources.h"

CToolBar::CToolBar() {
    setIconSize(QSize(16, 15));
    setFloatable(true);
    setMovable(true);
}

BOOL CToolBar::Create(CFrameWnd* parent, DWORD style, UINT id) {
    if (!parent || m_pFrame) return FALSE;
    m_pFrame = parent;
    m_dwStyle = style;
    setObjectName(QStringLiteral("toolbar%1").arg(id));
    // The masked side must be exactly CBRS_BOTTOM for the bottom; other values, such as no side at
    // all, go to the top.
    parent->addToolBar((style & CBRS_ALIGN_ANY) == CBRS_BOTTOM ? Qt::BottomToolBarArea : Qt::TopToolBarArea, this);
    parent->AddControlBar(id, this);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id) {
    if (!m_pFrame) return FALSE;
    ToolBarResource resource;
    if (!LoadToolBarResource(id, resource)) return FALSE;
    const QImage strip = LoadResourceBitmap(resource.bitmap);
    // Failing here, before clear(), keeps the previous buttons.
    if (strip.isNull() || resource.width <= 0 || strip.height() < resource.height) return FALSE;
    setIconSize(QSize(resource.width, resource.height));
    clear();
    int picture = 0;
    for (UINT command : resource.buttons) {
        if (command == ID_SEPARATOR) {
            addSeparator();
            continue;
        }
        // Buttons take the strip's pictures in order; separators take none.
        QAction* action = m_pFrame->GetCommandAction(command);
        const int x = picture * resource.width;
        // With 16-pixel pictures in a 48-pixel strip, the third button cuts at x = 32; a fourth
        // would need 48 + 16 = 64, so it is added without a new icon.
        if (x + resource.width <= strip.width())
            action->setIcon(PixelArtIcon(QPixmap::fromImage(strip.copy(x, 0, resource.width, resource.height))));
        ++picture;
        addAction(action);
    }
    return TRUE;
}

// Tooltips and status-bar prompts come with the buttons' actions; the bits are kept.
void CToolBar::SetBarStyle(DWORD style) { m_dwStyle = style; }

void CToolBar::EnableDocking(DWORD sides) {
    Qt::ToolBarAreas areas;
    if (sides & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (sides & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (sides & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (sides & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    setAllowedAreas(areas);
    setMovable(areas != Qt::ToolBarAreas());
}

int CToolBar::GetCount() const { return static_cast<int>(actions().size()); }

UINT CToolBar::GetItemID(int index) const {
    const QList<QAction*> items = actions();
    // An index out of range reads as a separator too.
    if (index < 0 || index >= items.size()) return ID_SEPARATOR;
    QAction* action = items[index];
    return action->isSeparator() ? ID_SEPARATOR : action->data().toUInt();
}
