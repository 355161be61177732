#pragma once

#include "WinDefs.h"

#include <QMenu>
#include <QRect>
#include <QSize>

class QPainter;

// A menu whose owner-drawn items are painted as bars: a framed highlight bar for the selected
// item, a plain bar in the menu colour for the others. Items are owned by the menu.
class CColorMenu : public QMenu {
public:
    explicit CColorMenu(QWidget* parent = nullptr);

    // Appends an owner-drawn item that reports nID as its action's data when chosen.
    QAction* AppendOwnerDrawItem(UINT nID);

    static void DrawItem(QPainter& painter, const QRect& rcItem, bool bSelected);
    static QSize MeasureItem();
};
