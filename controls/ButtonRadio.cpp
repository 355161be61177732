/*
 * Keeps the chosen text colour and writes it to both the window-text and button-text palette
 * roles, so the caption shows in it.
 */
#include "ButtonRadio.h"

#include <QPalette>

CButtonRadio::CButtonRadio(QWidget* parent) : CWnd<QRadioButton>(parent) {
    SetTextColor(m_crText);
}

void CButtonRadio::SetTextColor(const QColor& colour) {
    m_crText = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    setPalette(palette);
}
