/*
 * Drawing helpers shared by the graph panels; the font is built once, on first use, and reused.
 */
#include "GraphPaint.h"

#include <QPainter>

namespace GraphPaint {

const QFont& Font() {
    static const QFont font = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(12);
        return f;
    }();
    return font;
}

void TextAt(QPainter& dc, QPoint point, const QString& text) {
    // The 200×20 box only anchors the text; TextDontClip lets longer text run past it.
    dc.drawText(QRect(point, QSize(200, 20)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                text);
}

QPen CurvePen(QColor colour, double width) {
    // Bevel joins: the points lie close together, and round joins cost the stroker dearly.
    return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
}

void Box(QPainter& dc, const QRect& rect, QColor outline, QColor fill) {
    // An empty rectangle draws nothing.
    if (rect.width() <= 0 || rect.height() <= 0) return;
    dc.fillRect(rect, fill);
    dc.setPen(QPen(outline, 1));
    dc.setBrush(Qt::NoBrush);
    // A one-pixel rectangle outline covers width + 1 pixels, so the adjustment keeps it inside
    // rect.
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace GraphPaint
