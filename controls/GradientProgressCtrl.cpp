/*
 * Keeps range, step and position in atomics that any thread may write; each write posts
 * PBM_SETPOS, and the handler only schedules a repaint, so painting happens on the widget's own
 * thread from one snapshot of the three values. The paint either fills everything with the
 * background colour or draws the gradient up to the fill extent and, when enabled, the centred
 * percentage. The gradient runs from m_clrStart to m_clrEnd in one band per unit of the largest
 * channel difference, laid over the whole length, and drawing stops after the band that crosses
 * the fill extent.
 */
#include "GradientProgressCtrl.h"

#include "MyMemDC.h"
#include "SysColors.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// The largest channel difference between two colours: the number of gradient bands.
int BandCount(const QColor& from, const QColor& to) {
    const int n = std::max({std::abs(to.red() - from.red()), std::abs(to.green() - from.green()),
                            std::abs(to.blue() - from.blue())});
    // Example: red to blue differs by 255 in red and in blue, so 255 bands; equal colours give 0,
    // raised to 1 so the per-band steps in DrawGradient never divide by zero.
    return std::max(n, 1);
}

} // namespace

CGradientProgressCtrl::CGradientProgressCtrl(QWidget* parent)
    : CWnd<QWidget>(parent), m_clrBkGround(GetSysColor(COLOR_BTNFACE)) {
    // Every paint path covers the whole client area, so Qt need not clear it before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGradientProgressCtrl::SetRange(int nLower, int nUpper) {
    m_nLower.store(nLower);
    m_nUpper.store(nUpper);
    // The position starts at the lower bound, which paintEvent draws as an empty bar.
    m_nPos.store(nLower);
    PostMessage(this, PBM_SETPOS, static_cast<WPARAM>(nLower), 0);
}

void CGradientProgressCtrl::SetPos(int nPos) {
    StorePos(nPos);
}

void CGradientProgressCtrl::StepIt() {
    StorePos(m_nPos.load() + m_nStep.load());
}

void CGradientProgressCtrl::StorePos(int nPos) {
    const int nLower = m_nLower.load();
    const int nUpper = m_nUpper.load();
    // Example with range 0..100: 150 becomes 100 and -5 becomes 0; if lower exceeds upper the
    // result is always lower.
    nPos = std::max(std::min(nPos, nUpper), nLower);
    m_nPos.store(nPos);
    PostMessage(this, PBM_SETPOS, static_cast<WPARAM>(nPos), 0);
}

LRESULT CGradientProgressCtrl::OnMessage(UINT msg, WPARAM, LPARAM) {
    if (msg == PBM_SETPOS) update();
    return 0;
}

QString CGradientProgressCtrl::PercentText(int nLower, int nUpper, int nPos) {
    // The span is computed in float so that a wide 32-bit range cannot overflow the subtraction.
    const float span = static_cast<float>(nUpper) - static_cast<float>(nLower);
    const float percent =
        span > 0 ? (static_cast<float>(nPos) - static_cast<float>(nLower)) * 100.0f / span : 0.0f;
    // Example for 0..3: position 1 gives "33.33 %", position 3 gives "100 %".
    return QString::asprintf(nPos == nUpper ? "%3.0f %%" : "%3.2f %%", double(percent));
}

int CGradientProgressCtrl::FillExtent(int nLower, int nUpper, int nPos, int nLength) {
    const float span = static_cast<float>(nUpper) - static_cast<float>(nLower);
    if (span <= 0) return 0;
    // Example: range 0..100, position 37, 200 pixels gives 0.37 * 200 = 74.
    const float share = (static_cast<float>(nPos) - static_cast<float>(nLower)) / span;
    return static_cast<int>(share * static_cast<float>(nLength));
}

void CGradientProgressCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    const int nLower = m_nLower.load();
    const int nUpper = m_nUpper.load();
    const int nPos = m_nPos.load();
    // A position at or below the lower bound, or past the upper one, paints only the background.
    if (nPos <= nLower || nPos > nUpper) {
        painter.fillRect(client.adjusted(-2, -2, 2, 2), m_clrBkGround);
        return;
    }
    const int nLength = IsVertical() ? client.height() : client.width();
    DrawGradient(painter, client, FillExtent(nLower, nUpper, nPos, nLength));
    if (!m_bShowPercent) return;
    painter.setPen(m_clrText);
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine,
                     PercentText(nLower, nUpper, nPos));
}

void CGradientProgressCtrl::DrawGradient(QPainter& target, const QRect& client, int nExtent) const {
    CMyMemDC memDC(target, client);
    QPainter& painter = memDC.Painter();
    const int n = BandCount(m_clrStart, m_clrEnd);
    // Per-band channel steps: red to blue in 255 bands gives -1 red and +1 blue per band.
    const float stepR = float(m_clrEnd.red() - m_clrStart.red()) / float(n);
    const float stepG = float(m_clrEnd.green() - m_clrStart.green()) / float(n);
    const float stepB = float(m_clrEnd.blue() - m_clrStart.blue()) / float(n);
    const int w = client.width();
    const int h = client.height();
    const bool bVertical = IsVertical();
    const int nLength = bVertical ? h : w;
    // A band from..to along the bar, across the whole other side (one pixel over).
    auto band = [&](int from, int to) {
        return bVertical ? QRect(0, from, w + 1, to - from) : QRect(from, 0, to - from, h + 1);
    };
    for (int i = 0; i < n; ++i) {
        // Band edges are i * length / n in 64-bit arithmetic, so the bands tile the length without
        // gaps or overflow; with 255 bands over 200 pixels several bands are zero wide.
        const int from = int(qint64(i) * nLength / n);
        const int to = int(qint64(i + 1) * nLength / n);
        const QColor colour(int(float(m_clrStart.red()) + float(i) * stepR),
                            int(float(m_clrStart.green()) + float(i) * stepG),
                            int(float(m_clrStart.blue()) + float(i) * stepB));
        painter.fillRect(band(from, to), colour);
        // The band that crosses the extent is still painted whole, so the fill ends on a band
        // edge: extent 74 over 200 pixels with 255 bands stops at band 95 (pixels 74..75, red 160,
        // blue 95), and 75..200 takes the background colour.
        if (to > nExtent) {
            painter.fillRect(band(to, nLength), m_clrBkGround);
            break;
        }
    }
}
