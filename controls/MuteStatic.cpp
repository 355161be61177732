/*
 * Draws CMuteStatic's On/OFF label. Each setter stores its pair of values and repaints at once.
 * paintEvent picks the current state's text, text colour and background, fills the whole widget,
 * and centres the text on one line. The font is asked of CreateControlFont as Arial at the stored
 * height and weight.
 */
#include "MuteStatic.h"

#include "ControlFont.h"
#include "DrawTextFlags.h"
#include "HandCursor.h"

#include <QPainter>

CMuteStatic::CMuteStatic(QWidget* parent) : CWnd<QWidget>(parent) {
    ModifyStyle(0, SS_NOTIFY);
    setCursor(HandCursor());
}

void CMuteStatic::SetState(bool bOn) {
    m_bOn = bOn;
    repaint();
}

void CMuteStatic::SetTextColors(const QColor& on, const QColor& off) {
    m_crTextOn = on;
    m_crTextOff = off;
    repaint();
}

void CMuteStatic::SetBackColors(const QColor& on, const QColor& off) {
    m_crBackOn = on;
    m_crBackOff = off;
    repaint();
}

void CMuteStatic::SetTexts(const QString& on, const QString& off) {
    m_strOn = on;
    m_strOff = off;
    repaint();
}

void CMuteStatic::SetFontSpec(int nHeight, int nWeight) {
    m_nHeight = nHeight;
    m_nWeight = nWeight;
    repaint();
}

void CMuteStatic::SetDefaultTexts(bool bFlag) {
    m_bFlag = bFlag;
    // SetTexts repaints, so the flag change is also followed by a redraw.
    SetTexts(QStringLiteral("On"), QStringLiteral("OFF"));
}

void CMuteStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StateBackColor());
    painter.setPen(StateTextColor());
    painter.setFont(CreateControlFont({"Arial", m_nHeight, m_nWeight}, font()));
    DrawText(painter, StateText(), rect(), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}
