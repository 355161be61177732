#pragma once

#include "ResourceRegistry.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWidget>

// Test kit of the skin controls: faces of one plain colour registered under chosen ids, mouse
// events delivered straight to a widget, and pixels of a grab.
namespace skin_test {

// Registers (id, type) as a width x height image of one colour (alpha kept for PNG).
inline void PlainFace(unsigned id, QColor color, QSize size = {40, 20},
                      const char* type = "bitmap") {
    static QTemporaryDir dir;
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = dir.filePath(QStringLiteral("%1-%2.png").arg(id).arg(type));
    image.save(path, "PNG");
    ResourceRegistry::Instance().Register(id, QString::fromLatin1(type), path);
}

inline void Mouse(QWidget* widget, QEvent::Type type, QPoint pos,
                  Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = Qt::NoButton) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
inline void Move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
    Mouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
inline void Press(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonPress, pos, button);
}
inline void Release(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonRelease, pos, button);
}
// The toolkit's double click: press, release, press, double click, release.
inline void DoubleClick(QWidget* w, QPoint pos) {
    Press(w, pos);
    Release(w, pos);
    Press(w, pos);
    Mouse(w, QEvent::MouseButtonDblClick, pos);
    Release(w, pos);
}
inline void Wheel(QWidget* w, int delta) {
    const QPoint pos = w->rect().center();
    QWheelEvent event(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}
inline void Leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// The colour at a point of the widget's grab (the centre when none is given).
inline QColor Probe(QWidget* w, QPoint at = {-1, -1}) {
    const QImage image = w->grab().toImage();
    if (at.x() < 0) at = image.rect().center();
    return image.pixelColor(at);
}

} // namespace skin_test
