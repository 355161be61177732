/*
 * Draws one output's limiter curve into an off-screen image and lets the knee handle be dragged to
 * change the threshold. The owner calls ComputeLayout, then SetMode(3) so the pixel scales come
 * from the plot edges, then binds data and a channel. BindChannel and Refresh copy the output's
 * limiter and call Draw. Mouse moves test the handle rectangle that DrawCurve last stored, a press
 * over it starts a drag, and each move during the drag goes through DragThreshold, which writes
 * the model and the bound spins and redraws.
 */
#include "COM_EXT_LIMStatic.h"

#include "DelaySteps.h"
#include "DrawingObjects.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "NumEdit.h"
#include "NumSpin.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

namespace {

constexpr std::array<QColor, 8> kChannelColours{{
    {0, 170, 246},
    {161, 221, 255},
    {0, 190, 78},
    {156, 180, 19},
    {255, 151, 28},
    {255, 194, 162},
    {234, 47, 148},
    {250, 158, 76},
}};

// The output levels 0, -10 and -20 dB across, the input levels -20, -10 and 0 dB up.
constexpr std::array<int, 3> kGridRows{120, 220, 320};
constexpr std::array<int, 3> kGridColumns{100, 200, 300};

struct AxisLabel {
    const char* text;
    int units; // where along the axis, in model units
    int shift; // pixels to the left of that place (horizontal axis)
};
// Units count down from the plot top: with m_sy 0.324 the "-10" text sits int(220 × 0.324 − 7) =
// 64 pixels below it.
constexpr std::array<AxisLabel, 4> kLevelLabels{{
    {"  0", 120, 0},
    {"-10", 220, 0},
    {"-20", 320, 0},
    {"-30", 420, 0},
}};
// Units count right from the plot's left edge: with m_sx 0.319 the "-10" text starts int(200 ×
// 0.319) − 8 = 55 pixels in.
constexpr std::array<AxisLabel, 4> kInputLabels{{
    {"-20", 100, 8},
    {"-10", 200, 8},
    {"0", 300, 3},
    {"12", 420, 7},
}};

} // namespace

CCOM_EXT_LIMStatic::CCOM_EXT_LIMStatic(QWidget* parent)
    : CWnd<QWidget>(parent), m_font(FontFromRequest({QStringLiteral("Arial"), 14, 400})),
      m_hoverCursor(Qt::SizeBDiagCursor) {
    setFocusPolicy(Qt::ClickFocus);
}

CCOM_EXT_LIMStatic::~CCOM_EXT_LIMStatic() = default;

QColor CCOM_EXT_LIMStatic::ChannelColour(int index) {
    return index >= 0 && index < int(kChannelColours.size()) ? kChannelColours[size_t(index)]
                                                             : QColor(0, 0, 0);
}

void CCOM_EXT_LIMStatic::ComputeLayout() {
    const QRect r = rect();
    // A 164 × 156 control gives edges 20, 5, 154, 141 and a curve origin of (20, 139), two pixels
    // above the bottom edge.
    m_plot = {r.left() + 20, r.top() + 5, r.left() + r.width() - 10, r.top() + r.height() - 15};
    m_ptOrigin = QPointF(m_plot.left, m_plot.bottom - 2);
}

void CCOM_EXT_LIMStatic::SetMode(int mode) {
    m_nMode = mode;
    // Other modes keep the old scales; before ComputeLayout all edges are 0, the scales come out
    // 0, and DragThreshold then does nothing.
    if (mode != kModeCurve) return;
    // With edges 20, 5, 154, 141 this gives m_sy = 136 / 420 ≈ 0.324 and m_sx = 134 / 420 ≈ 0.319
    // pixels per unit.
    m_sy = (m_plot.bottom - m_plot.top) / double(kScaleUnits);
    m_sx = (m_plot.right - m_plot.left) / double(kScaleUnits);
}

void CCOM_EXT_LIMStatic::CopyLimiter() {
    if (m_pOut) m_pOut->GetLimiter(m_nThreshold, m_nAttack, m_nRelease);
}

void CCOM_EXT_LIMStatic::BindChannel(int index) {
    m_nChannel = index;
    // No data source, or no output for the index, leaves m_pOut null, so no curve is drawn and
    // drags write no model.
    m_pOut = m_pData ? m_pData->GetOutData(index) : nullptr;
    CopyLimiter();
    m_ptOrigin = QPointF(m_plot.left, m_plot.bottom - 2);
    if (index >= 0 && index < int(kChannelColours.size())) m_crCurve = ChannelColour(index);
    Draw();
}

void CCOM_EXT_LIMStatic::Refresh() {
    CopyLimiter();
    Draw();
}

void CCOM_EXT_LIMStatic::BindLevelControls(CNumSpin* spin, CNumEdit* edit) {
    m_pLevelSpin = spin;
    m_pLevelEdit = edit;
}

void CCOM_EXT_LIMStatic::BindLevelControls2(CNumSpin* spin, CNumEdit* edit) {
    m_pLevelSpin2 = spin;
    m_pLevelEdit2 = edit;
}

// --- Drawing --------------------------------------------------------------------------------

void CCOM_EXT_LIMStatic::Draw() {
    // Counts each request for DrawCount; update only schedules paintEvent, which renders again
    // before copying the image.
    ++m_nDraws;
    Render();
    update();
}

void CCOM_EXT_LIMStatic::Render() {
    // Off screen first, on the window's own ground, then the black picture over it.
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(palette().color(QPalette::Window));
    QPainter dc(&m_image);
    dc.fillRect(rect(), Qt::black);
    dc.setFont(m_font);
    DrawLabels(dc);
    dc.setPen(kFrameColour);
    dc.setBrush(Qt::black);
    dc.drawRect(
        QRect(QPoint(m_plot.left, m_plot.top), QPoint(m_plot.right - 2, m_plot.bottom - 2)));
    dc.setBrush(Qt::NoBrush);
    DrawGrid(dc);
    if (m_pOut) DrawCurve(dc);
}

void CCOM_EXT_LIMStatic::DrawLabels(QPainter& dc) const {
    dc.setPen(kLabelColour);
    // drawText takes a baseline, so each label's top y is moved down by the font ascent.
    const int ascent = QFontMetrics(m_font).ascent();
    auto text = [&](int x, int y, const char* label) {
        dc.drawText(x, y + ascent, QString::fromLatin1(label));
    };
    text(2, m_plot.top - 5, " 12");
    for (const AxisLabel& label : kLevelLabels)
        text(2, m_plot.top + int(m_sy * label.units - 7), label.text);
    const int y = m_plot.top + int(m_sy * kScaleUnits);
    for (const AxisLabel& label : kInputLabels)
        text(m_plot.left + int(m_sx * label.units) - label.shift, y, label.text);
}

void CCOM_EXT_LIMStatic::DrawGrid(QPainter& dc) const {
    dc.setPen(kGridColour);
    // A line ends one pixel short of its end point.
    for (int n : kGridRows) {
        // The fixed offsets 5 and 20 equal m_plot.top and m_plot.left because rect() always starts
        // at 0, 0.
        const int y = 5 + int(m_sy * n);
        dc.drawLine(m_plot.left, y, m_plot.right - 2, y);
    }
    for (int n : kGridColumns) {
        const int x = 20 + int(m_sx * n);
        dc.drawLine(x, m_plot.bottom - 1, x, m_plot.top + 1);
    }
}

void CCOM_EXT_LIMStatic::DrawCurve(QPainter& dc) {
    const double t = m_nThreshold;
    // The knee lies threshold units right of and above the bottom-left corner: threshold 300 with
    // the scales above puts it near (115.7, 43.9), and the line then runs flat to the right edge.
    m_ptKnee = QPointF(m_plot.left + t * m_sx, m_plot.bottom - t * m_sy);
    m_ptEnd = QPointF(m_plot.right, m_ptKnee.y());
    dc.save();
    dc.setClipRect(rect());
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(QPen(m_crCurve, 2));
    dc.drawLine(m_ptOrigin, m_ptKnee);
    dc.drawLine(m_ptKnee, m_ptEnd);
    m_rcHandle = QRect(int(m_ptKnee.x() - 3), int(m_ptKnee.y() - 3), 6, 6);
    dc.setPen(QPen(kHandleColour, 2));
    dc.setBrush(kHandleColour);
    dc.drawEllipse(m_rcHandle);
    dc.restore();
}

void CCOM_EXT_LIMStatic::paintEvent(QPaintEvent*) {
    if (m_nMode != kModeCurve) return;
    Render();
    QPainter(this).drawImage(0, 0, m_image);
}

// --- Mouse ----------------------------------------------------------------------------------

void CCOM_EXT_LIMStatic::UpdateCursor() {
    if (m_bOverHandle)
        setCursor(m_hoverCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void CCOM_EXT_LIMStatic::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_nMode == kModeCurve) {
        // The hover flag is frozen while dragging, so the drag goes on after the pointer leaves
        // the 6-pixel handle.
        if (!m_bDragging)
            m_bOverHandle = m_rcHandle.contains(point);
        else if (m_bOverHandle)
            DragThreshold(point.x(), point.y());
    }
    UpdateCursor();
    CWnd<QWidget>::mouseMoveEvent(event);
}

void CCOM_EXT_LIMStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The pressed control keeps the mouse until the release.
        setFocus(Qt::MouseFocusReason);
        m_bCaptured = true;
        if (m_nMode == kModeCurve && m_bOverHandle) m_bDragging = true;
    }
    CWnd<QWidget>::mousePressEvent(event);
}

void CCOM_EXT_LIMStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ReleaseCapture();
        // m_bOverHandle cannot change during a drag, so a drag started over the handle always ends
        // here.
        if (m_nMode == kModeCurve && m_bOverHandle) m_bDragging = false;
    }
    CWnd<QWidget>::mouseReleaseEvent(event);
}

void CCOM_EXT_LIMStatic::ReleaseCapture() {
    m_bCaptured = false;
}

void CCOM_EXT_LIMStatic::DragThreshold(int /*x*/, int y) {
    if (m_sy <= 0.0) return;
    // The height above the plot bottom in units: y 60 with m_sy 0.324 gives int(81 / 0.324) = 250.
    const int t = std::clamp(int((m_plot.bottom - y) / m_sy), 0, kScaleUnits);
    // This returns before any change, so without level pair A even the local threshold stays.
    if (t == m_nThreshold || !m_pLevelSpin) return;
    m_nThreshold = t;
    for (CNumSpin* spin : {m_pLevelSpin.data(), m_pLevelSpin2.data()})
        if (spin) spin->SetPos(t);
    for (CNumEdit* edit : {m_pLevelEdit.data(), m_pLevelEdit2.data()})
        if (edit) edit->SetHighlight(true);
    if (m_pOut) m_pOut->SetThreshold(t);
    Draw();
}

void CCOM_EXT_LIMStatic::SetRatioFromPoint(int /*x*/, int y) {
    double d = m_ptKnee.y() - y;
    if (d <= 0) d = 1;
    // With the knee 38.9 pixels below the plot top and a point 19.45 above the knee, (38.9 /
    // 19.45) × 10 − 9 = 11 goes to SnapRatioIndex, and the result is kept in 1..191, the ratio
    // spin's range.
    const int r = std::clamp(SnapRatioIndex(int((m_ptKnee.y() - m_plot.top) / d * 10 - 9)), 1, 191);
    if (m_pOut) m_pOut->SetCompRatio(r);
    if (!m_pRatioSpin) return;
    m_pRatioSpin->SetPos(SnapRatioIndexForEdit(r));
    Draw();
}
