/*
 * Draws a label's text in its own colour, in the format its style gives, and paints no background.
 * event() makes the parent repaint under the label whenever a dynamic property changes.
 */
#include "TransparentStatic.h"

#include "StaticTextFormat.h"

#include <QPainter>

CTransparentStatic::CTransparentStatic(QWidget* parent) : CWnd<QWidget>(parent) {}

void CTransparentStatic::SetTextColor(const QColor& colour) {
    m_crText = colour;
    update();
}

void CTransparentStatic::SetText(const QString& text) {
    // The check is against m_strLast, not the window text, so a repeated text causes no repaint.
    if (text == m_strLast) return;
    m_strLast = text;
    SetWindowText(text);
}

void CTransparentStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_crText);
    DrawText(painter, GetWindowText(), rect(), StaticTextFormat(GetStyle()));
}

// A new window text: the parent repaints the background under the label, then the label.
bool CTransparentStatic::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange) {
        if (QWidget* parent = parentWidget()) parent->update(GetRectInParent(this));
        update();
    }
    return CWnd<QWidget>::event(event);
}
