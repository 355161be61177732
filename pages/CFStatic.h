#pragma once

#include "CurveLayer.h"
#include "WinMessage.h"
#include "Wnd.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <vector>

class CKTV_Data;
class CKTV_OutData;
class CEffect_Data;
class CMIC_InData;
class CMusic_InData;
class CKTVEQ;
class CFilter;
class CKTV_MicRoute;
class CKTV_MusicRoute;
class CKTV_OutRoute;
class CInputChannel;
class QPainter;

// Messages the graph posts to its host: an element changed or the button was released (wParam the
// element's index in the shown bank, lParam the channel code), and the graph lost the focus.
constexpr UINT kMsgGraphNotify = 1124;    // WM_USER + 100
constexpr UINT kMsgGraphFocusLost = 1125; // WM_USER + 101

// The notification timer and its period.
constexpr int kGraphNotifyTimer = 3;
constexpr int kGraphNotifyMs = 200;

// Display modes.
enum GraphMode : int {
    kGraphUnbound = 0,
    kGraphEffect = 1,
    kGraphMic = 2,
    kGraphMusic = 3,
    kGraphOutput = 4,
};

// Whether the output graph also draws output k's curve (the curve panel's flag); 0 outside 0..11.
int IsOutputCurveShown(int k);

// The frequency-response graph of the channel pages: a logarithmic 20 Hz .. 20 kHz axis against
// +12 .. -12 dB, the shown channel's summed response with the curves of the overlaid outputs, a
// label on every band and crossover handle, and for the current element its area, bandwidth
// handles and description. The plot is inset 40, 10, 10 and 20 pixels from the client area; the
// model places every curve point and element rectangle in the graph's client coordinates.
//
// The user drags band handles (frequency and gain), bandwidth handles and crossover handles with
// the left button; the graph changes the model directly and tells its host at most every 200 ms
// with kMsgGraphNotify, and never while a message box is open. The plot is drawn into an image of
// its own whenever the highlight, the hover state or the model changes (HighlightBand), so that a
// paint only copies it; while the graph is hidden it is drawn once, when the graph is next painted.
//
// User-interface thread only.
class CFStatic : public CWnd<QWidget> {
public:
    explicit CFStatic(QWidget* parent = nullptr);
    ~CFStatic() override;
    CFStatic(const CFStatic&) = delete;
    CFStatic& operator=(const CFStatic&) = delete;

    // --- Binding ----------------------------------------------------------------------------
    void SetNotifyWnd(QObject* host) { m_pNotifyWnd = host; }
    // Binds the parameter set, lays the plot out for the present size and gives the plot
    // rectangle to the music inputs (type 3) or the outputs (type 4); starts the notification
    // timer. Call once the widget has its final size.
    void SetData(CKTV_Data* data, int type);
    // Shows output i (0..11): mode 4, channel code 768 + i, no current element.
    void ShowOutput(int i);
    // The other channels: music input i (mode 3, code i), microphone input i (mode 2, code
    // 256 + i) and the effect block (mode 1, code 0).
    void ShowMusicInput(int i);
    void ShowMicInput(int i);
    void ShowEffect();
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }

    // Highlights element `index` of the shown bank (-1: none) and redraws the plot at once (a
    // hidden graph: when it is next painted; its current element and curves follow at once).
    void HighlightBand(int index);
    // Invalidates the graph and enables or disables it.
    virtual void EnableGraph(bool enable);
    // No current element, EnableGraph (enable), then a full repaint.
    void SelectFilter(bool enable);
    // Whether another output shares the shown output's link group.
    bool IsOutputLinked() const;

    // --- State the host reads and clears -----------------------------------------------------
    int IsReleased() const { return m_bReleased; }
    void ClearReleased() { m_bReleased = 0; }
    int GetNotifyIndex() const { return m_nNotifyIndex; }
    int GetChannelCode() const { return m_nChannelCode; }
    int GetHighlight() const { return m_nHighlight; }
    int GetOutIndex() const { return m_nOutIndex; }
    CFilter* GetCurFilter() const { return m_pCurFilter; }
    const QRect& GetPlotRect() const { return m_rcPlot; }
    const QRect& GetClientRect() const { return m_rcClient; }
    int GetGridX(int i) const { return m_nGridX[size_t(i)]; }
    static constexpr int kGridLines = 27;

    // --- Mouse and timer (the event handlers call these; tests may call them directly) -------
    void TrackMouse(QPoint point);
    void BeginDrag(QPoint point);
    void EndDrag();
    void OnTimer(UINT id) override;
    // The cursor the pointer shows at the current state.
    Qt::CursorShape CursorShape() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Shows a channel's bank: no current element, then a redraw.
    void ShowChannel(CKTVEQ* eq, int kind, int mode, int code);

    // Layout and painters.
    enum class PlotKind { Output, Input, Unbound };
    void LayoutPlot();
    void DrawFrame(QPainter& dc) const;
    PlotKind ShownPlot() const;
    // What a plot takes from the model, without drawing: the current element, the shown curve and
    // the overlaid outputs' curves brought up to date.
    void PreparePlot();
    void DrawPlot();
    std::vector<CKTV_OutData*> OverlaidOutputs() const;
    // The shown microphone or music input.
    CInputChannel* ShownInput() const;
    void DrawOutputPlot(QPainter& dc);
    void DrawInputPlot(QPainter& dc);
    void DrawUnboundPlot(QPainter& dc);
    void DrawOutputCurves(QPainter& dc);
    void DrawPlotGround(QPainter& dc, QColor ground, QColor border) const;
    void DrawGrid(QPainter& dc, double divisions) const;
    void DrawWatermark(QPainter& dc) const;
    void DrawArea(QPainter& dc, QColor colour) const;
    void DrawLabels(QPainter& dc, int count, bool markCurrent) const;
    void DrawBandwidthHandles(QPainter& dc, QColor outline, QColor fill) const;
    void DrawDescription(QPainter& dc, QColor colour) const;
    void TakeHighlight();
    // The filter the labels and the description are drawn for.
    CFilter* ShownFilter() const;

    // Tracking.
    void Repaint() { HighlightBand(-1); }
    bool TrackBand(CFilter& e, QPoint point);
    // False when the pointer left the undragged crossover, which is then no longer current.
    bool TrackCrossover(CFilter& e, QPoint point);
    void ScanHandles(QPoint point);
    int ScanCount() const;
    void UpdateCursor();
    void Notify();

    // Binding.
    QPointer<QObject> m_pNotifyWnd;
    CKTV_Data* m_pData = nullptr;
    CEffect_Data* m_pEffect = nullptr;
    CKTV_MicRoute* m_pMicArray = nullptr;
    CMIC_InData* m_pCurMic = nullptr;
    CKTV_MusicRoute* m_pMusicArray = nullptr;
    CMusic_InData* m_pCurMusic = nullptr;
    CKTV_OutRoute* m_pOutArray = nullptr;
    CKTV_OutData* m_pCurOut = nullptr;
    CKTVEQ* m_pEQ = nullptr;
    CFilter* m_pCurFilter = nullptr;

    std::array<int, kGridLines> m_nGridX{};
    QRect m_rcClient;
    QRect m_rcPlot;
    int m_bHot = 0;
    int m_bChanged = 0;
    int m_nNotifyIndex = 0;
    int m_nHighlight = -1;
    int m_nMode = kGraphUnbound;
    int m_nKind = 0;
    int m_nChannelCode = 0;
    int m_nOutIndex = 0;
    int m_bReleased = 0;

    // The plot as last drawn, and whether a paint may copy it as it is.
    QImage m_imgPlot;
    bool m_bPlotFresh = false;
    // The overlaid outputs' curves, drawn again only when one of them changes.
    CCurveLayer m_overlays;
};
