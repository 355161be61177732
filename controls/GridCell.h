#pragma once

#include "GridCellRange.h"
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

// Mask bits of GridItem: which fields a SetItem or GetItem moves.
constexpr UINT ItemMaskText = 0x01;
constexpr UINT ItemMaskImage = 0x02;
constexpr UINT ItemMaskParam = 0x04;
constexpr UINT ItemMaskState = 0x08;
constexpr UINT ItemMaskBkColour = 0x10;
constexpr UINT ItemMaskFgColour = 0x20;
constexpr UINT ItemMaskFormat = 0x40;
constexpr UINT ItemMaskFont = 0x80;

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

// A cell read or written as a whole.
struct GridItem {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT state = 0;
    UINT format = 0;
    QString text;
    int image = -1;
    QColor bkColour;
    QColor fgColour;
    LPARAM param = 0;
    QFont font;
};

// WM_NOTIFY record of an in-place editor's end (code -106): the header and the edited item.
struct GridDispInfo {
    NMHDR hdr;
    GridItem item;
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
constexpr int LVN_BEGINLABELEDIT = -105;
constexpr int LVN_ENDLABELEDIT = -106;
constexpr int LVN_BEGINDRAG = -109;
