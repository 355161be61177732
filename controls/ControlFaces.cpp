/*
 * Loads control bitmaps from the resource registry behind the installed artwork. Where a bitmap is
 * missing, draws a framed dark box crossed corner to corner.
 */
#include "ControlFaces.h"

#include "Artwork.h"
#include "ResourceRegistry.h"

#include <QPainter>

void RegisterControlFaces() {
    InstallArtwork();
}

bool LoadControlBitmap(unsigned id, QImage& image) {
    // Id 0 fails before any lookup.
    return id != 0 && LoadImageFromResource(id, u"bitmap", image);
}

void DrawMissingBitmap(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.fillRect(rect, QColor(64, 64, 72));
    painter.setPen(QPen(QColor(230, 80, 80), 1));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.drawLine(rect.topLeft(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.topRight());
    painter.restore();
}
