#pragma once
// A popup menu's command entries as they would show: enabled and checked by command id (the
// action's data), from every depth of the menu.
#include <QAction>
#include <QMenu>
#include <map>

struct MenuEntryState {
    bool enabled;
    bool checked;
};

inline void CollectMenuEntries(const QMenu& menu, std::map<int, MenuEntryState>& entries) {
    for (const QAction* action : menu.actions()) {
        if (action->menu())
            CollectMenuEntries(*action->menu(), entries);
        else
            entries[action->data().toInt()] = {action->isEnabled(), action->isChecked()};
    }
}
