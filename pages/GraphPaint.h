#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

// Colours and drawing helpers of the response graph's family of panels.
namespace GraphPaint {

inline constexpr QColor kGround{41, 44, 51};    // panel and plot ground
inline constexpr QColor kGrid{100, 100, 100};   // border, grid lines and axis text
inline constexpr QColor kArea{23, 25, 31};      // the current element's area
inline constexpr QColor kInputArea{68, 86, 98}; // the same on the input plots
inline constexpr QColor kLabel{255, 255, 255};
inline constexpr QColor kCurrent{255, 0, 0}; // the current element's label, handles and text
inline constexpr QColor kInputBorder{0, 180, 0};

// The one font of the graph's texts.
const QFont& Font();

// Text with its top-left corner at `point`, on the transparent background.
void TextAt(QPainter& dc, QPoint point, const QString& text);

// The pen of a response curve.
QPen CurvePen(QColor colour, double width);

// A rectangle outlined with a one-pixel pen and filled, covering exactly `rect`'s pixels.
void Box(QPainter& dc, const QRect& rect, QColor outline, QColor fill);

} // namespace GraphPaint
