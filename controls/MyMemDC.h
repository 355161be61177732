#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <optional>

// A memory drawing surface: opened on a target painter over a rectangle (target coordinates), it
// collects the drawing in a pixmap and copies it to the target in one block when it is closed, so
// that a control redrawn often does not flicker. On a printer it draws on the target directly.
class CMyMemDC {
public:
    CMyMemDC(QPainter& target, const QRect& rect);
    ~CMyMemDC();
    CMyMemDC(const CMyMemDC&) = delete;
    CMyMemDC& operator=(const CMyMemDC&) = delete;

    // The painter to draw with, in the target's coordinates.
    QPainter& Painter() { return m_bMemDC ? *m_memory : m_target; }
    QPainter* operator->() { return &Painter(); }

private:
    QPainter& m_target;
    QRect m_rect;
    bool m_bMemDC;
    QPixmap m_bitmap;
    std::optional<QPainter> m_memory;
};
