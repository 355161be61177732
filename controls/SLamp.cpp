/*
 * Drives a twelve-segment level lamp. SetLevel writes the wanted state of each segment into
 * m_wanted, copies only the entries that differ into m_drawn, and repaints only when one of them
 * changed. paintEvent always draws from m_drawn. InitLayout must run once the widget has its size,
 * because SegmentRect places every segment relative to m_rcFirst and m_segment. Reset clears both
 * arrays and repaints unconditionally.
 */
#include "SLamp.h"

#include <QPainter>

namespace {

const QColor kLampBack(127, 127, 127);
const QColor kSegmentOff(102, 102, 102);
const QColor kSegmentGreen(0, 200, 51);
const QColor kSegmentTop[3] = {QColor(255, 204, 74), QColor(255, 127, 39), QColor(237, 0, 0)};

constexpr int kLevelSegments = 9;
// The bits of the three top segments, for segments 9, 10 and 11.
constexpr unsigned kTopBits[3] = {0x40, 0x20, 0x10};

} // namespace

CSLamp::CSLamp(QWidget* parent) : CWnd<QWidget>(parent) {
    m_wanted.fill(1);
    m_drawn.fill(1);
}

void CSLamp::InitLayout() {
    m_rcClient = rect();
    // The width is split into thirteen, not twelve, to leave room for the one-pixel gaps. A
    // 130-pixel lamp gets 10-pixel segments at x = 0, 11, 22, ... 121.
    m_segment = QSize(m_rcClient.width() / 13, m_rcClient.height());
    m_rcFirst = QRect(m_rcClient.topLeft(), m_segment);
}

void CSLamp::SetLevel(unsigned flags) {
    // The three top bits are applied on every call, whatever the low nibble holds.
    for (int i = 0; i < 3; ++i)
        m_wanted[size_t(kLevelSegments + i)] = (flags & kTopBits[i]) ? 1 : 0;
    const unsigned level = flags & 0x0F;
    // Example: flags 0x53 lights segments 9 and 11, clears 10, and lights greens 0..2 while
    // clearing 3..8.
    if (level <= unsigned(kLevelSegments))
        for (unsigned i = 0; i < unsigned(kLevelSegments); ++i)
            m_wanted[i] = i < level ? 1 : 0;
    for (size_t i = 0; i < m_wanted.size(); ++i) {
        if (m_wanted[i] == m_drawn[i]) continue;
        m_drawn[i] = m_wanted[i];
        m_bChanged = true;
    }
    // m_bChanged starts true, so the first call repaints even when nothing differs.
    if (!m_bChanged) return;
    repaint();
    m_bChanged = false;
}

void CSLamp::Reset() {
    m_wanted.fill(0);
    m_drawn.fill(0);
    repaint();
}

QRect CSLamp::SegmentRect(int i) const {
    QRect r = m_rcFirst.translated(i * (m_segment.width() + 1), 0);
    // Moving the top down one pixel leaves a background line above every segment.
    r.setTop(r.top() + 1);
    return r;
}

QColor CSLamp::SegmentColor(int i, bool bOn) {
    if (!bOn) return kSegmentOff;
    return i < kLevelSegments ? kSegmentGreen : kSegmentTop[i - kLevelSegments];
}

void CSLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(m_rcClient, kLampBack);
    for (int i = 0; i < kSegments; ++i)
        painter.fillRect(SegmentRect(i), SegmentColor(i, IsSegmentOn(i)));
}
