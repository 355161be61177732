// One drag step on the response graph. BM_WindowDragStep drags on the main window as the program
// builds it (view, output page with the graph, gain strip, output strips, mixer): the pointer
// moves over the window with the button held, the event finds its way to the graph's band handle,
// the band and the output's curve are recomputed, and the window repaints what changed, as its
// event loop does. The other benchmarks take the graph alone, through its own path: the plot is
// drawn (anti-aliased curves, the eleven other outputs overlaid) and the whole 990 x 324 graph is
// painted. Every filter of every output is active and all outputs are overlaid. The target for a
// step on the window is 2 ms.
//
// Run it pinned as the figure is quoted: taskset -c 0,1 bench_graph_drag

#include "CFStatic.h"
#include "ChildFrm.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "MainFrm.h"
#include "ParamImage.h"
#include "Splash.h"
#include "TOLMAR.h"
#include "TOLMARView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr QSize kGraphSize{990, 324};
constexpr int kDragBand = 17; // 1 kHz

// Every filter of the output active: gains and bandwidths spread over their ranges, both
// crossovers at work.
void ConfigureOutput(CKTV_OutData& out, int seed) {
    CKTVEQ& eq = out.GetEQ();
    for (int i = 0; i < CKTV_OutData::kPeakingBands; ++i) {
        CFilter& band = *eq[i];
        band.SetGainIndex(120 + (i * 37 + seed * 11) % 160);
        band.SetBwIndex((i * 53 + seed * 7) % 296);
        if (band.GetGainIndex() == 200) band.SetGainIndex(210);
    }
    eq.GetHighPass()->SetSlope(3, 1);
    eq.GetHighPass()->SetFreq(30 + seed * 5, 0);
    eq.GetLowPass()->SetFamily(1, 1);
    eq.GetLowPass()->SetSlope(2, 1);
    eq.GetLowPass()->SetFreq(18000 - seed * 500, 0);
}

struct GraphBench {
    std::unique_ptr<CKTV_Data> data = std::make_unique<CKTV_Data>();
    CFStatic graph;
    QImage screen{kGraphSize, QImage::Format_RGB32};

    explicit GraphBench(bool overlays) {
        for (int k = 0; k < kOutCount; ++k) {
            ConfigureOutput(*data->GetOutData(k), k);
            ShowCurveFlags[k] = overlays ? 1 : 0;
        }
        graph.resize(kGraphSize);
        graph.show(); // as on its page: a hidden graph leaves its plot to its next paint
        graph.SetData(data.get(), 4);
        graph.ShowOutput(0);
        graph.SetMode(4);
    }
    ~GraphBench() {
        for (auto& flag : ShowCurveFlags)
            flag = 0;
    }
    GraphBench(const GraphBench&) = delete;
    GraphBench& operator=(const GraphBench&) = delete;

    // Enters the band's handle and presses the button on its centre.
    QPoint Grip() {
        const CFilter& band = *data->GetOutData(0)->GetBand(kDragBand);
        const QPoint centre = band.m_rcHandle.center();
        graph.TrackMouse(centre);
        graph.BeginDrag(centre);
        return centre;
    }
    void Paint() { graph.render(&screen); }
};

void RunDrag(benchmark::State& state, bool overlays) {
    GraphBench bench(overlays);
    const QPoint grip = bench.Grip();
    const CFilter& band = *bench.data->GetOutData(0)->GetBand(kDragBand);
    const int step = bench.graph.GetPlotRect().height() / 24 + 1; // a little over one decibel
    int i = 0;
    for (auto _ : state) {
        // Up and down by one decibel, a few pixels sideways: every step changes the band.
        const QPoint to = grip + QPoint((i % 7) - 3, (i & 1) ? -step : 0);
        bench.graph.TrackMouse(to);
        bench.Paint();
        benchmark::DoNotOptimize(bench.screen.constBits());
        ++i;
    }
    bench.graph.EndDrag();
    state.counters["gain_dB"] = band.GetGain();
}

void BM_DragStep(benchmark::State& state) {
    RunDrag(state, true);
}
void BM_DragStepNoOverlays(benchmark::State& state) {
    RunDrag(state, false);
}

// The program's main window with its data configured like the graph's above.
class WindowRig {
public:
    WindowRig() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_config.filePath("data")));
        CSplashWnd::EnableSplashScreen(true);
        if (!m_app.InitInstance()) qFatal("the program did not start");
        m_view = m_app.GetMainWnd()->MDIGetActive()->GetActiveView();
        // No device: the first connection is not tried.
        m_view->KillTimer(CTOLMARView::kFirstConnectTimer);
        g_bAutoSend = 0;
        for (int k = 0; k < kOutCount; ++k) {
            ConfigureOutput(*m_view->GetData()->GetOutData(k), k);
            ShowCurveFlags[k] = 1;
        }
        m_view->RefreshPanelsFromData();
        Settle();
    }
    ~WindowRig() {
        for (auto& flag : ShowCurveFlags)
            flag = 0;
        m_app.ExitInstance();
    }
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    CMainFrame& Window() { return *m_app.GetMainWnd(); }
    QWindow* Handle() { return Window().windowHandle(); }
    CFStatic& Graph() { return m_view->OutputPage().Graph(); }
    const CFilter& Band() { return *m_view->GetData()->GetOutData(0)->GetBand(kDragBand); }
    // The window's events, its repaints included.
    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    QTemporaryDir m_config;
    CTOLMARApp m_app;
    CTOLMARView* m_view = nullptr;
};

// Counts the graph's paints.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : m_widget(widget) { widget.installEventFilter(this); }
    ~PaintCounter() override { m_widget.removeEventFilter(this); }
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }

private:
    QWidget& m_widget;
};

std::unique_ptr<WindowRig> g_windowRig; // made by the first run, ended before the application

void BM_WindowDragStep(benchmark::State& state) {
    if (!g_windowRig) g_windowRig = std::make_unique<WindowRig>();
    WindowRig& rig = *g_windowRig;
    CFStatic& graph = rig.Graph();
    if (!graph.isVisible()) {
        state.SkipWithError("the output page's graph does not show");
        return;
    }
    // The press on the band's handle, in window coordinates.
    const QPoint grip = graph.mapTo(&rig.Window(), rig.Band().m_rcHandle.center());
    const QPoint windowAt = rig.Window().pos();
    const int step = graph.GetPlotRect().height() / 24 + 1; // a little over one decibel
    QTest::mouseMove(rig.Handle(), grip);
    QTest::mousePress(rig.Handle(), Qt::LeftButton, {}, grip);
    WindowRig::Settle();
    PaintCounter paints(graph);
    int i = 0;
    for (auto _ : state) {
        // Up and down by one decibel, a few pixels sideways: every step changes the band.
        QTest::mouseMove(rig.Handle(), grip + QPoint((i % 7) - 3, (i & 1) ? -step : 0));
        WindowRig::Settle();
        ++i;
    }
    QTest::mouseRelease(rig.Handle(), Qt::LeftButton, {}, grip);
    WindowRig::Settle();
    state.counters["graph_paints_per_step"] = double(paints.paints) / double(std::max(i, 1));
    // A drag on the graph leaves the window where it is.
    state.counters["window_moved"] = rig.Window().pos() != windowAt ? 1 : 0;
}

// The plot painter alone, with all overlays: what every hover change costs.
void BM_PlotRedraw(benchmark::State& state) {
    GraphBench bench(true);
    for (auto _ : state)
        bench.graph.HighlightBand(kDragBand);
}

BENCHMARK(BM_WindowDragStep)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->Repetitions(15)->DisplayAggregatesOnly();
BENCHMARK(BM_DragStepNoOverlays)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_PlotRedraw)->Unit(benchmark::kMillisecond)->Repetitions(15)->DisplayAggregatesOnly();

} // namespace

// The graph is a widget: the benchmarks run inside an offscreen QApplication.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    CTOLMARApp::FixLogicalResolution();
    QApplication app(argc, argv);
    InitAllData();
    g_bAutoSend = 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_windowRig.reset();
    return 0;
}
