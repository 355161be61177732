#pragma once

#include <QCursor>
#include <QPixmap>

// The hand cursor of the controls: a drawn pointing hand, 32 x 32 pixels with its hot spot at the
// tip of the index finger, (5, 0). Needs a running QGuiApplication.
const QCursor& HandCursor();

// The cursor's picture (for tests and for controls that draw it themselves).
QPixmap HandCursorPixmap();

constexpr int kHandCursorSize = 32;
constexpr int kHandCursorHotX = 5;
constexpr int kHandCursorHotY = 0;
