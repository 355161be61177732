#pragma once

#include "WinDefs.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// The records a grid and its cell editors exchange: a cell read or written as a whole
// (GridItem), and the notification header that WM_NOTIFY carries in its lParam, followed by the
// item for the end of an edit (GridDispInfo).

// Notification codes of the grid and its editors.
constexpr int LVN_BEGINLABELEDIT = -105;
constexpr int LVN_ENDLABELEDIT = -106;
constexpr int LVN_BEGINDRAG = -109;

// The control id of a cell editor.
constexpr UINT IDC_INPLACE_CONTROL = 8;

// Mask bits of GridItem: which members are meant.
constexpr UINT ItemMaskText = 0x01;
constexpr UINT ItemMaskImage = 0x02;
constexpr UINT ItemMaskParam = 0x04;
constexpr UINT ItemMaskState = 0x08;
constexpr UINT ItemMaskBkColour = 0x10;
constexpr UINT ItemMaskFgColour = 0x20;
constexpr UINT ItemMaskFormat = 0x40;
constexpr UINT ItemMaskFont = 0x80;

// The sender of a WM_NOTIFY: its window, its control id and the notification code.
struct NMHDR {
    QWidget* hwndFrom = nullptr;
    UINT idFrom = 0;
    int code = 0;
};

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

struct GridDispInfo {
    NMHDR hdr;
    GridItem item;
};

// The end of a cell edit, told to the owner at once: WM_NOTIFY (editor's id, &record) with code
// LVN_ENDLABELEDIT, the cell, its text and in the item's param the key that ended the edit.
// Returns the owner's answer; 0 when there is no owner.
LRESULT SendEndEditNotify(QWidget* editor, QWidget* owner, int row, int col, const QString& text,
                          UINT lastChar);
