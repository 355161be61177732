/*
 * Paints a light framed well behind each visible direct CNumEdit child, its field rect grown 2
 * pixels left, 1 up and 1 right.
 */
#include "FieldWells.h"

#include "NumEdit.h"

#include <QPainter>

void PaintFieldWells(QPainter& painter, const QWidget& dialog) {
    painter.save();
    painter.setPen(QColor(176, 180, 196));
    painter.setBrush(QColor(250, 250, 253));
    for (const CNumEdit* edit : dialog.findChildren<CNumEdit*>(Qt::FindDirectChildrenOnly))
        if (edit->isVisibleTo(&dialog)) painter.drawRect(edit->geometry().adjusted(-2, -1, 1, 0));
    painter.restore();
}
