// The send scan as the communication thread runs it whenever its queue is empty (about a hundred
// times a second for the whole session): on an idle set, where it walks every mark and returns
// the status request, and on a set with one marked band, first or last in the scan order. Each
// call builds and frees its frame with the link's real builders. Beside it, loading the whole
// parameter set from an image, as the view does after a read-back or a preset file.

#include "ChangeTracking.h"
#include "DataDefine.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "ModelFrameBuilders.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A parameter set built as at start-up, live sending on, the preset already named "Custom".
std::unique_ptr<CKTV_Data> MakeSet() {
    InitAllData();
    InstallModelFrameBuilders();
    g_bAutoSend = 0;
    auto data = std::make_unique<CKTV_Data>();
    g_bAutoSend = 1;
    ModelGuard lock(ModelLock());
    StringToBuffer(g_byCurImage + kNameOffset, kNameSize, g_strCustomPresetName);
    g_byPresetNumber[0] = 0;
    g_strShownPresetName = g_strCustomPresetName;
    g_bChangedSinceRecall = 1;
    return data;
}

void BM_IdleScan(benchmark::State& state) {
    auto data = MakeSet();
    for (auto _ : state) {
        SendDataPtr frame = data->SendNextChange();
        benchmark::DoNotOptimize(frame.get());
    }
}
BENCHMARK(BM_IdleScan);

// Arg 0: band 0 of output 0, the first unit an output scan reaches; arg 1: band 30 of output 11,
// the last one.
void BM_OneMarkedBand(benchmark::State& state) {
    auto data = MakeSet();
    const bool last = state.range(0) != 0;
    CFilter& band = *data->GetOutData(last ? 11 : 0)->GetBand(last ? 30 : 0);
    for (auto _ : state) {
        band.SetChanged(1);
        SendDataPtr frame = data->SendNextChange();
        benchmark::DoNotOptimize(frame.get());
    }
}
BENCHMARK(BM_OneMarkedBand)->Arg(0)->Arg(1);

void BM_LoadFromImage(benchmark::State& state) {
    auto data = MakeSet();
    data->StoreToImage();
    for (auto _ : state)
        data->LoadFromImage(g_byCurImage, 0);
}
BENCHMARK(BM_LoadFromImage);

} // namespace
