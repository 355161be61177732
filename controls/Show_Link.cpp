/*
 * Paints the link indicator according to its style bits. GetKind picks push, check or radio.
 * paintEvent fills and captions the push kind itself, hands the check kind to the toolkit's
 * check-box drawing, and paints nothing for a radio. Blinking runs on a timer that flips m_nPhase
 * between 0 and 1 each period, and CaptionColor reads that phase to alternate the two blink
 * colours. StopBlink resets the phase and repaints at once, so the caption returns to the steady
 * colour.
 */
#include "Show_Link.h"

#include "DrawTextFlags.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

CShow_Link::CShow_Link(QWidget* parent) : CWnd<QAbstractButton>(parent) {}

// The push kind draws itself (owner-drawn); an automatic check box or radio button keeps its own.
CShow_Link::Kind CShow_Link::GetKind() const {
    const DWORD style = GetStyle() & BS_TYPEMASK;
    // The exact owner-draw type is matched first, before the subset bit tests below.
    if (style == BS_OWNERDRAW) return Kind::Push;
    if ((style & BS_AUTOCHECKBOX) == BS_AUTOCHECKBOX) return Kind::Check;
    if ((style & BS_AUTORADIOBUTTON) == BS_AUTORADIOBUTTON) return Kind::Radio;
    return Kind::Push;
}

void CShow_Link::StartBlink() {
    m_bBlink = true;
    m_nPhase = 0;
    SetTimer(kBlinkTimer, kBlinkPeriodMs);
}

void CShow_Link::StopBlink() {
    m_bBlink = false;
    m_nPhase = 0;
    KillTimer(kBlinkTimer);
    repaint();
}

void CShow_Link::SetCaption(const QString& caption) {
    SetWindowText(caption);
}

void CShow_Link::SetFont(const QFont* pFont) {
    m_font = pFont ? std::optional<QFont>(*pFont) : std::nullopt;
    update();
}

QColor CShow_Link::CaptionColor() const {
    return m_bBlink ? m_crBlink[m_nPhase] : m_crSteady;
}

void CShow_Link::OnTimer(UINT id) {
    if (id != kBlinkTimer) return;
    // XOR toggles between 0 and 1, the two indices of m_crBlink.
    m_nPhase ^= 1;
    repaint();
}

void CShow_Link::paintEvent(QPaintEvent*) {
    const Kind kind = GetKind();
    if (kind == Kind::Radio) return;
    QPainter painter(this);
    if (kind == Kind::Check) {
        PaintCheckBox(painter);
        return;
    }
    painter.fillRect(rect(), m_crBack);
    painter.setPen(CaptionColor());
    if (m_font) painter.setFont(*m_font);
    // The caption is centred in the face minus a 19-pixel strip on the right.
    DrawText(painter, GetWindowText(), rect().adjusted(0, 0, -19, 0),
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CShow_Link::PaintCheckBox(QPainter& painter) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown()) option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
}
