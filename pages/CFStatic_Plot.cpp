// The plot painters of the response graph: one per display mode, each drawing the whole plot into
// the graph's plot image.

#include "CFStatic.h"

#include "Artwork.h"
#include "GraphPaint.h"
#include "KTV_Data.h"
#include "LinkState.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The watermark picture and where its top-left corner sits in the client area.
constexpr uint32_t kWatermarkId = 1268;
// A client-area position like every other the painters use; DrawPlot translates the painter by the
// plot's top-left, so the picture lands at (258 - plot left, 103 - plot top) in the plot image.
constexpr QPoint kWatermarkPos{258, 103};

constexpr int kMusicLabelCount = 15; // the music input plot labels its first 15 bands only

QColor FromArgb(ArgbColor c) {
    return QColor(c.red, c.green, c.blue, c.alpha);
}
// The low byte is red, the next green and the third blue, and alpha stays opaque; for example
// 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor FromColorRef(COLORREF c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A cubic Bezier path through the points: the first point, then three points per segment.
QPainterPath BezierPath(const std::array<QPointF, kCurvePoints>& p) {
    QPainterPath path(p[0]);
    // Each step consumes three points. With 10 points, segments start at 1, 4 and 7 and use all
    // ten; with 11, point 10 is left over and not drawn.
    for (size_t i = 1; i + 2 < p.size(); i += 3)
        path.cubicTo(p[i], p[i + 1], p[i + 2]);
    return path;
}

const QImage& Watermark() {
    static QImage image;
    static int language = -1;
    // One picture shared by every graph, loaded again only when the language setting differs from
    // the one it was loaded for.
    if (language != g_nLanguage.load()) {
        language = g_nLanguage.load();
        image = LoadFaceOrPlaceholder(kWatermarkId, u"bitmap");
    }
    return image;
}

// What the input plots show of their channel.
struct InputLook {
    QColor border;
    double divisions;
    QColor curve;
    bool labelsMarkCurrent;
    int labelCount;
    QColor handleOutline, handleFill, description;
};

} // namespace

CFStatic::PlotKind CFStatic::ShownPlot() const {
    // Output mode needs both a current output and a bank. An input mode needs its own object and a
    // bank. Any other combination, including output mode without a current output, draws the
    // unbound plot.
    if (m_nMode == kGraphOutput && m_pCurOut && m_pEQ) return PlotKind::Output;
    const bool input = (m_nMode == kGraphEffect && m_pEffect) ||
                       (m_nMode == kGraphMic && m_pCurMic) ||
                       (m_nMode == kGraphMusic && m_pCurMusic);
    return input && m_pEQ ? PlotKind::Input : PlotKind::Unbound;
}

void CFStatic::PreparePlot() {
    // With no plot image nothing is taken from the model, not even the highlight.
    if (m_imgPlot.isNull()) return;
    // Runs before the recalculations so that m_pCurFilter, which the area and the handle painters
    // use, already follows the highlight.
    TakeHighlight();
    switch (ShownPlot()) {
    case PlotKind::Output:
        m_pCurOut->RecalcCurve();
        for (CKTV_OutData* out : OverlaidOutputs())
            out->RecalcCurve();
        // Runs after the curves are recalculated, the shown output's and then each overlaid
        // output's.
        m_pCurOut->UpdateEqBypass();
        break;
    case PlotKind::Input:
        if (m_nMode == kGraphEffect)
            m_pEffect->RecalcCurve();
        else
            ShownInput()->RecalcCurve();
        break;
    case PlotKind::Unbound:
        break;
    }
}

void CFStatic::DrawPlot() {
    if (m_imgPlot.isNull()) return;
    PreparePlot();
    QPainter dc(&m_imgPlot);
    // Maps client coordinates onto image pixels. With the plot inset 40 and 10, client point (40,
    // 10) becomes image pixel (0, 0).
    dc.translate(-m_rcPlot.topLeft());
    dc.setFont(GraphPaint::Font());
    switch (ShownPlot()) {
    case PlotKind::Output:
        DrawOutputPlot(dc);
        break;
    case PlotKind::Input:
        DrawInputPlot(dc);
        break;
    case PlotKind::Unbound:
        DrawUnboundPlot(dc);
        break;
    }
}

std::vector<CKTV_OutData*> CFStatic::OverlaidOutputs() const {
    std::vector<CKTV_OutData*> outputs;
    for (int k = 0; k < kOutCount; ++k) {
        // The shown output is left out even when its flag is set, because DrawOutputCurves strokes
        // it on top by itself. Example: output 2 shown with flags 0, 2 and 5 set gives outputs 0
        // and 5.
        if (k == m_nOutIndex || !IsOutputCurveShown(k)) continue;
        if (CKTV_OutData* out = m_pOutArray ? m_pOutArray->GetAt(k) : nullptr)
            outputs.push_back(out);
    }
    return outputs;
}

CInputChannel* CFStatic::ShownInput() const {
    // Any mode other than music yields the microphone, so the result only means something in the
    // two input modes.
    return m_nMode == kGraphMusic ? static_cast<CInputChannel*>(m_pCurMusic) : m_pCurMic;
}

void CFStatic::TakeHighlight() {
    if (m_nHighlight >= 0 && m_pEQ) {
        m_pCurFilter = m_pEQ->GetAt(m_nHighlight);
        m_nNotifyIndex = m_nHighlight;
    } else {
        m_nHighlight = -1;
    }
}

CFilter* CFStatic::ShownFilter() const {
    // A highlighted element takes precedence over the current one.
    return m_nHighlight >= 0 && m_pEQ ? m_pEQ->GetAt(m_nHighlight) : m_pCurFilter;
}

void CFStatic::DrawOutputPlot(QPainter& dc) {
    // Layers are painted back to front: later ones cover earlier ones.
    DrawPlotGround(dc, GraphPaint::kGround, GraphPaint::kGrid);
    DrawWatermark(dc);
    DrawArea(dc, GraphPaint::kArea);
    DrawGrid(dc, 8.0);
    DrawOutputCurves(dc);
    DrawLabels(dc, m_pEQ->GetSize(), true);
    DrawBandwidthHandles(dc, GraphPaint::kCurrent, GraphPaint::kArea);
    DrawDescription(dc, GraphPaint::kCurrent);
}

void CFStatic::DrawOutputCurves(QPainter& dc) {
    std::vector<CCurveLayer::Curve> overlays;
    for (const CKTV_OutData* out : OverlaidOutputs())
        overlays.push_back({FromArgb(out->GetCurveArgb()), &out->GetCurvePointsF()});
    dc.save();
    dc.setClipRect(m_rcPlot);
    if (!overlays.empty())
        dc.drawImage(m_rcPlot.topLeft(), m_overlays.Render(m_rcPlot, overlays, 3.0));
    dc.setRenderHint(QPainter::Antialiasing, true);
    const CKTV_OutData* shown = m_pOutArray ? m_pOutArray->GetAt(m_nOutIndex) : nullptr;
    // The colour comes from the route's entry at the output index, or from m_pCurOut when the
    // route has none; the points always come from m_pCurOut.
    dc.setPen(GraphPaint::CurvePen(FromArgb((shown ? shown : m_pCurOut)->GetCurveArgb()), 2.0));
    dc.drawPolyline(m_pCurOut->GetCurvePointsF().data(), kCurvePoints);
    dc.restore();
}

void CFStatic::DrawInputPlot(QPainter& dc) {
    const bool music = m_nMode == kGraphMusic;
    const std::array<QPointF, kCurvePoints>* points = nullptr;
    QColor curve, own;
    if (m_nMode == kGraphEffect) {
        points = &m_pEffect->GetCurvePointsF();
        curve = FromArgb(m_pEffect->GetCurveArgb());
        own = FromColorRef(m_pEffect->GetCurveColor());
    } else {
        const CInputChannel* in = ShownInput();
        points = &in->GetCurvePointsF();
        // A music input draws in the program's input-curve colour instead of the channel's own.
        curve = music ? FromArgb(ProgramColor(ColorGraphInputCurve)) : FromArgb(in->GetCurveArgb());
        own = FromColorRef(in->GetCurveColor());
    }
    // The music look uses 8 grid divisions, marks the current label, labels at most 15 bands and
    // paints handles in the current and area colours. The microphone and effect look uses 12
    // divisions, labels every band and outlines the handles in the channel's own colour over
    // black.
    const InputLook look =
        music ? InputLook{GraphPaint::kGrid,
                          8.0,
                          curve,
                          true,
                          kMusicLabelCount,
                          GraphPaint::kCurrent,
                          GraphPaint::kArea,
                          GraphPaint::kCurrent}
              : InputLook{GraphPaint::kInputBorder, 12.0, curve,     false,
                          m_pEQ->GetSize(),         own,  Qt::black, GraphPaint::kLabel};
    DrawPlotGround(dc, Qt::black, look.border);
    DrawArea(dc, GraphPaint::kInputArea);
    DrawGrid(dc, look.divisions);
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setClipRect(m_rcPlot);
    dc.setPen(GraphPaint::CurvePen(look.curve, 2.0));
    dc.setBrush(Qt::NoBrush);
    dc.drawPath(BezierPath(*points));
    dc.restore();
    // The label count is capped at the bank size, so a music bank of 10 bands gets 10 labels.
    DrawLabels(dc, std::min(look.labelCount, m_pEQ->GetSize()), look.labelsMarkCurrent);
    DrawBandwidthHandles(dc, look.handleOutline, look.handleFill);
    DrawDescription(dc, look.description);
}

void CFStatic::DrawUnboundPlot(QPainter& dc) {
    DrawPlotGround(dc, Qt::black, Qt::white);
    DrawGrid(dc, 12.0);
}

void CFStatic::DrawPlotGround(QPainter& dc, QColor ground, QColor border) const {
    GraphPaint::Box(dc, m_rcPlot, border, ground);
}

void CFStatic::DrawWatermark(QPainter& dc) const {
    dc.drawImage(kWatermarkPos, Watermark());
}

void CFStatic::DrawArea(QPainter& dc, QColor colour) const {
    if (!m_pCurFilter) return;
    dc.setPen(QPen(colour, 1));
    dc.setBrush(colour);
    dc.drawPolygon(m_pCurFilter->m_ptArea.data(), kAreaPoints);
    // Reset so that the painters after this one do not fill with the area colour.
    dc.setBrush(Qt::NoBrush);
}

void CFStatic::DrawGrid(QPainter& dc, double divisions) const {
    dc.setPen(QPen(GraphPaint::kGrid, 1));
    const int top = m_rcPlot.top(), bottom = m_rcPlot.bottom();
    // Vertical lines come from grid entries 1 to 26; entry 0 is never drawn.
    for (int i = 1; i < kGridLines; ++i)
        dc.drawLine(m_nGridX[size_t(i)], top, m_nGridX[size_t(i)], bottom);
    const int h = m_rcPlot.height();
    for (int i = 1; i <= 8; ++i) {
        // With h = 240, 12 divisions give lines at top + 20 to top + 160. With 8 divisions the
        // eighth line would fall at top + 240, one past bottom, so only 7 lines are drawn.
        const int y = top + static_cast<int>(h / divisions * i);
        if (y <= bottom) dc.drawLine(m_rcPlot.left(), y, m_rcPlot.right(), y);
    }
}

void CFStatic::DrawLabels(QPainter& dc, int count, bool markCurrent) const {
    // The position one past the plot's right edge, where a handle box ends when it sits flush
    // against that edge.
    const int plotEnd = m_rcPlot.left() + m_rcPlot.width();
    // Bands are labelled from last to first, so lower-numbered labels are drawn last and lie on
    // top where labels overlap.
    for (int i = count - 1; i >= 0; --i) {
        const CFilter* f = m_pEQ->GetAt(i);
        if (!f) continue;
        const int type = f->GetType();
        const QString text = type == kFilterHighPass  ? QStringLiteral("H")
                             : type == kFilterLowPass ? QStringLiteral("L")
                                                      : QString::number(i + 1);
        // With a highlight, only the highlighted index counts as current; otherwise the element
        // identical to m_pCurFilter does.
        const bool current = m_nHighlight >= 0 ? i == m_nHighlight : f == m_pCurFilter;
        const QRect& box = f->m_rcHandle;
        const int freq = f->SafeFreq();
        // A box flush with the plot's right end, or a band at 20 kHz or above, aligns left. A band
        // at 20 Hz or below aligns right. Any other band is centred.
        const Qt::Alignment align = box.left() + box.width() == plotEnd ? Qt::AlignLeft
                                    : freq <= 20                        ? Qt::AlignRight
                                    : freq >= 20000                     ? Qt::AlignLeft
                                                                        : Qt::AlignHCenter;
        dc.setPen(markCurrent && current ? GraphPaint::kCurrent : GraphPaint::kLabel);
        dc.drawText(box, align | Qt::AlignTop, text);
    }
}

void CFStatic::DrawBandwidthHandles(QPainter& dc, QColor outline, QColor fill) const {
    const CFilter* f = m_pCurFilter;
    // Only a peaking current element whose frequency is not fixed has bandwidth handles; a
    // highlighted element that is not current gets none.
    if (!f || f->GetType() != kFilterPeaking || f->GetFixedFreq()) return;
    GraphPaint::Box(dc, f->m_rcBwLeft, outline, fill);
    GraphPaint::Box(dc, f->m_rcBwRight, outline, fill);
}

void CFStatic::DrawDescription(QPainter& dc, QColor colour) const {
    // Uses the shown filter, so a highlighted element's description appears even when another
    // element is current.
    CFilter* f = ShownFilter();
    if (!f) return;
    dc.setPen(colour);
    dc.drawText(f->m_rcInfo, Qt::AlignHCenter | Qt::AlignTop, f->GetDescription());
}
