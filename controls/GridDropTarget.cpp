/*
 * Bridges the toolkit's drag-and-drop events to a grid's MK_/DROPEFFECT handlers, and runs
 * outgoing drags. Register installs the target as an event filter on the grid's viewport.
 * eventFilter then turns each drag event into key-state flags and a point, and calls the matching
 * On* method. That method forwards to the grid only when the window is the registered grid, and
 * its returned effect answers the event. DoDragDrop starts a drag through a loop installed with
 * SetDragLoop, or else through a QDrag, converting allowed effects to toolkit actions and the
 * result back.
 */
#include "GridDropTarget.h"

#include "GridCtrl.h"

#include <QDrag>
#include <QDropEvent>
#include <QLoggingCategory>
#include <QMimeData>

namespace {

Q_LOGGING_CATEGORY(lcGridDrop, "dsp.grid.drop", QtWarningMsg)

DragLoop& InstalledDragLoop() {
    // Function-local static shared by the whole program: it stays empty until SetDragLoop installs
    // a loop, and DoDragDrop checks it on every call.
    static DragLoop loop;
    return loop;
}

// Only Ctrl, Shift and the left and right buttons are carried over; for example, Ctrl held with
// the left button gives MK_CONTROL | MK_LBUTTON.
DWORD KeyStateOf(const QDropEvent* event) {
    DWORD state = 0;
    if (event->modifiers() & Qt::ControlModifier) state |= MK_CONTROL;
    if (event->modifiers() & Qt::ShiftModifier) state |= MK_SHIFT;
    if (event->buttons() & Qt::LeftButton) state |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton) state |= MK_RBUTTON;
    return state;
}

// Picks one action from a set in the order move, copy, link: COPY|MOVE (3) answers Qt::MoveAction.
// An effect with none of these three bits, such as DROPEFFECT_SCROLL alone, gives IgnoreAction.
Qt::DropAction SingleActionOf(DROPEFFECT effect) {
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Answers a drag event with an effect: accepted with that action, or refused.
void Answer(QDropEvent* event, DROPEFFECT effect) {
    if (effect == DROPEFFECT_NONE) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(SingleActionOf(effect));
    event->accept();
}

} // namespace

// Each DROPEFFECT bit maps to its own action; DROPEFFECT_NONE, or DROPEFFECT_SCROLL alone, yields
// an empty set.
Qt::DropActions DropActionsOf(DROPEFFECT effect) {
    Qt::DropActions actions;
    if (effect & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (effect & DROPEFFECT_LINK) actions |= Qt::LinkAction;
    return actions;
}

// The inverse of DropActionsOf for these three actions; Copy plus Move gives 1|2 = 3.
DROPEFFECT DropEffectOf(Qt::DropActions actions) {
    DROPEFFECT effect = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction) effect |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) effect |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction) effect |= DROPEFFECT_LINK;
    return effect;
}

void SetDragLoop(DragLoop loop) {
    InstalledDragLoop() = std::move(loop);
}

// With a loop installed, the loop sees the data by reference and the unique_ptr frees it when this
// call returns; otherwise ownership passes to the QDrag.
DROPEFFECT DoDragDrop(QWidget* source, std::unique_ptr<QMimeData> data, DROPEFFECT allowed) {
    if (InstalledDragLoop()) return InstalledDragLoop()(source, *data, allowed);
    QDrag drag(source); // owns the data from here
    drag.setMimeData(data.release());
    // exec blocks until the drag ends, with MoveAction as the default proposed action; the action
    // it returns converts back to one effect, or DROPEFFECT_NONE for IgnoreAction.
    return DropEffectOf(drag.exec(DropActionsOf(allowed), Qt::MoveAction));
}

CGridDropTarget::~CGridDropTarget() {
    Revoke();
}

// The filter goes on the viewport, where the drag events arrive, while the grid itself is kept as
// the window the On* methods compare against.
bool CGridDropTarget::Register(QWidget* window) {
    if (m_bRegistered) return false;
    auto* grid = dynamic_cast<CGridCtrl*>(window);
    if (grid == nullptr) return false;
    m_pGridCtrl = grid;
    grid->viewport()->setAcceptDrops(true);
    grid->viewport()->installEventFilter(this);
    m_bRegistered = true;
    return m_bRegistered;
}

// Clears the flag first and keeps the pointer, so GetGridCtrl still returns the grid after
// revoking; returns at once when Register never succeeded.
void CGridDropTarget::Revoke() {
    m_bRegistered = false;
    if (m_pGridCtrl == nullptr) return;
    if (QWidget* viewport = m_pGridCtrl->viewport()) {
        viewport->removeEventFilter(this);
        viewport->setAcceptDrops(false);
    }
}

bool CGridDropTarget::IsGridWindow(const QWidget* window) const {
    return m_pGridCtrl != nullptr && window == m_pGridCtrl;
}

DROPEFFECT CGridDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, DWORD keyState,
                                        QPoint point) {
    qCDebug(lcGridDrop) << "In CGridDropTarget::OnDragEnter";
    if (!IsGridWindow(window)) return DROPEFFECT_NONE;
    return m_pGridCtrl->OnDragEnter(data, keyState, point);
}

DROPEFFECT CGridDropTarget::OnDragOver(QWidget* window, const QMimeData* data, DWORD keyState,
                                       QPoint point) {
    if (!IsGridWindow(window)) return DROPEFFECT_NONE;
    return m_pGridCtrl->OnDragOver(data, keyState, point);
}

void CGridDropTarget::OnDragLeave(QWidget* window) {
    qCDebug(lcGridDrop) << "In CGridDropTarget::OnDragLeave";
    if (IsGridWindow(window)) m_pGridCtrl->OnDragLeave();
}

bool CGridDropTarget::OnDrop(QWidget* window, const QMimeData* data, DROPEFFECT dropEffect,
                             QPoint point) {
    qCDebug(lcGridDrop) << "In CGridDropTarget::OnDrop";
    if (!IsGridWindow(window)) return false;
    return m_pGridCtrl->OnDrop(data, dropEffect, point);
}

// Only the Ctrl bit matters: MK_CONTROL|MK_LBUTTON gives DROPEFFECT_COPY and MK_LBUTTON alone
// gives DROPEFFECT_MOVE; DROPEFFECT_SCROLL is never set.
DROPEFFECT CGridDropTarget::OnDragScroll(QWidget* window, DWORD keyState, QPoint /*point*/) {
    if (!IsGridWindow(window)) return DROPEFFECT_NONE;
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event) {
    // Only events for the registered grid's viewport are handled here; events for other objects,
    // and all events before registering, go to the base filter.
    if (m_pGridCtrl == nullptr || watched != m_pGridCtrl->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        const DROPEFFECT effect = OnDragEnter(m_pGridCtrl, drag->mimeData(), KeyStateOf(drag),
                                              drag->position().toPoint());
        Answer(drag, effect);
        drag->accept(); // keep hearing of the moves: another cell may take the drop
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        Answer(drag, OnDragOver(m_pGridCtrl, drag->mimeData(), KeyStateOf(drag),
                                drag->position().toPoint()));
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave(m_pGridCtrl);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The effect handed to the grid is the single action the toolkit settled on; if the grid's
        // OnDrop returns false, the drop is answered as refused.
        const DROPEFFECT effect = DropEffectOf(drop->dropAction());
        const bool dropped =
            OnDrop(m_pGridCtrl, drop->mimeData(), effect, drop->position().toPoint());
        Answer(drop, dropped ? effect : DROPEFFECT_NONE);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
