/*
 * Turns a dialog template into widgets: each row becomes a member control or a standard control
 * chosen by class name and type bits. It then gets its id, styles, text, enabled and visible
 * state, and a pixel rectangle converted by per-dialog or per-font factors.
 */
#include "DialogTemplate.h"

#include "Wnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

struct FontScale {
    int points;
    DialogUnitScale scale;
};
constexpr FontScale kFontScales[] = {
    {7, {1.25, 1.5}},
    {8, {1.5, 1.625}},
    {9, {1.75, 1.875}},
    {10, {1.75, 2.0}},
};

struct DialogScale {
    int dialogId;
    DialogUnitScale scale;
};
constexpr DialogScale kDialogScales[] = {
    {101, {1.5, 1.75}},
    {136, {1.25, 1.5}},
    {967, {2.0, 2.0}},
};

// Rounds half away from zero: 5 units at 1.5 is 7.5 and gives 8, -5 units gives -8.
int ToPixels(int units, double factor) {
    return static_cast<int>(std::round(units * factor)); // std::round: half away from zero
}

QWidget* CreateButton(const DialogItem& item, QWidget* parent) {
    // Only the type bits choose the control; push, default push, owner-draw and any other type
    // become a push button.
    switch (item.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* box = new QCheckBox(parent);
        const DWORD type = item.style & BS_TYPEMASK;
        box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        return box;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return new QRadioButton(parent);
    case BS_GROUPBOX:
        return new QGroupBox(parent);
    default:
        return new QPushButton(parent);
    }
}

QWidget* CreateStandardControl(const DialogItem& item, QWidget* parent) {
    // Compared in lower case, so "Button" and "BUTTON" both make a button; an unknown class gets
    // an empty QWidget.
    const QString cls = item.className.toLower();
    if (cls == u"button") return CreateButton(item, parent);
    if (cls == u"static") return new QLabel(parent);
    if (cls == u"edit") {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(item.style & ES_READONLY);
        return edit;
    }
    if (cls == u"combobox") return new QComboBox(parent);
    if (cls == u"listbox") return new QListWidget(parent);
    return new QWidget(parent);
}

void SetText(QWidget* widget, const QString& text) {
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else
        SetWindowText(widget, text);
}

} // namespace

DialogUnitScale DialogUnitsOf(int dialogId, int fontPoints) {
    for (const DialogScale& d : kDialogScales)
        if (d.dialogId == dialogId) return d.scale;
    for (const FontScale& f : kFontScales)
        if (f.points == fontPoints) return f.scale;
    return DialogUnitScale{};
}

// Converting edges rather than the size keeps neighbours flush. With x 3 and width 5 at 1.5, left
// is round(4.5) = 5 and right is round(12) = 12, so width 7, while rounding 7.5 alone would give
// 8.
QRect MapDialogRect(const QRect& dialogUnits, DialogUnitScale scale) {
    const int left = ToPixels(dialogUnits.x(), scale.x);
    const int top = ToPixels(dialogUnits.y(), scale.y);
    const int right = ToPixels(dialogUnits.x() + dialogUnits.width(), scale.x);
    const int bottom = ToPixels(dialogUnits.y() + dialogUnits.height(), scale.y);
    return QRect(left, top, right - left, bottom - top);
}

QSize MapDialogSize(const QSize& dialogUnits, DialogUnitScale scale) {
    return QSize(ToPixels(dialogUnits.width(), scale.x), ToPixels(dialogUnits.height(), scale.y));
}

void CreateDialogControls(QWidget* dialog, const DialogTemplate& tpl,
                          const DialogMembers& members) {
    const DialogUnitScale scale = DialogUnitsOf(tpl.id, tpl.fontPoints);
    // A default QSize is invalid, so a template without a size leaves the dialog resizable.
    if (tpl.size.isValid()) dialog->setFixedSize(MapDialogSize(tpl.size, scale));
    for (const DialogItem& item : tpl.items) {
        QWidget* widget = nullptr;
        // A member id mapped to a null widget is treated as absent and gets a standard control.
        if (auto it = members.find(item.id); it != members.end() && it->second) {
            widget = it->second;
            widget->setParent(dialog);
        } else {
            widget = CreateStandardControl(item, dialog);
        }
        SetDlgCtrlID(widget, item.id);
        SetWindowStyle(widget, item.style, item.exStyle);
        widget->setGeometry(MapDialogRect(item.rect, scale));
        if (!item.text.isEmpty()) SetText(widget, item.text);
        widget->setEnabled(!(item.style & WS_DISABLED));
        // Set last and for every row, since a widget reparented by setParent stays hidden until it
        // is shown again.
        widget->setVisible(item.style & WS_VISIBLE);
    }
}
