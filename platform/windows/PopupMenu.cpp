/*
 * Shows popup menus, or hands them to a test answerer kept in a function-local static. The chosen
 * action's data becomes a command id, which is posted to the owner as WM_COMMAND.
 * ScopedPopupMenuAnswerer swaps the answerer in and restores the previous one when it ends. The
 * remaining functions edit a menu's actions, reading each action's data as its command id.
 */
#include "PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

PopupMenuAnswerer& Answerer() {
    static PopupMenuAnswerer answerer;
    return answerer;
}

} // namespace

UINT TrackPopupMenu(QMenu& menu, const QPoint& screenPoint, QWidget* owner) {
    UINT id = 0;
    if (Answerer()) {
        id = Answerer()(menu, screenPoint);
    } else if (const QAction* chosen = menu.exec(screenPoint)) {
        id = chosen->data().toUInt();
    }
    // Id 0 means nothing was chosen and is never posted; with a null owner the id is only
    // returned.
    if (id != 0 && owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return id;
}

ScopedPopupMenuAnswerer::ScopedPopupMenuAnswerer(PopupMenuAnswerer answerer)
    : m_previous(std::move(Answerer())) {
    Answerer() = std::move(answerer);
}

ScopedPopupMenuAnswerer::~ScopedPopupMenuAnswerer() {
    Answerer() = std::move(m_previous);
}

bool ModifyMenuText(QMenu& menu, UINT id, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || action->data().toUInt() != id) continue;
        action->setText(text);
        return true;
    }
    return false;
}

bool DeleteMenuAt(QMenu& menu, int position) {
    const QList<QAction*> actions = menu.actions();
    if (position < 0 || position >= actions.size()) return false;
    QAction* action = actions[position];
    menu.removeAction(action);
    // An action parented by the menu is deleted; an action owned by something else is only
    // detached.
    if (action->parent() == &menu) delete action;
    return true;
}

std::vector<UINT> MenuCommandIds(const QMenu& menu) {
    std::vector<UINT> ids;
    for (const QAction* action : menu.actions())
        ids.push_back(action->isSeparator() ? 0u : action->data().toUInt());
    return ids;
}
