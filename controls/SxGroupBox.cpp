/*
 * Draws a group box frame with a gap for its caption. paintEvent takes the caption's horizontal
 * span from CaptionSpan and the top line's y from TopLineY. DrawFrame then draws polylines that
 * start and end at the span edges, and the caption text goes just above that line. Alignment and
 * frame style come from the setters once called, and from the style bits until then. FrameRect
 * shrinks the widget rectangle for each extended-style edge. Invalid colours, and every colour
 * while disabled, fall back to the system shadow and highlight defaults.
 */
#include "SxGroupBox.h"

#include "DrawTextFlags.h"
#include "SysColors.h"

#include <QPainter>
#include <QPolygon>

namespace {

// Either extended-style bit hides the caption text; the frame keeps its gap.
constexpr DWORD kHideCaptionExStyles = 0x40 | 0x80;
constexpr int kEdge = 2;   // the system edge size
constexpr int kBorder = 1; // the system border size

// Caption fonts: 10 and 8 points at 96 dpi.
const FontRequest kDefaultCaptionFont{"Arial", -13, 700};
// This is the caption font used when SetFont receives no request.
const FontRequest kPlainCaptionFont{"MS Sans Serif", -11, 400};

QPen FramePen(const QColor& colour, int thickness) {
    // Square caps and miter joins make the corners of thick lines meet fully.
    QPen pen(colour, thickness, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

} // namespace

CSxGroupBox::CSxGroupBox(QWidget* parent)
    : CWnd<QWidget>(parent), m_crDefault1(GetSysColor(COLOR_BTNSHADOW)),
      m_crDefault2(GetSysColor(COLOR_BTNHIGHLIGHT)), m_crColour1(m_crDefault1),
      m_crColour2(m_crDefault2), m_font(FontFromRequest(kDefaultCaptionFont)) {}

void CSxGroupBox::SetCaption(const QString& caption, bool bRedraw) {
    SetWindowText(caption);
    if (bRedraw) repaint();
}

void CSxGroupBox::SetColors(const QColor& colour1, const QColor& colour2, bool bRedraw) {
    // An invalid colour restores the matching system default.
    m_crColour1 = colour1.isValid() ? colour1 : m_crDefault1;
    m_crColour2 = colour2.isValid() ? colour2 : m_crDefault2;
    if (bRedraw) update();
}

void CSxGroupBox::GetColors(QColor& colour1, QColor& colour2) const {
    colour1 = m_crColour1;
    colour2 = m_crColour2;
}

void CSxGroupBox::SetTextColor(const QColor& colour, bool bRedraw) {
    m_crText = colour;
    if (bRedraw) update();
}

void CSxGroupBox::SetFont(const std::optional<FontRequest>& request) {
    m_font = FontFromRequest(request ? *request : kPlainCaptionFont);
    update();
}

void CSxGroupBox::SetAlignment(DWORD alignment) {
    const bool bKnown = alignment == BS_LEFT || alignment == BS_RIGHT || alignment == BS_CENTER;
    // An unknown value is stored as BS_LEFT; after any call the style bits are no longer read.
    m_alignment = bKnown ? alignment : BS_LEFT;
    update();
}

void CSxGroupBox::SetTextOffsets(int nHorizontal, int nVertical) {
    m_nOffsetX = nHorizontal;
    m_nOffsetY = nVertical;
    update();
}

void CSxGroupBox::SetFrameStyle(int nStyle) {
    const bool bKnown = nStyle == int(BS_FLAT) || nStyle == kFrameEtched || nStyle == kFrameDouble;
    m_nFrameStyle = bKnown ? nStyle : kFrameEtched;
    update();
}

DWORD CSxGroupBox::Alignment() const {
    if (m_alignment) return *m_alignment;
    const DWORD bits = GetStyle() & BS_CENTER;
    // Masking with BS_CENTER keeps only the alignment bits. Anything other than exactly BS_RIGHT
    // or BS_CENTER counts as left.
    return bits == BS_RIGHT || bits == BS_CENTER ? bits : BS_LEFT;
}

// Until a frame style is set, the style bits give 0 (flat bit) or 1; both draw etched.
int CSxGroupBox::FrameStyle() const {
    if (m_nFrameStyle) return *m_nFrameStyle;
    return (GetStyle() & BS_FLAT) ? 0 : 1;
}

bool CSxGroupBox::CaptionHidden() const {
    return GetExStyle() & kHideCaptionExStyles;
}

QRect CSxGroupBox::FrameRect() const {
    int l = 0, t = 0, r = width(), b = height();
    const DWORD ex = GetExStyle();
    auto shrink = [&](int by) {
        // The left edge moves in one pixel less than the other sides.
        l += by - 1;
        t += by;
        r -= by;
        b -= by;
    };
    // Example: a 200×100 box with only WS_EX_CLIENTEDGE shrinks by 3, giving the frame
    // (2,3)-(196,96).
    if (ex & WS_EX_DLGMODALFRAME) shrink(2 * kEdge);
    if (ex & WS_EX_CLIENTEDGE) {
        shrink(kEdge + 1);
        // With both edges present, the right side gets one pixel back.
        if (ex & WS_EX_DLGMODALFRAME) r += 1;
    }
    if (ex & WS_EX_STATICEDGE) shrink(2 * kBorder);
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

int CSxGroupBox::TopLineY() const {
    // This uses the widget's font metrics, not m_font. A frame top of 0 and a font height of 16
    // put the line at y = 7.
    return FrameRect().top() - 1 + fontMetrics().height() / 2;
}

std::pair<int, int> CSxGroupBox::CaptionSpan() const {
    const QRect frame = FrameRect();
    const int w = QFontMetrics(m_font).horizontalAdvance(GetWindowText());
    switch (Alignment()) {
    case BS_RIGHT: {
        // A right-aligned caption ends m_nOffsetX pixels inside the frame's right edge.
        const int xe = frame.right() + 1 - m_nOffsetX;
        return {xe - w, xe};
    }
    case BS_CENTER: {
        // Centring uses the frame width from 0 and ignores the offset: width 200 with text 60
        // gives 70..130.
        const int xs = (frame.width() - w) / 2;
        return {xs, xs + w};
    }
    default: {
        const int xs = frame.left() + m_nOffsetX;
        return {xs, xs + w};
    }
    }
}

void CSxGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto [xs, xe] = CaptionSpan();
    const int y0 = TopLineY();
    DrawFrame(painter, xs, xe, y0);
    const QString caption = GetWindowText();
    // The frame and its gap are drawn first, so an empty, hidden or disabled caption leaves only
    // the gap.
    if (caption.isEmpty() || CaptionHidden() || !isEnabled()) return;
    painter.setFont(m_font);
    painter.setPen(m_crText);
    // The text box spans m_nOffsetY pixels up to just above the top line; DT_NOCLIP lets taller
    // text overflow it.
    DrawText(painter, caption, QRect(QPoint(xs, y0 - m_nOffsetY), QPoint(xe - 1, y0 - 1)),
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

// Each path starts and ends at the caption gap.
void CSxGroupBox::DrawFrame(QPainter& painter, int xs, int xe, int y0) const {
    const QRect frame = FrameRect();
    const int l = frame.left(), r = frame.right() + 1, b = frame.bottom() + 1;
    const int t = m_nThickness;
    const bool bEnabled = isEnabled();
    const QPen pen1 = FramePen(bEnabled ? m_crColour1 : m_crDefault1, t);
    const QPen pen2 = FramePen(bEnabled ? m_crColour2 : m_crDefault2, t);
    auto line = [&](const QPen& pen, std::initializer_list<QPoint> points) {
        painter.setPen(pen);
        painter.drawPolyline(QPolygon(QList<QPoint>(points)));
    };
    const int style = FrameStyle();
    // The outer line, along the frame's edges.
    line(pen1, {{xs, y0}, {l, y0}, {l, b - t}, {r - t, b - t}, {r - t, y0}, {xe, y0}});
    // A flat frame is only the single outer line.
    if (style == int(BS_FLAT)) return;
    if (style == kFrameDouble) {
        // A double frame repeats the outline t pixels further out on the top, left, bottom and
        // right.
        line(pen2, {{xs, y0 - t}, {l - t, y0 - t}, {l - t, b}, {r, b}, {r, y0 - t}, {xe, y0 - t}});
        return;
    }
    // An etched frame adds a second line inside on the top and left and outside on the bottom and
    // right, split into three paths around the gap.
    line(pen2, {{xs, y0 + t}, {l + t, y0 + t}, {l + t, b - 2 * t}});
    line(pen2, {{l + t, b}, {r, b}, {r, y0 + t}});
    line(pen2, {{r - 2 * t, y0 + t}, {xe, y0 + t}});
}

// The caption is the window text, whoever sets it.
bool CSxGroupBox::event(QEvent* event) {
    // Repaints when a dynamic property or the enabled state changes, since disabled boxes use the
    // default colours and hide the caption.
    if (event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::EnabledChange)
        update();
    return CWnd<QWidget>::event(event);
}
