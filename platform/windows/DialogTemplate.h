#pragma once

#include "WinDefs.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <map>
#include <vector>

class QWidget;

// A dialog resource as a table: the dialog's id, font size and size, and one row per control
// (id, control class, rectangle in dialog units, style bits, text). Dialog units convert to pixels
// with fixed factors per dialog, never measured from fonts (logical resolution 96 dpi).

struct DialogItem {
    int id = 0;
    QString className; // "Button", "Static", "Edit", "ComboBox", "ListBox", or a program class
    QRect rect;        // x, y, width, height in dialog units
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    QString text;
};

struct DialogTemplate {
    int id = 0;
    int fontPoints = 8;
    QSize size; // dialog units
    QString caption;
    std::vector<DialogItem> items;
};

// The styles most rows of the dialog tables give their controls.
inline constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kHidden = WS_CHILD;
inline constexpr DWORD kTab = WS_TABSTOP;

// Pixels per horizontal and per vertical dialog unit.
struct DialogUnitScale {
    double x = 1.5;
    double y = 1.625;
};

// The factors of a dialog: 101 (main view) 1.5 x 1.75; 136 (output page) 1.25 x 1.5; 967 2 x 2;
// any other by its font: 7 pt 1.25 x 1.5, 8 pt 1.5 x 1.625, 9 pt 1.75 x 1.875, 10 pt 1.75 x 2
// (another size takes the 8-point factors).
DialogUnitScale DialogUnitsOf(int dialogId, int fontPoints);

// A rectangle in dialog units as pixels: each edge is converted on its own (so that controls that
// touch in dialog units touch in pixels) and rounded half away from zero.
QRect MapDialogRect(const QRect& dialogUnits, DialogUnitScale scale);
QSize MapDialogSize(const QSize& dialogUnits, DialogUnitScale scale);

// The window a row stands for, when the window that owns the dialog brings it: a member control
// placed where the template says.
using DialogMembers = std::map<int, QWidget*>;

// Creates the controls of tpl as children of dialog, in table order (which is the tab order),
// and sizes the dialog to the template (fixed size). A row whose id is in members places that
// widget; any other row creates a standard control by its class and style: "Button" a push
// button, check box (BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE), radio button
// (BS_RADIOBUTTON, BS_AUTORADIOBUTTON) or group box (BS_GROUPBOX); "Static" a label; "Edit" a
// line edit (read-only with ES_READONLY); "ComboBox" a combo box; "ListBox" a list; any other
// class an empty panel. Every control gets the row's id, style bits, pixel rectangle and text;
// it is hidden without WS_VISIBLE and disabled with WS_DISABLED.
void CreateDialogControls(QWidget* dialog, const DialogTemplate& tpl,
                          const DialogMembers& members = {});
