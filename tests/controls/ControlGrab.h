#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <cstdlib>

// Grabs a shown control after its pending paints and keeps the picture as <name>.png beside the
// test program, for a look at it.
inline QImage GrabControl(QWidget& widget, const QString& name) {
    widget.show();
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name + ".png"));
    return image;
}

inline QColor PixelAt(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// How many pixels of a region have exactly this colour.
inline int CountColour(const QImage& image, const QRect& region, const QColor& colour) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += QColor(image.pixel(x, y)) == colour ? 1 : 0;
    return n;
}

// How many pixels of a region are close to a colour (the summed channel differences below
// tolerance): antialiased text has only a few pixels of its exact colour.
inline int CountNear(const QImage& image, const QRect& region, const QColor& colour,
                     int tolerance = 60) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c(image.pixel(x, y));
            const int d = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                          std::abs(c.blue() - colour.blue());
            n += d < tolerance ? 1 : 0;
        }
    return n;
}
