#pragma once

#include "GridCellRange.h"
#include "GridNotify.h"
#include "WinDefs.h"

#include <QColor>
#include <QFont>
#include <QString>

// One cell of a grid, and the records through which cells are read, written and reported.

// Cell state bits.
constexpr UINT CellFocused = 0x01;
constexpr UINT CellSelected = 0x02;
constexpr UINT CellDropHighlighted = 0x04;
constexpr UINT CellReadOnly = 0x08;
constexpr UINT CellModified = 0x20;

// A cell colour that is not valid (QColor()) stands for "the grid's colour" (CLR_DEFAULT).
inline bool IsDefaultColour(const QColor& colour) {
    return !colour.isValid();
}

class CGridCell {
public:
    UINT state = 0;
    UINT format = 0; // DrawText flags of the text
    QString text;
    int image = -1;   // index into the grid's image list, -1 none
    QColor bkColour;  // invalid: the grid's background colour
    QColor fgColour;  // invalid: the grid's text colour
    QFont font;       // set by CreateCell
    LPARAM param = 0; // the caller's value
};

// WM_NOTIFY record of the grid's notifications to its owner.
struct GridNotify {
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};

// Notification codes (list-view codes).
constexpr int NM_DBLCLK = -3;
constexpr int LVN_ITEMCHANGING = -100;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_DELETEITEM = -103;
