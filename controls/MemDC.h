#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

// The memory drawing surface: opened on a target painter over a rectangle, it gives a painter on
// an off-screen picture in the target's coordinates; closing it (or CopyBack) puts the picture
// onto the target in one block, so that a window repaints without flicker. On a printer it
// draws straight onto the target.
class CMemDC {
public:
    // target must not be null. rect: the area (the target's clip box, or its whole device, when
    // null). copyFirst: start as a copy of the target's pixels (transparent over a window, whose
    // parent shows through) instead of the target's background colour.
    CMemDC(QPainter* target, const QRect* rect = nullptr, bool copyFirst = false);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    QPainter* operator->() { return Painter(); }
    QPainter* Painter() { return m_memory ? &m_painter : m_target; }
    // Copies the picture to the target now; later drawing is lost.
    void CopyBack();
    bool IsMemDC() const { return m_memory; }
    QRect Rect() const { return m_rect; }

private:
    QPainter* m_target;
    QRect m_rect;
    bool m_memory = false;
    bool m_copied = false;
    QPixmap m_pixmap;
    QPainter m_painter;
};
