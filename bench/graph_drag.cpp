// One drag step on the response graph, through the graph's own path: the pointer moves a band
// handle by one decibel, the band and the output's curve are recomputed, the plot is drawn
// (anti-aliased curves, the eleven other outputs overlaid) and the whole 990 x 324 graph is
// painted. The target is a quarter of a 60 Hz frame: 4 ms.
//
// Run it pinned as the figure is quoted: taskset -c 0,1 bench_graph_drag

#include "CFStatic.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "ParamImage.h"

#include <QApplication>
#include <QImage>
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

// The plot painter alone, with all overlays: what every hover change costs.
void BM_PlotRedraw(benchmark::State& state) {
    GraphBench bench(true);
    for (auto _ : state)
        bench.graph.HighlightBand(kDragBand);
}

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
    QApplication app(argc, argv);
    InitAllData();
    g_bAutoSend = 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
