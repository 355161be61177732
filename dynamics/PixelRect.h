#pragma once

#include <QRect>

#include <cmath>

// A rectangle given in pixels, as dialog units of an 8-point dialog (1.5 x 1.625 pixels per unit):
// the dynamics panels place their controls from pixel layouts.
inline QRect Px(int x, int y, int w, int h) {
    return QRect(int(std::lround(x / 1.5)), int(std::lround(y / 1.625)), int(std::lround(w / 1.5)),
                 int(std::lround(h / 1.625)));
}
