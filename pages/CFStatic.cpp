/*
 * Draws an equalizer's frequency-response graph for one channel: effect, microphone input, music
 * input or output. SetData binds the route data and lays out the plot. The Show functions pick the
 * channel's EQ, kind, mode and code, then clear the band highlight, which redraws the plot image.
 * paintEvent paints the axis frame and labels and then draws m_imgPlot, calling DrawPlot first
 * unless HighlightBand has just done so. m_bPlotFresh lets one paint reuse that drawing.
 */
#include "CFStatic.h"

#include "GraphPaint.h"
#include "KTV_Data.h"
#include "LinkTable.h"
#include "ParamImage.h"
#include "ValueTables.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The plot's inset from the client area.
constexpr int kPlotLeft = 40, kPlotTop = 10, kPlotRight = 10, kPlotBottom = 20;

// The frequencies of the vertical grid lines; the first is the plot's left edge.
constexpr std::array<int, CFStatic::kGridLines> kGridFreqs{
    20,  30,  40,  50,   60,   70,   80,   90,   100,  200,  300,  400,  500,  600,
    700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

// Frequency labels: text, frequency and how far left of its x the text starts. "20" sits at a
// fixed x.
struct FreqLabel {
    const char* text;
    int freq;
    int shift;
};
constexpr std::array<FreqLabel, 4> kFreqLabels{{
    {"100", 100, 10},
    {"1K", 1000, 8},
    {"10K", 10000, 10},
    {"20K", 20000, 15},
}};

// The channel code of an output: kind 3 x 256 + index.
constexpr int kOutputCodeBase = 768;
constexpr int kMicCodeBase = 256;

} // namespace

int IsOutputCurveShown(int k) {
    // An out-of-range output index reads as not shown rather than indexing past the flags.
    return k >= 0 && k < kOutCount ? ShowCurveFlags[k].load() : 0;
}

CFStatic::CFStatic(QWidget* parent) : CWnd<QWidget>(parent) {
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent fills the whole client area itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CFStatic::~CFStatic() {
    m_pNotifyWnd = nullptr;
}

// --- Binding -------------------------------------------------------------------------------------

void CFStatic::SetData(CKTV_Data* data, int type) {
    m_pData = data;
    // A null data pointer clears every route pointer, and the plot is still laid out.
    m_pEffect = data ? data->GetEffectData() : nullptr;
    m_pMicArray = data ? &data->GetMicRoute() : nullptr;
    m_pMusicArray = data ? &data->GetMusicRoute() : nullptr;
    m_pOutArray = data ? &data->GetOutRoute() : nullptr;
    LayoutPlot();
    if (!data) return;
    // The plot rectangle is handed over only after LayoutPlot has recomputed it; type 3 is the
    // music graph and type 4 the outputs graph.
    if (type == 3) data->SetMusicGraphRect(m_rcPlot);
    if (type == 4) data->SetOutputsGraphRect(m_rcPlot);
}

void CFStatic::LayoutPlot() {
    m_rcClient = rect();
    // A 600 × 300 client area gives a plot at (40, 10) of 550 × 270.
    m_rcPlot = m_rcClient.adjusted(kPlotLeft, kPlotTop, -kPlotRight, -kPlotBottom);
    const int w = m_rcPlot.width();
    for (size_t i = 0; i < kGridFreqs.size(); ++i)
        m_nGridX[i] = kPlotLeft + FreqToGraphX(kGridFreqs[i], w);
    // A client area smaller than the margins would give a negative plot size; it is clamped to
    // zero.
    const QSize plotSize = m_rcPlot.size().expandedTo(QSize(0, 0));
    // The image is reallocated only when its size changes.
    if (m_imgPlot.size() != plotSize) m_imgPlot = QImage(plotSize, QImage::Format_RGB32);
    // The plot must be redrawn at the new size before it is shown.
    m_bPlotFresh = false;
    SetTimer(kGraphNotifyTimer, kGraphNotifyMs);
}

void CFStatic::ShowChannel(CKTVEQ* eq, int kind, int mode, int code) {
    m_pEQ = eq;
    // A filter chosen on the previous channel does not carry over.
    m_pCurFilter = nullptr;
    m_nKind = kind;
    m_nMode = mode;
    m_nChannelCode = code;
    HighlightBand(-1);
}

void CFStatic::ShowOutput(int i) {
    m_pCurOut = m_pOutArray ? m_pOutArray->GetAt(i) : nullptr;
    m_nOutIndex = i;
    // Output codes are 768 + index; mic codes are 256 + index, music codes are the bare index and
    // the effect is 0. A missing output shows with a null EQ.
    ShowChannel(m_pCurOut ? &m_pCurOut->GetEQ() : nullptr, 3, kGraphOutput, kOutputCodeBase + i);
}

void CFStatic::ShowMusicInput(int i) {
    m_pCurMusic = m_pMusicArray ? m_pMusicArray->GetAt(i) : nullptr;
    ShowChannel(m_pCurMusic ? &m_pCurMusic->GetEQ() : nullptr, 2, kGraphMusic, i);
}

void CFStatic::ShowMicInput(int i) {
    m_pCurMic = m_pMicArray ? m_pMicArray->GetAt(i) : nullptr;
    ShowChannel(m_pCurMic ? &m_pCurMic->GetEQ() : nullptr, 1, kGraphMic, kMicCodeBase + i);
}

void CFStatic::ShowEffect() {
    ShowChannel(m_pEffect ? &m_pEffect->GetEQ() : nullptr, 0, kGraphEffect, 0);
}

void CFStatic::SetMode(int mode) {
    m_nMode = mode;
    HighlightBand(-1);
}

bool CFStatic::IsOutputLinked() const {
    if (m_nOutIndex < 0 || m_nOutIndex >= kOutCount) return false;
    // Outputs are linked when any other output has the same group number.
    const int group = OutputLinkTable.group[m_nOutIndex].load();
    for (int k = 0; k < kOutCount; ++k)
        if (k != m_nOutIndex && OutputLinkTable.group[k].load() == group) return true;
    return false;
}

// --- Painting ------------------------------------------------------------------------------------

void CFStatic::HighlightBand(int index) {
    m_nHighlight = index;
    // While hidden, the highlight is only prepared, and the image is marked stale so that the
    // first paint after showing draws it.
    if (!isVisible()) {
        PreparePlot();
        m_bPlotFresh = false; // the next paint draws it
        return;
    }
    // Drawing now and marking the image fresh lets the coming paint use it as is; only the plot
    // area is repainted.
    DrawPlot();
    m_bPlotFresh = true;
    update(m_rcPlot);
}

void CFStatic::EnableGraph(bool enable) {
    update();
    setEnabled(enable);
}

void CFStatic::SelectFilter(bool enable) {
    m_pCurFilter = nullptr;
    EnableGraph(enable);
    repaint();
}

void CFStatic::paintEvent(QPaintEvent* event) {
    QPainter dc(this);
    // Before the first LayoutPlot, m_rcClient is a default QRect, which is invalid.
    if (!m_rcClient.isValid()) {
        // Not laid out yet: only the ground.
        dc.fillRect(event->rect(), GraphPaint::kGround);
        return;
    }
    DrawFrame(dc);
    if (!m_bPlotFresh) DrawPlot();
    // The fresh mark serves a single paint; any later paint redraws the plot.
    m_bPlotFresh = false;
    if (!m_imgPlot.isNull()) dc.drawImage(m_rcPlot.topLeft(), m_imgPlot);
}

void CFStatic::DrawFrame(QPainter& dc) const {
    dc.fillRect(m_rcClient, GraphPaint::kGround);
    dc.setFont(GraphPaint::Font());
    dc.setPen(GraphPaint::kGrid);
    // Each label sits at a multiple of an eighth of the plot height. "+12" is placed relative to
    // the client top and "-12" at the plot height.
    const int h8 = m_rcPlot.height() / 8;
    const int top = m_rcClient.top();
    const std::array<std::pair<const char*, int>, 5> gains{{{"+12", top + 5},
                                                            {"+6", 2 * h8 + 3},
                                                            {"0dB", 4 * h8 + 3},
                                                            {"-6", 6 * h8 + 3},
                                                            {"-12", m_rcPlot.height()}}};
    for (const auto& [text, y] : gains)
        GraphPaint::TextAt(dc, QPoint(6, y), QString::fromLatin1(text));
    const int bottom = m_rcPlot.top() + m_rcPlot.height();
    const int w = m_rcPlot.width();
    // 20 Hz has x = 0, so "20" is placed at the fixed x 31, just left of the plot's edge at 40.
    GraphPaint::TextAt(dc, QPoint(31, bottom), QStringLiteral("20"));
    for (const FreqLabel& label : kFreqLabels)
        GraphPaint::TextAt(dc,
                           QPoint(kPlotLeft + FreqToGraphX(label.freq, w) - label.shift, bottom),
                           QString::fromLatin1(label.text));
}
