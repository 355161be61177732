#pragma once

// The bitmaps the numeric fields' overlay buttons (804 idle, 805 left strip, 806 active, 807
// right strip; 93 x 20 pixels) and the sliders' disabled thumb (628, 13 x 13) are drawn from.
// They are rows of the artwork manifest (res/); RegisterControlFaces makes sure the manifest is
// served. The controls call it when they are constructed.
void RegisterControlFaces();

constexpr unsigned kFaceSpinIdle = 804;
constexpr unsigned kFaceSpinLeft = 805;
constexpr unsigned kFaceSpinActive = 806;
constexpr unsigned kFaceSpinRight = 807;
constexpr unsigned kFaceThumbDisabled = 628;

#include <QImage>
#include <QRect>

class QPainter;

// Loads bitmap resource id (type "bitmap", the current language) into image; false when there is
// no such resource (id 0 included).
bool LoadControlBitmap(unsigned id, QImage& image);

// What a control draws where its bitmap is missing: a visible placeholder, never a crash.
void DrawMissingBitmap(QPainter& painter, const QRect& rect);
