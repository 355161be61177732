#pragma once

#include <QPoint>

#include <functional>

// Where the mouse pointer is and how it is moved, in screen coordinates. The program uses
// QCursor; a test puts its own pair in place to observe and steer the pointer.
struct PointerSeam {
    std::function<QPoint()> pos;
    std::function<void(const QPoint&)> setPos;
};

// The pair in use; a default-constructed member falls back to QCursor.
PointerSeam& Pointer();
QPoint PointerPos();
void SetPointerPos(const QPoint& point);
