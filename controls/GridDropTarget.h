#pragma once

#include "WinDefs.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class CGridCtrl;
class QMimeData;
class QWidget;

// Drop effects: what a drop does with the dragged data.
using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

// The drop target of a grid: once registered for the grid's window it takes the drags over the
// grid's cells (plain text) and hands enter, over, leave and drop to the grid's handlers; for any
// other window it refuses.
class CGridDropTarget : public QObject {
public:
    CGridDropTarget() = default;
    ~CGridDropTarget() override;

    // False when already registered or when window is not a grid.
    bool Register(QWidget* window);
    void Revoke();
    bool IsRegistered() const { return m_bRegistered; }
    CGridCtrl* GetGridCtrl() const { return m_pGridCtrl; }

    // window is the window under the drag; points are in the grid's client coordinates; keyState
    // holds MK_ flags.
    DROPEFFECT OnDragEnter(QWidget* window, const QMimeData* data, DWORD keyState, QPoint point);
    DROPEFFECT OnDragOver(QWidget* window, const QMimeData* data, DWORD keyState, QPoint point);
    void OnDragLeave(QWidget* window);
    bool OnDrop(QWidget* window, const QMimeData* data, DROPEFFECT dropEffect, QPoint point);
    // Copy with Ctrl held, else move, over the grid; never scrolls.
    DROPEFFECT OnDragScroll(QWidget* window, DWORD keyState, QPoint point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsGridWindow(const QWidget* window) const;

    CGridCtrl* m_pGridCtrl = nullptr;
    bool m_bRegistered = false;
};

// The drag loop: drags data from source with the allowed effects and returns the effect of the
// drop (DROPEFFECT_NONE when it was refused or cancelled). Tests install a loop of their own;
// an empty one restores the toolkit's.
using DragLoop =
    std::function<DROPEFFECT(QWidget* source, const QMimeData& data, DROPEFFECT allowed)>;
void SetDragLoop(DragLoop loop);
DROPEFFECT DoDragDrop(QWidget* source, std::unique_ptr<QMimeData> data, DROPEFFECT allowed);

// The toolkit's drop actions of drop effects and back.
Qt::DropActions DropActionsOf(DROPEFFECT effect);
DROPEFFECT DropEffectOf(Qt::DropActions actions);
