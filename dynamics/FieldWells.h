#pragma once

class QPainter;
class QWidget;

// The light dialogs' numeric fields draw their text straight onto the dialog: each visible field
// gets a white well with a thin frame behind it, painted by the dialog.
void PaintFieldWells(QPainter& painter, const QWidget& dialog);
