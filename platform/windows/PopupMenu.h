#pragma once

#include "WinDefs.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QWidget;

// TrackPopupMenu: shows a popup menu at a screen point and sends the chosen item's command id
// (the action's data) to the owner as a posted WM_COMMAND (id, 0). Returns the chosen id, 0 when
// nothing was chosen. Every popup menu goes through here, so that tests can answer it without a
// nested event loop.
UINT TrackPopupMenu(QMenu& menu, const QPoint& screenPoint, QWidget* owner);

// For tests: while installed, the answerer is called with the menu (its actions as they would be
// shown) instead of showing it, and its result is taken as the chosen id (0 for none).
using PopupMenuAnswerer = std::function<UINT(QMenu& menu, const QPoint& screenPoint)>;
class ScopedPopupMenuAnswerer {
public:
    explicit ScopedPopupMenuAnswerer(PopupMenuAnswerer answerer);
    ~ScopedPopupMenuAnswerer();
    ScopedPopupMenuAnswerer(const ScopedPopupMenuAnswerer&) = delete;
    ScopedPopupMenuAnswerer& operator=(const ScopedPopupMenuAnswerer&) = delete;

private:
    PopupMenuAnswerer m_previous;
};

// Menu edits by command id (the action's data) or by position, as the windows' menus need them.
// A separator has no command.

// Gives the entry of command `id` the text; false (and nothing changed) when no entry has it.
bool ModifyMenuText(QMenu& menu, UINT id, const QString& text);
// Removes the entry at `position` (separators count); false when there is none.
bool DeleteMenuAt(QMenu& menu, int position);
// The entries' command ids in order, 0 for a separator.
std::vector<UINT> MenuCommandIds(const QMenu& menu);
