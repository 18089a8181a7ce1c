/*
 * Looks up commands in two maps, one of handlers and one of update functions, where a range sits
 * under its first number and stores its last. HandleOwnCommand runs the handler it finds or, given
 * a CCmdUI, lets the update function fill in the state. The wait cursor calls keep a nesting count
 * beside Qt's own stack of override cursors.
 */
#include "platform/framework/command.h"

#include <QApplication>
#include <QCursor>

void CCmdTarget::AddCommand(UINT id, std::function<void()> handler) {
    // A single command is a range that ends at its own number; adding the same first number again
    // replaces the entry.
    m_commands[id] = Entry{id, [handler = std::move(handler)](UINT) { handler(); }, {}};
}

void CCmdTarget::AddCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
    m_commands[first] = Entry{last, std::move(handler), {}};
}

void CCmdTarget::AddUpdate(UINT id, std::function<void(CCmdUI*)> update) {
    m_updates[id] = Entry{id, {}, std::move(update)};
}

void CCmdTarget::AddUpdateRange(UINT first, UINT last, std::function<void(CCmdUI*)> update) {
    m_updates[first] = Entry{last, {}, std::move(update)};
}

namespace {

template <class Map>
auto FindIn(const Map& map, UINT id) -> decltype(&map.begin()->second) {
    // The range with the greatest first id not above `id`; ranges do not overlap.
    auto it = map.upper_bound(id);
    if (it == map.begin()) return nullptr;
    // With ranges 10..19 and 30..39, id 35 steps back from the end to 30..39 and fits, while id 25
    // steps back to 10..19 and fails the check on `last`.
    --it;
    return id <= it->second.last ? &it->second : nullptr;
}

}  // namespace

const CCmdTarget::Entry* CCmdTarget::FindCommand(UINT id) const { return FindIn(m_commands, id); }
const CCmdTarget::Entry* CCmdTarget::FindUpdate(UINT id) const { return FindIn(m_updates, id); }

BOOL CCmdTarget::HandleOwnCommand(UINT id, CCmdUI* ui) {
    if (ui) {
        if (const Entry* update = FindUpdate(id)) {
            update->update(ui);
            return TRUE;
        }
        return FindCommand(id) ? TRUE : FALSE;
    }
    const Entry* command = FindCommand(id);
    if (!command) return FALSE;
    // A copy: the handler may replace its own table entry.
    std::function<void(UINT)> handler = command->handler;
    handler(id);
    return TRUE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, CCmdUI* ui) { return HandleOwnCommand(id, ui); }

namespace {
int g_waitDepth = 0;
}

void BeginWaitCursor() {
    ++g_waitDepth;
    if (qApp) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWaitCursor() {
    if (g_waitDepth == 0) return;  // unbalanced end: nothing to restore
    --g_waitDepth;
    if (qApp) QApplication::restoreOverrideCursor();
}
