/*
 * Draws the window text in a control font built from "Arial" at the stored height, in the current
 * colour and alignment, over a fill only once a background colour is set. Each setter stores its
 * value and then asks for a repaint, either queued for the label and the parent area under it, or
 * drawn at once. Blinking runs on the kBlinkTimer timer: each tick flips a phase that
 * DrawnTextColor turns into red or near-white, until StopBlink restores the text colour.
 */
#include "FontStatic.h"

#include "ControlFont.h"
#include "DrawTextFlags.h"

#include <QPainter>

CFontStatic::CFontStatic(QWidget* parent) : CWnd<QWidget>(parent) {
    ModifyStyle(0, SS_NOTIFY);
}

void CFontStatic::SetFont(const QString&, int nHeight, const QColor& colour, UINT flags) {
    m_nHeight = nHeight;
    if (colour == m_crText) return;
    m_crText = colour;
    // FS_CENTER wins over both other bits, and FS_RIGHT wins over FS_LEFT: FS_LEFT | FS_RIGHT
    // gives right alignment, and no bit at all gives centred text.
    m_bLeft = !(flags & FS_CENTER) && !(flags & FS_RIGHT) && (flags & FS_LEFT);
    m_bRight = !(flags & FS_CENTER) && (flags & FS_RIGHT);
    InvalidateInParent();
}

void CFontStatic::SetTextColor(const QColor& colour) {
    m_crText = colour;
    RedrawNow();
    InvalidateInParent();
}

void CFontStatic::SetBackgroundColor(const QColor& colour) {
    m_crBack = colour;
    m_bFill = true;
    RedrawNow();
}

void CFontStatic::SetText(const QString& text) {
    SetWindowText(text);
    InvalidateInParent();
}

void CFontStatic::SetFontHeight(int nHeight) {
    m_nHeight = nHeight;
    InvalidateInParent();
}

void CFontStatic::StartBlink() {
    m_bBlink = true;
    // Phase 0 draws red first; the first tick, a period later, switches to near-white.
    m_nPhase = 0;
    SetTimer(kBlinkTimer, kBlinkPeriodMs);
}

void CFontStatic::StopBlink() {
    m_bBlink = false;
    m_nPhase = 0;
    KillTimer(kBlinkTimer);
    RedrawNow();
}

void CFontStatic::SetValueFormat(int nMin, int nMax, int nOffset, const QString& suffix) {
    m_nMin = nMin;
    m_nMax = nMax;
    m_nOffset = nOffset;
    m_strSuffix = suffix;
}

void CFontStatic::SetValue(int nValue) {
    // Example: offset 40, suffix " dB" and value 100 show "60 dB".
    SetText(QString::asprintf("%d", nValue - m_nOffset) + m_strSuffix);
}

void CFontStatic::OnTimer(UINT id) {
    if (id != kBlinkTimer) return;
    m_nPhase ^= 1;
    RedrawNow();
}

UINT CFontStatic::TextFormat() const {
    const UINT common = DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
    // Left is tested first, so a label with both SetLeftAlign and SetRightAlign on draws
    // left-aligned.
    if (m_bLeft) return DT_LEFT | common;
    if (m_bRight) return DT_RIGHT | common;
    return DT_CENTER | common;
}

QColor CFontStatic::DrawnTextColor() const {
    if (!m_bBlink) return m_crText;
    return m_nPhase == 0 ? QColor(255, 0, 0) : QColor(250, 250, 250);
}

void CFontStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_bFill) painter.fillRect(rect(), m_crBack);
    painter.setFont(CreateControlFont({"Arial", m_nHeight, 400}, font()));
    painter.setPen(DrawnTextColor());
    DrawText(painter, GetWindowText(), rect(), TextFormat());
}

// A new window text shows at once, whoever set it.
bool CFontStatic::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange) update();
    return CWnd<QWidget>::event(event);
}

void CFontStatic::InvalidateInParent() {
    // The parent repaints the area under the label as well, because the label leaves its
    // background unfilled unless a background colour was set.
    if (QWidget* parent = parentWidget()) parent->update(GetRectInParent(this));
    update();
}

void CFontStatic::RedrawNow() {
    repaint();
}
