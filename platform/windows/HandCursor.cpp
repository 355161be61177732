#include "HandCursor.h"

#include <QPainter>
#include <QPainterPath>

QPixmap HandCursorPixmap() {
    QPixmap pixmap(kHandCursorSize, kHandCursorSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Index finger pointing up from (5, 0), three folded fingers and the thumb to its sides.
    QPainterPath hand;
    hand.moveTo(3.5, 2.0);
    hand.arcTo(3.5, 0.5, 3.5, 3.0, 180, -180); // finger tip around (5, 0)
    hand.lineTo(7.0, 10.5);
    hand.arcTo(7.0, 9.0, 3.0, 3.0, 180, -180);
    hand.lineTo(10.0, 11.5);
    hand.arcTo(10.0, 10.0, 3.0, 3.0, 180, -180);
    hand.lineTo(13.0, 12.5);
    hand.arcTo(13.0, 11.0, 3.0, 3.0, 180, -180);
    hand.lineTo(16.0, 20.0);
    hand.cubicTo(16.0, 24.0, 14.0, 26.5, 11.0, 26.5);
    hand.lineTo(8.0, 26.5);
    hand.cubicTo(6.0, 26.5, 5.0, 25.0, 3.5, 22.5);
    hand.lineTo(0.5, 16.5);
    hand.cubicTo(0.0, 15.0, 1.5, 14.0, 2.5, 15.0);
    hand.lineTo(3.5, 16.5);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    // The hot spot itself is drawn solid so that the tip is exact.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(kHandCursorHotX, kHandCursorHotY, 1, 1));
    return pixmap;
}

const QCursor& HandCursor() {
    static const QCursor cursor(HandCursorPixmap(), kHandCursorHotX, kHandCursorHotY);
    return cursor;
}
