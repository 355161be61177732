// Filter responses and channel curves: one band, one output (33 filters summed) and all twelve
// outputs with every filter active, beside a direct complex evaluation of the same filters as the
// reference. A redraw of the twelve curves only sums the responses the filters keep
// (BM_AllOutputsSum); dragging a handle recomputes one band and the sum of its output
// (BM_BandEdit).

#include "FilterReference.h"
#include "KTVEQ.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int kOutputs = 12;

// An output whose every filter is active: 31 peaking bands with gains and bandwidths spread over
// their ranges, a 24 dB/Oct Linkwitz-Riley high-pass and an 18 dB/Oct Butterworth low-pass.
void ConfigureOutput(CKTVEQ& eq, int seed) {
    for (int i = 0; i < 31; ++i) {
        CFilter& band = *eq[i];
        band.SetGainIndex(80 + (i * 37 + seed * 11) % 240);
        band.SetBwIndex((i * 53 + seed * 7) % 296);
        if (band.GetGainIndex() == 200) band.SetGainIndex(210);
    }
    eq.GetHighPass()->SetSlope(3, 1);
    eq.GetHighPass()->SetFreq(60 + seed, 0);
    eq.GetLowPass()->SetFamily(1, 1);
    eq.GetLowPass()->SetSlope(2, 1);
    eq.GetLowPass()->SetFreq(12000 - seed * 100, 0);
}

struct Outputs {
    std::array<CKTVEQ, kOutputs> eq;
    Outputs() {
        for (int k = 0; k < kOutputs; ++k) {
            eq[size_t(k)].InitOutputBands(30, 32, 9, 20, 20000);
            eq[size_t(k)].CalcCurvePoints(QRect(0, 0, 600, 240));
            ConfigureOutput(eq[size_t(k)], k);
        }
    }
};

void RecomputeOutput(CKTVEQ& eq) {
    for (int i = 0; i < eq.GetSize(); ++i)
        eq[i]->ComputeResponse();
    eq.CalcCurve();
}

// The same filters as complex sections for the reference evaluation.
std::vector<FilterReference::Coeffs> ReferenceSections(const CKTVEQ& eq) {
    std::vector<FilterReference::Coeffs> out;
    for (int i = 0; i < eq.GetSize(); ++i) {
        const CFilter& f = *eq[i];
        if (f.GetType() == kFilterPeaking) {
            const double fc = g_dDisplayFreqs[size_t(FreqToCurveIndex(f.GetFreq()))];
            out.push_back(FilterReference::Peaking(fc, f.GetGain(), f.GetBandwidth()));
            continue;
        }
        std::array<Biquad, 4> s;
        const int n =
            FilterMath::CrossoverSections(f.GetType(), f.GetFamily(), f.GetSlope(), f.GetFreq(), s);
        for (int k = 0; k < n; ++k)
            out.push_back({{s[size_t(k)].b0, s[size_t(k)].b1, s[size_t(k)].b2},
                           {s[size_t(k)].a0, s[size_t(k)].a1, s[size_t(k)].a2}});
    }
    return out;
}

void BM_BandResponse(benchmark::State& state) {
    CFilter band;
    band.SetGraphRect(QRect(0, 0, 600, 240));
    band.SetGainIndex(260);
    for (auto _ : state) {
        band.ComputeResponse();
        benchmark::DoNotOptimize(band.GetResponse().data());
    }
}
BENCHMARK(BM_BandResponse);

void BM_BandResponseReference(benchmark::State& state) {
    for (auto _ : state) {
        const auto r = FilterReference::SummedResponse({FilterReference::Peaking(1000, 6, 0.65)});
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_BandResponseReference);

void BM_OutputCurve(benchmark::State& state) {
    Outputs outputs;
    for (auto _ : state) {
        RecomputeOutput(outputs.eq[0]);
        benchmark::DoNotOptimize(outputs.eq[0].GetCurvePoints().data());
    }
}
BENCHMARK(BM_OutputCurve)->Unit(benchmark::kMicrosecond);

void BM_AllOutputsCurve(benchmark::State& state) {
    Outputs outputs;
    for (auto _ : state) {
        for (CKTVEQ& eq : outputs.eq)
            RecomputeOutput(eq);
        benchmark::DoNotOptimize(outputs.eq[11].GetCurvePoints().data());
    }
}
BENCHMARK(BM_AllOutputsCurve)->Unit(benchmark::kMicrosecond);

// A redraw of all twelve curves from the responses the filters keep.
void BM_AllOutputsSum(benchmark::State& state) {
    Outputs outputs;
    for (auto _ : state) {
        for (CKTVEQ& eq : outputs.eq)
            eq.CalcCurve();
        benchmark::DoNotOptimize(outputs.eq[11].GetCurvePoints().data());
    }
}
BENCHMARK(BM_AllOutputsSum)->Unit(benchmark::kMicrosecond);

void BM_AllOutputsReference(benchmark::State& state) {
    Outputs outputs;
    std::vector<std::vector<FilterReference::Coeffs>> sections;
    for (const CKTVEQ& eq : outputs.eq)
        sections.push_back(ReferenceSections(eq));
    for (auto _ : state) {
        for (const auto& s : sections) {
            const auto r = FilterReference::SummedResponse(s);
            benchmark::DoNotOptimize(r.data());
        }
    }
}
BENCHMARK(BM_AllOutputsReference)->Unit(benchmark::kMicrosecond);

// One drag step: a band's gain changes, its response is recomputed and its output re-summed.
void BM_BandEdit(benchmark::State& state) {
    Outputs outputs;
    CKTVEQ& eq = outputs.eq[0];
    int n = 0;
    for (auto _ : state) {
        eq[17]->SetGainIndex(100 + (n++ % 200));
        eq.CalcCurve();
        benchmark::DoNotOptimize(eq.GetCurvePoints().data());
    }
}
BENCHMARK(BM_BandEdit)->Unit(benchmark::kMicrosecond);

} // namespace
