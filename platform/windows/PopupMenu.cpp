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
