#pragma once

#include <QFont>
#include <QString>

// A font as the windows ask for it: face name, height and weight on the Windows scale.
//  height < 0: the character height (em size) in pixels is -height;
//  height > 0: the cell height (ascent + descent) in pixels is height;
//  height = 0: the toolkit's default size.
//  weight: 0 for the default (normal), else 1..1000 (400 normal, 700 bold); larger values are
//  accepted and drawn with the heaviest weight the toolkit has.
struct FontRequest {
    QString face;
    int height = 0;
    int weight = 0;
};

// The weight on the toolkit's scale, clamped to its range.
int FontWeightFromRequest(int weight);

// The QFont for a request. A cell height is turned into a pixel size through the face's own
// metrics, which needs a running QGuiApplication; without one the cell height is used as the
// pixel size.
QFont FontFromRequest(const FontRequest& request);
