/*
 * Tests of CFilter: its dB response curves against independently worked values and the FilterMath
 * design functions, the index encodings and setters, the stepping of the reference frequency,
 * handle, label and area geometry on a fixed graph, the drags, the texts in both languages, the
 * archive layout, and out-of-range input. Every TEST_F starts from the fixture's state, with
 * auto-send on and language 0. Tests that switch g_bAutoSend or g_nLanguage partway through rely
 * on the fixture restoring both flags afterwards. Filters come from Band and Crossover, which
 * apply type, slope and frequency before gain, so later tests can read each built filter's
 * response directly.
 */
#include "FilterFixture.h"
#include "FilterReference.h"

#include <QBuffer>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Display-table indexes used below.
constexpr int k500 = 112, k1k = 136, k2k = 160, k102 = 57, k20k = 240;

// A slider stand-in that records what the filter tells it.
struct NotifyRecorder : CFilterNotify {
    // Calls are kept in order, so a test can check the last value or the whole sequence.
    std::vector<int> freqs, positions;
    // Gets a crossover's frequency when SetFreq is called with its second argument 1. With 0 it is
    // not called; see CrossoverFrequencyMovesTheSliderWhenTracked.
    void SetPosFromFrequency(int freq) override { freqs.push_back(freq); }
    // The band-handle drag sends the new gain index here. A +6 dB drag sends 260.
    void SetPosByMode(int value) override { positions.push_back(value); }
};

} // namespace

// --- Response mathematics -------------------------------------------------------------------

TEST_F(FilterTest, ResponsesMatchTheReferenceValues) {
    // Each case owns its filter, so the filter stays alive while its response is read.
    struct Case {
        const char* name;
        std::unique_ptr<CFilter> filter;
        int index;
        double dB;
    };
    // Gain indexes run 10 per dB around 200, so 260 is +6 dB and 140 is -6 dB. Index 0 is the
    // first display point, which is 19.7 Hz. k102 and k20k are the 102 Hz and 20 kHz points.
    Case cases[] = {
        {"LR 12 high-pass", Crossover(3, 0, 1, 1000), k1k, -6.02},
        {"BW 12 high-pass", Crossover(3, 1, 1, 1000), k1k, -2.98},
        {"LR 24 high-pass", Crossover(3, 0, 3, 1000), k1k, -5.95},
        {"LR 6 high-pass", Crossover(3, 0, 0, 1000), k1k, -3.01},
        {"BW 6 high-pass", Crossover(3, 1, 0, 1000), k1k, -1.75},
        {"LR 12 low-pass", Crossover(4, 0, 1, 1000), k1k, -6.02},
        {"Bessel high-pass slope 0", Crossover(3, 2, 0, 1000), k1k, -1.17},
        {"Bessel high-pass slope 1", Crossover(3, 2, 1, 1000), k1k, -1.39},
        {"Bessel high-pass slope 5", Crossover(3, 2, 5, 1000), k1k, -3.03},
        {"peaking at its centre", Band(0, 2, 1000, 260), k1k, 6.00},
        {"peaking an octave up", Band(0, 2, 1000, 260), k2k, 0.53},
        {"low shelf at 19.7 Hz", Band(1, 0, 100, 260), 0, 5.94},
        {"low shelf at 102 Hz", Band(1, 0, 100, 260), k102, 4.72},
        {"low shelf at 1 kHz", Band(1, 0, 100, 260), k1k, 0.25},
        {"high shelf at 20 kHz", Band(2, 1, 10000, 140), k20k, -6.09},
    };
    // The tolerance is 0.01 dB. The values in the table are given to two decimals.
    for (const Case& c : cases)
        EXPECT_NEAR(c.filter->GetResponse()[c.index], c.dB, 0.01) << c.name;
}

// Every crossover design at 1000 Hz, read at its corner and an octave into its stop band (500 Hz
// for a high-pass, 2000 Hz for a low-pass). The expected values are worked out apart from the
// model, from the designs' analog prototypes and their section tables. Each section is the
// bilinear transform, prewarped at its design angle w0 (of the frequency divided by the Bessel
// divisor), of a factor in s normalised to w0: 1 / (s^2 + 2 d s + 1) (high-pass s^2 / ...), the
// first order 1 / (1 + d s) (high-pass s / (s + d)) and the Bessel low-pass pairs
// 1 / (b s^2 + a s + 1). At the angle w of a display frequency the digital response is then
// exactly the analog one at W = tan(w / 2) / tan(w0 / 2), e.g. |H|^2 = 1 / ((1 - W^2)^2 +
// 4 d^2 W^2) for a low-pass section. The warping counts at 96 kHz: W = F / f instead would move
// the steep low-passes by up to 0.07 dB at 2000 Hz. Where a set holds the textbook dampings
// these are the textbook values (Linkwitz-Riley 12 and 36 dB/Oct -6.021 dB, Butterworth 18 dB/Oct
// -3.010 dB at the corner); the other sets depart from them (the 6 dB/Oct Butterworth high-pass,
// d = 0.704, is -1.749 dB at its corner).
TEST_F(FilterTest, EveryCrossoverDesignAtItsCornerAndAnOctaveAway) {
    // Type 3 is a high-pass and 4 a low-pass. Family 0, 1 and 2 are the Linkwitz-Riley,
    // Butterworth and Bessel sets, and slope 0..7 runs from 6 to 48 dB/Oct.
    struct Case {
        const char* name;
        int type, family, slope;
        double corner, octave; // dB
    };
    // Worked example: a 6 dB/Oct Butterworth high-pass with d = 0.704 is -1.749 dB at 1 kHz, not
    // the textbook -3.010 dB. The low-pass of the same set is -3.010 dB.
    const Case cases[] = {
        {"LR 6 high-pass", 3, 0, 0, -3.010, -6.992},
        {"LR 6 low-pass", 4, 0, 0, -3.010, -6.997},
        {"LR 12 high-pass", 3, 0, 1, -6.021, -13.983},
        {"LR 12 low-pass", 4, 0, 1, -6.021, -13.994},
        {"LR 18 high-pass", 3, 0, 2, -5.985, -19.284},
        {"LR 18 low-pass", 4, 0, 2, -5.985, -19.303},
        {"LR 24 high-pass", 3, 0, 3, -5.950, -24.584},
        {"LR 24 low-pass", 4, 0, 3, -5.950, -24.611},
        {"LR 30 high-pass", 3, 0, 4, -6.747, -30.609},
        {"LR 30 low-pass", 4, 0, 4, -6.747, -30.643},
        {"LR 36 high-pass", 3, 0, 5, -6.021, -36.272},
        {"LR 36 low-pass", 4, 0, 5, -6.021, -36.313},
        {"LR 42 high-pass", 3, 0, 6, -6.653, -42.357},
        {"LR 42 low-pass", 4, 0, 6, -6.653, -42.405},
        {"LR 48 high-pass", 3, 0, 7, -5.620, -48.152},
        {"LR 48 low-pass", 4, 0, 7, -5.620, -48.207},
        {"BW 6 high-pass", 3, 1, 0, -1.749, -4.749},
        {"BW 6 low-pass", 4, 1, 0, -3.010, -6.997},
        {"BW 12 high-pass", 3, 1, 1, -2.975, -12.292},
        {"BW 12 low-pass", 4, 1, 1, -2.975, -12.305},
        {"BW 18 high-pass", 3, 1, 2, -3.010, -18.136},
        {"BW 18 low-pass", 4, 1, 2, -3.010, -18.157},
        {"BW 24 high-pass", 3, 1, 3, -3.007, -24.115},
        {"BW 24 low-pass", 4, 1, 3, -3.007, -24.143},
        {"BW 30 high-pass", 3, 1, 4, -2.972, -30.103},
        {"BW 30 low-pass", 4, 1, 4, -2.972, -30.138},
        {"BW 36 high-pass", 3, 1, 5, -2.944, -36.098},
        {"BW 36 low-pass", 4, 1, 5, -2.944, -36.140},
        {"BW 42 high-pass", 3, 1, 6, -3.098, -42.215},
        {"BW 42 low-pass", 4, 1, 6, -3.098, -42.263},
        {"BW 48 high-pass", 3, 1, 7, -3.036, -48.193},
        {"BW 48 low-pass", 4, 1, 7, -3.036, -48.248},
        {"Bessel 6 high-pass", 3, 2, 0, -1.167, -3.490},
        {"Bessel 6 low-pass", 4, 2, 0, -3.010, -6.997},
        {"Bessel 12 high-pass", 3, 2, 1, -1.387, -8.541},
        {"Bessel 12 low-pass", 4, 2, 1, -3.011, -9.832},
        {"Bessel 18 high-pass", 3, 2, 2, -2.833, -12.288},
        {"Bessel 18 low-pass", 4, 2, 2, -3.012, -12.026},
        {"Bessel 24 high-pass", 3, 2, 3, -2.840, -13.756},
        {"Bessel 24 low-pass", 4, 2, 3, -2.962, -13.450},
        {"Bessel 30 high-pass", 3, 2, 4, -2.542, -18.612},
        {"Bessel 30 low-pass", 4, 2, 4, -3.012, -13.721},
        {"Bessel 36 high-pass", 3, 2, 5, -3.026, -19.449},
        {"Bessel 36 low-pass", 4, 2, 5, -3.010, -14.013},
        {"Bessel 42 high-pass", 3, 2, 6, -2.935, -17.382},
        {"Bessel 42 low-pass", 4, 2, 6, -3.011, -14.094},
        {"Bessel 48 high-pass", 3, 2, 7, -3.191, -18.235},
        {"Bessel 48 low-pass", 4, 2, 7, -3.011, -14.207},
    };
    // These asserts pin the display-table indexes to exact frequencies. If the table moved, every
    // case below would read the wrong point, so the test stops here instead.
    ASSERT_EQ(g_dDisplayFreqs[k500], 500.0);
    ASSERT_EQ(g_dDisplayFreqs[k1k], 1000.0);
    ASSERT_EQ(g_dDisplayFreqs[k2k], 2000.0);
    // Each case builds a fresh filter at 1000 Hz in crossover geometry, with slope mode 0.
    for (const Case& c : cases) {
        const Response r = Crossover(c.type, c.family, c.slope, 1000)->GetResponse();
        EXPECT_NEAR(r[k1k], c.corner, 0.002) << c.name;
        // The stop-band point is an octave below the corner for a high-pass (500 Hz) and an octave
        // above it for a low-pass (2000 Hz).
        EXPECT_NEAR(r[c.type == 3 ? k500 : k2k], c.octave, 0.002) << c.name;
    }
}

// Slope 0 is left out. The pair-based Bessel low-passes, slopes 1..7, are held to a window of
// -3.02..-2.96 dB at the corner. The 24 dB/Oct set, at -2.962 dB, sits nearest its edge.
TEST_F(FilterTest, BesselLowPassPairSetsAreNearMinusThreeAtTheirCorner) {
    for (int slope = 1; slope <= 7; ++slope) {
        const double dB = Crossover(4, 2, slope, 1000)->GetResponse()[k1k];
        EXPECT_GE(dB, -3.02) << slope;
        EXPECT_LE(dB, -2.96) << slope;
    }
}

// A cascade of order n falls about 6n dB per octave far from its corner, and this test checks that
// against each slope index.
TEST_F(FilterTest, CascadeOrderFollowsTheSlopeTables) {
    // Far from the corner a cascade of order n falls by 6n dB per octave. Measured over the two
    // octaves 62.5..250 Hz below a 4 kHz high-pass and 2..8 kHz above a 250 Hz low-pass, far
    // enough from the (Bessel-shifted) corners and from the bilinear warp near 48 kHz.
    const int besselHighPassOrder[8] = {1, 2, 3, 4, 7, 8, 5, 6};
    // The Bessel low-pass table swaps slopes 4 and 5 (orders 8 and 7) compared with the high-pass
    // table (7 and 8). Both put order 5 at slope 6.
    const int besselLowPassOrder[8] = {1, 2, 3, 4, 8, 7, 5, 6};
    for (int family = 0; family < 3; ++family) {
        for (int slope = 0; slope < 8; ++slope) {
            // Linkwitz-Riley and Butterworth follow the slope index directly: slope 3 is order 4,
            // or 24 dB/Oct.
            const int hpOrder = family == 2 ? besselHighPassOrder[slope] : slope + 1;
            const int lpOrder = family == 2 ? besselLowPassOrder[slope] : slope + 1;
            const Response hp = Crossover(3, family, slope, 4000)->GetResponse();
            const Response lp = Crossover(4, family, slope, 250)->GetResponse();
            // The display table has 24 points per octave (500, 1000 and 2000 Hz sit at 112, 136
            // and 160). Points 40 and 88 are therefore 62.5 and 250 Hz, and 160 and 208 are 2 and
            // 8 kHz. Half the difference gives dB per octave, within 1 dB.
            EXPECT_NEAR((hp[88] - hp[40]) / 2, 6.0 * hpOrder, 1.0) << family << "/" << slope;
            EXPECT_NEAR((lp[160] - lp[208]) / 2, 6.0 * lpOrder, 1.0) << family << "/" << slope;
        }
    }
}

// Checks every display point of peaking and shelf bands against FilterReference's own
// coefficients, summed into a dB response.
TEST_F(FilterTest, PeakingAndShelvesMatchDirectComplexEvaluation) {
    using namespace FilterReference;
    struct Case {
        int type, slope, freq, gainIndex, bwIndex;
        Coeffs reference;
    };
    // The reference peak is centred on the display frequency nearest the stored one, because the
    // model centres peaking bands there; see PeakingBandCentresOnTheNearestDisplayFrequency.
    const auto centre = [](int f) { return g_dDisplayFreqs[FreqToCurveIndex(f)]; };
    // Gain index maps to dB as (index - 200) / 10, so 80 is -12 and 400 is +20. Bandwidth index 0,
    // 60 and 295 give 0.05, 0.65 and 3.0 octaves. The reference shelf takes 0.5 for slope 0 and
    // 1.3 for slope 1, with its corner at the stored frequency times a factor set per shelf side
    // and slope.
    const Case cases[] = {
        {0, 2, 1000, 260, 60, Peaking(centre(1000), 6.0, 0.65)},
        {0, 2, 37, 80, 0, Peaking(centre(37), -12.0, 0.05)},
        {0, 2, 15000, 400, 295, Peaking(centre(15000), 20.0, 3.0)},
        {1, 0, 100, 260, 60, Shelf(true, 0.5, 100 * 2.0, 6.0)},
        {1, 1, 300, 90, 60, Shelf(true, 1.3, 300 * 1.2727272727, -11.0)},
        {2, 0, 4000, 320, 60, Shelf(false, 0.5, 4000 * 0.4545454546, 12.0)},
        {2, 1, 10000, 140, 60, Shelf(false, 1.3, 10000 * 0.76923076923, -6.0)},
    };
    for (const Case& c : cases) {
        const auto band = Band(c.type, c.slope, c.freq, c.gainIndex, c.bwIndex);
        // SummedResponse takes a list of coefficient sets. With one entry it gives that single
        // section's dB curve.
        const auto expected = SummedResponse({c.reference});
        // ASSERT_NEAR stops at the first point off by more than 1e-4 dB and reports the band and
        // point.
        for (int i = 0; i < kCurvePoints; ++i)
            ASSERT_NEAR(band->GetResponse()[i], expected[i], 1e-4)
                << "type " << c.type << " at " << c.freq << " Hz, point " << i;
    }
}

// Below 20 Hz and above 20 kHz a filter is designed at its stored frequency; only 0 Hz and below
// take the substitute (20 Hz, a low-pass 20 kHz), and a crossover exactly at 20 Hz (high-pass) or
// 20 kHz (low-pass) stays flat. Handles and labels keep to the graph's 20 Hz..20 kHz.
TEST_F(FilterTest, FiltersOutsideTheGraphAreDesignedAtTheirOwnFrequency) {
    // The responses the model's own design gives at a frequency.
    const auto crossover = [](int type, int family, int slope, int freq) {
        // Four sections is the largest cascade CrossoverSections fills. Its return value is the
        // count of sections used, which EvaluateCascade takes as the length.
        std::array<Biquad, 4> sections;
        Response r;
        FilterMath::EvaluateCascade(
            sections.data(), FilterMath::CrossoverSections(type, family, slope, freq, sections), r);
        return r;
    };
    const auto shelf = [](int type, int slope, int freq, double gainDb) {
        Biquad section;
        Response r;
        // ShelfSection reports whether it built a section. EXPECT_TRUE records a failure without
        // leaving the lambda, so a failed design shows up as a mismatch below.
        EXPECT_TRUE(FilterMath::ShelfSection(type, slope, freq, gainDb, section));
        FilterMath::EvaluateCascade(&section, 1, r);
        return r;
    };
    struct Case {
        const char* name;
        std::unique_ptr<CFilter> filter;
        Response expected;
    };
    // Each expected curve comes from FilterMath at the filter's own stored frequency, even below
    // 20 Hz or above 20 kHz. A match to 1e-8 shows the model neither clamps nor substitutes these
    // frequencies.
    Case cases[] = {
        {"LR 24 high-pass at 19 Hz", Crossover(3, 0, 3, 19), crossover(3, 0, 3, 19)},
        {"BW 12 high-pass at 1 Hz", Crossover(3, 1, 1, 1), crossover(3, 1, 1, 1)},
        {"Bessel low-pass at 20001 Hz", Crossover(4, 2, 2, 20001), crossover(4, 2, 2, 20001)},
        {"BW 48 low-pass at 30000 Hz", Crossover(4, 1, 7, 30000), crossover(4, 1, 7, 30000)},
        {"low shelf at 5 Hz", Band(1, 0, 5, 260), shelf(1, 0, 5, 6.0)},
        {"high shelf at 25 kHz", Band(2, 1, 25000, 140), shelf(2, 1, 25000, -6.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this check, a flat filter compared with an equally flat expectation would pass.
        EXPECT_FALSE(AllZero(c.filter->GetResponse()));
        for (int i = 0; i < kCurvePoints; ++i)
            ASSERT_NEAR(c.filter->GetResponse()[i], c.expected[i], 1e-8) << "point " << i;
    }
    // A spot value for the 19 Hz Linkwitz-Riley 24 high-pass: about -5.3 dB at 19.7 Hz, the first
    // display point.
    EXPECT_NEAR(Crossover(3, 0, 3, 19)->GetResponse()[0], -5.3, 0.1);

    // A high-pass exactly at 20 Hz is flat. So are 0 Hz and -5 Hz, which take the 20 Hz
    // substitute.
    for (const int freq : {20, 0, -5})
        EXPECT_TRUE(AllZero(Crossover(3, 0, 3, freq)->GetResponse())) << freq;
    // For a low-pass, the flat edge and the substitute for 0 Hz and below are both 20 kHz.
    for (const int freq : {20000, 0, -5})
        EXPECT_TRUE(AllZero(Crossover(4, 0, 3, freq)->GetResponse())) << freq;

    const QRect graph(0, 0, 600, 300);
    // The lambda takes ownership, places the filter on the graph and returns a copy of its handle
    // rectangle. The filter is destroyed when the lambda returns.
    const auto placed = [&](std::unique_ptr<CFilter> f) {
        f->SetGraphRect(graph);
        return f->m_rcHandle;
    };
    // Handles clamp to the graph ends even though the response does not: a 19 Hz handle sits where
    // a 20 Hz one would, and 30 kHz sits at 20 kHz.
    EXPECT_EQ(placed(Crossover(3, 0, 3, 19)), placed(Crossover(3, 0, 3, 20)));
    EXPECT_EQ(placed(Crossover(4, 0, 3, 30000)), placed(Crossover(4, 0, 3, 20000)));
    EXPECT_EQ(placed(Band(1, 0, 5, 260)), placed(Band(1, 0, 20, 260)));
}

TEST(FilterMath, Log10DoubleMatchesTheLibrary) {
    // The loop sweeps about 120 decades with a step ratio of 1.0137. The tolerance is relative,
    // 1e-15 of the result plus 1e-15 absolute.
    for (double x = 1e-60; x < 1e60; x *= 1.0137) {
        const double ref = std::log10(x);
        ASSERT_NEAR(Log10Double(x), ref, 1e-15 + 1e-15 * std::abs(ref)) << x;
    }
    // The log of exactly 1 must be exactly zero, not just near it.
    EXPECT_EQ(Log10Double(1.0), 0.0);
    // Tighter spot checks, within 2.5e-16, including √2 and the next double above it.
    for (double x : {1.0, 2.0, 10.0, 0.5, std::sqrt(2.0), std::nextafter(std::sqrt(2.0), 2.0)})
        EXPECT_NEAR(Log10Double(x), std::log10(x), 2.5e-16) << x;
    // Special values follow std::log10: 0 gives -infinity, a negative input gives NaN, and
    // infinity gives infinity.
    EXPECT_EQ(Log10Double(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Log10Double(-1.0)));
    EXPECT_EQ(Log10Double(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
    // 4e-320 is subnormal. A looser 1e-12 bound applies there.
    EXPECT_NEAR(Log10Double(4e-320), std::log10(4e-320), 1e-12);
}

// Each case must give a response that is exactly zero at every point, not just close to zero.
TEST_F(FilterTest, SwitchedOffFiltersContributeNothing) {
    auto shelf = Band(1, 0, 100, 260);
    shelf->SetGain(0.0); // not flat, but exactly 0 dB
    EXPECT_TRUE(AllZero(shelf->GetResponse()));
    // Crossovers at the flat edges (a high-pass at 20 Hz, a low-pass at 20 kHz) and with kSlopeOff
    // contribute nothing.
    EXPECT_TRUE(AllZero(Crossover(3, 0, 3, 20)->GetResponse()));
    EXPECT_TRUE(AllZero(Crossover(3, 0, kSlopeOff, 1000)->GetResponse()));
    EXPECT_TRUE(AllZero(Crossover(4, 1, 3, 20000)->GetResponse()));
    EXPECT_TRUE(AllZero(Crossover(4, 1, kSlopeOff, 1000)->GetResponse()));
    EXPECT_TRUE(AllZero(Band(0, 2, 1000, 200)->GetResponse())); // flat band

    // Crossovers ignore flat and bypass.
    auto hp = Crossover(3, 0, 1, 1000);
    hp->SetGlobalBypass(1);
    EXPECT_NEAR(hp->GetResponse()[k1k], -6.02, 0.01);
}

// In slope mode 1, slope 1 draws the mode-0 slope 1 cascade (12 dB). Slope 2 draws the mode-0
// slope 3 cascade (24 dB).
TEST_F(FilterTest, SlopeModeOneDrawsTwelveAndTwentyFourDbCascades) {
    EXPECT_EQ(Crossover(3, 2, 1, 500, 1)->GetResponse(), Crossover(3, 2, 1, 500)->GetResponse());
    EXPECT_EQ(Crossover(4, 2, 2, 500, 1)->GetResponse(), Crossover(4, 2, 3, 500)->GetResponse());
}

// A band stored at 1010 Hz gives the same curve as one at 1000 Hz. Its maximum lies at the 1 kHz
// display point.
TEST_F(FilterTest, PeakingBandCentresOnTheNearestDisplayFrequency) {
    const auto at1010 = Band(0, 2, 1010, 260);
    EXPECT_EQ(at1010->GetResponse(), Band(0, 2, 1000, 260)->GetResponse());
    const auto& r = at1010->GetResponse();
    EXPECT_EQ(std::max_element(r.begin(), r.end()) - r.begin(), k1k);
}

// --- Encodings and setters ------------------------------------------------------------------

TEST_F(FilterTest, NewFilterIsAFlatPeakingBand) {
    // A default-built filter is a peaking band at 1000 Hz with gain index 200 (0 dB), bandwidth
    // index 60 and slope 2.
    CFilter f;
    EXPECT_EQ(f.GetType(), 0);
    EXPECT_EQ(f.GetFreq(), 1000);
    EXPECT_EQ(f.GetGainIndex(), 200);
    EXPECT_EQ(f.GetBwIndex(), 60);
    EXPECT_EQ(f.GetSlope(), 2);
    // It counts as flat because its gain index is 200. It is not marked changed, and its tag
    // starts at -1.
    EXPECT_EQ(f.IsBypassedOrFlat(), 1);
    EXPECT_EQ(f.IsChanged(), 0);
    EXPECT_EQ(f.GetTag(), -1);
}

TEST_F(FilterTest, GainAndBandwidthIndexesRoundTrip) {
    CFilter f;
    // Every gain index in 0..400 reads back unchanged. Only 200 makes the band flat.
    for (int i = 0; i <= 400; ++i) {
        f.SetGainIndex(i);
        ASSERT_EQ(f.GetGainIndex(), i);
        ASSERT_EQ(f.IsBypassedOrFlat(), i == 200 ? 1 : 0) << i;
    }
    for (int i = 0; i <= 295; ++i) {
        f.SetBwIndex(i);
        ASSERT_EQ(f.GetBwIndex(), i);
    }
    // Indexes beyond the ranges, as a record can carry them, read back unchanged.
    for (int i : {-400, -1, 401, 32367}) {
        f.SetGainIndex(i);
        EXPECT_EQ(f.GetGainIndex(), i);
    }
    for (int i : {-5, -1, 296, 400, 32767}) {
        f.SetBwIndex(i);
        EXPECT_EQ(f.GetBwIndex(), i);
    }
}

TEST_F(FilterTest, GainIndexSetsAndClearsFlatAndBypass) {
    CFilter f;
    // Index 201 is +0.1 dB and clears the flat state.
    f.SetGainIndex(201);
    EXPECT_NEAR(f.GetGain(), 0.1, 1e-12);
    EXPECT_EQ(f.GetFlat(), 0);
    // While bypassed, the gain index reads back as 200 and the gain text as 0.0dB, whatever the
    // stored gain.
    f.SetGlobalBypass(1);
    EXPECT_EQ(f.GetGainIndex(), 200); // bypassed, whatever its gain
    EXPECT_EQ(f.GetGainText(), "0.0dB");
    // Setting a gain index clears the bypass. Setting 200 afterwards makes the band flat with gain
    // exactly 0.0.
    f.SetGainIndex(230);
    EXPECT_EQ(f.GetBypass(), 0);
    EXPECT_EQ(f.GetGainIndex(), 230);
    f.SetGainIndex(200);
    EXPECT_EQ(f.GetFlat(), 1);
    EXPECT_EQ(f.GetGain(), 0.0);
}

TEST_F(FilterTest, SetFlatFollowsBypassAndGain) {
    auto f = Band(0, 2, 1000, 260);
    // SetFlat(1) zeroes the response. SetFlat(0) brings back the stored +6 dB.
    f->SetFlat(1);
    EXPECT_EQ(f->GetFlat(), 1);
    EXPECT_TRUE(AllZero(f->GetResponse()));
    f->SetFlat(0);
    EXPECT_NEAR(f->GetResponse()[k1k], 6.0, 1e-9);

    f->SetGlobalBypass(1); // a bypassed band: the first SetFlat only clears the bypass
    f->SetFlat(1);
    EXPECT_EQ(f->GetBypass(), 0);
    EXPECT_EQ(f->GetFlat(), 1);

    // A band at exactly 0 dB stays flat under SetFlat(0), and the call leaves it unmarked.
    auto zero = Band(0, 2, 1000, 200); // 0 dB: nothing changes
    zero->SetChanged(0);
    zero->SetFlat(0);
    EXPECT_EQ(zero->GetFlat(), 1);
    EXPECT_EQ(zero->IsChanged(), 0);
}

TEST_F(FilterTest, GlobalBypassSavesAndRestores) {
    auto f = Band(0, 2, 1000, 260);
    f->SetChanged(0);
    // On a marked-clean band, bypass zeroes the response and release restores +6 dB.
    f->SetGlobalBypass(1);
    EXPECT_TRUE(AllZero(f->GetResponse()));
    f->SetGlobalBypass(0);
    EXPECT_NEAR(f->GetResponse()[k1k], 6.0, 1e-9);
    f->SetGlobalBypass(1);
    // Calling SetGlobalBypass(1) while already bypassed saves the current bypass state, 1. The
    // later release then restores bypass instead of clearing it.
    f->SetGlobalBypass(1); // saves the 1
    f->SetGlobalBypass(0);
    EXPECT_EQ(f->GetBypass(), 1);
    EXPECT_EQ(f->IsChanged(), 0); // never marks
}

TEST_F(FilterTest, MarkingFollowsAutoSend) {
    CFilter f;
    // The second argument of SetSlope asks for the change mark.
    f.SetSlope(1, 1);
    EXPECT_EQ(f.IsChanged(), 1);
    f.SetFamily(1, 0);
    EXPECT_EQ(f.IsChanged(), 1); // not a marking call: the mark stays
    g_bAutoSend = 0;
    // When auto-send is off, a marking setter clears the mark instead of setting it, even one set
    // earlier.
    f.SetBwIndex(70); // a marking setter with auto-send off clears the older mark
    EXPECT_EQ(f.IsChanged(), 0);
}

TEST_F(FilterTest, ResetBandAndCopyFrom) {
    auto f = Band(2, 1, 5000, 300, 100);
    f->SetGlobalBypass(1);
    // ResetBand moves both the frequency and the reference to the given value. It resets bandwidth
    // to index 60 and gain to 0.0 (flat), and keeps type and bypass.
    f->ResetBand(630);
    EXPECT_EQ(f->GetFreq(), 630);
    EXPECT_EQ(f->GetRefFreq(), 630);
    EXPECT_EQ(f->GetBwIndex(), 60);
    EXPECT_EQ(f->GetGain(), 0.0);
    EXPECT_EQ(f->GetFlat(), 1);
    EXPECT_EQ(f->GetType(), 2);   // type stays
    EXPECT_EQ(f->GetBypass(), 1); // bypass stays

    const auto src = Crossover(3, 2, 5, 300);
    CFilter copy;
    copy.SetBandIndex(32);
    // CopyFrom carries type, family, slope, frequency, reference and response. The destination
    // keeps its own band index, 32.
    copy.CopyFrom(*src);
    EXPECT_EQ(copy.GetType(), 3);
    EXPECT_EQ(copy.GetFamily(), 2);
    EXPECT_EQ(copy.GetSlope(), 5);
    EXPECT_EQ(copy.GetFreq(), 300);
    EXPECT_EQ(copy.GetRefFreq(), 300);
    EXPECT_EQ(copy.GetBandIndex(), 32);
    EXPECT_EQ(copy.GetResponse(), src->GetResponse());
}

TEST_F(FilterTest, BandKindsHoldShelvesOnTheirSideOf2kHz) {
    CFilter f;
    // A low shelf set after a 5 kHz frequency pulls the frequency down to 2000 Hz. Kind 3 makes a
    // high shelf (type 2, slope 0) and pulls 500 Hz up to 2000 Hz.
    f.SetFreq(5000, 0);
    f.SetLowShelf(1);
    EXPECT_EQ(f.GetBandKind(), 2);
    EXPECT_EQ(f.GetFreq(), 2000);
    f.SetFreq(500, 0);
    f.SetBandKind(3);
    EXPECT_EQ(f.GetType(), 2);
    EXPECT_EQ(f.GetSlope(), 0);
    EXPECT_EQ(f.GetFreq(), 2000);
    // Crossovers have no band kind and report -1.
    EXPECT_EQ(Crossover(3, 0, 1, 100)->GetBandKind(), -1);
}

// --- Reference frequency ----------------------------------------------------------------------

TEST_F(FilterTest, ReferenceFrequencyStepsOneOctavePerSend) {
    const struct {
        int from, to;
        std::vector<int> steps;
    } cases[] = {{1000, 8000, {2000, 4000, 8000}},
                 {8000, 1000, {4000, 2000, 1000}},
                 {1000, 3000, {2000, 3000}},
                 {1000, 20000, {2000, 4000, 8000, 16000, 20000}}};
    for (const auto& c : cases) {
        CFilter f;
        f.SetFreq(c.from, 0);
        // SetFreq(..., 1) leaves the reference at the old frequency and marks the filter; the
        // steps are then taken one per call.
        f.SetFreq(c.to, 1);
        EXPECT_EQ(f.GetRefFreq(), c.from);
        for (int ref : c.steps) {
            f.TrackRefFreq(0);
            EXPECT_EQ(f.GetRefFreq(), ref) << c.from << " -> " << c.to;
            EXPECT_EQ(f.IsChanged(), 1);
        }
        // Once the reference equals the frequency, one more step clears the mark.
        f.TrackRefFreq(0);
        EXPECT_EQ(f.IsChanged(), 0) << c.from << " -> " << c.to;
    }
}

TEST_F(FilterTest, ReferenceFollowsAtOnceWithAutoSendOff) {
    for (int mode : {0, 1}) {
        CFilter f;
        f.SetGraphMode(mode);
        f.SetFreq(1000, 0);
        f.SetSlope(1, 1); // an older mark
        // With auto-send off, in both graph modes, the reference jumps straight to the new
        // frequency and the older mark is cleared.
        g_bAutoSend = 0;
        f.SetFreq(8000, 1);
        EXPECT_EQ(f.GetRefFreq(), 8000) << mode;
        EXPECT_EQ(f.IsChanged(), 0) << mode;
        g_bAutoSend = 1;
    }
}

TEST_F(FilterTest, GraphModesDifferWhenMovingDownWithinAnOctave) {
    const struct {
        // Mode 1 follows a move down within an octave at once (1000 to 700 Hz). Mode 0 keeps the
        // reference at 1000 Hz. A move up within an octave (1500) is followed in both modes. A
        // move down by more than an octave (400) is followed in neither, and all six cases leave
        // the filter marked.
        int mode, to, ref;
    } cases[] = {{1, 700, 700},   {0, 700, 1000}, {1, 1500, 1500},
                 {0, 1500, 1500}, {1, 400, 1000}, {0, 400, 1000}};
    for (const auto& c : cases) {
        CFilter f;
        f.SetGraphMode(c.mode);
        f.SetFreq(1000, 0);
        f.SetFreq(c.to, 1);
        EXPECT_EQ(f.GetRefFreq(), c.ref) << "mode " << c.mode << " to " << c.to;
        EXPECT_EQ(f.IsChanged(), 1);
    }
}

TEST_F(FilterTest, ReferenceSteppingNeverDividesByZero) {
    // A reference of 0 or a frequency <= 0 (both can come from a record) settles in one step.
    const struct { int freq, ref; } cases[] = {{1000, 0}, {1000, -5}, {-5, 1000}, {0, 3}, {0, -1}};
    for (const auto& c : cases) {
        CFilter f;
        f.SetFreq(c.freq, 0);
        f.SetRefFreq(c.ref);
        f.TrackRefFreq(0);
        EXPECT_EQ(f.GetRefFreq(), c.freq) << c.freq << " from " << c.ref;
        EXPECT_EQ(f.IsChanged(), 1);
        f.TrackRefFreq(0);
        EXPECT_EQ(f.IsChanged(), 0);
    }
}

TEST_F(FilterTest, ClearingTheMarkKeepsTheReference) {
    CFilter f;
    f.SetFreq(1000, 0);
    f.SetFreq(8000, 1);
    // SetChanged(0) drops the mark but leaves the reference at 1000 Hz, not at 8000.
    f.SetChanged(0);
    EXPECT_EQ(f.GetRefFreq(), 1000);
    EXPECT_EQ(f.IsChanged(), 0);
}

TEST_F(FilterTest, ResetMarkKeepsStepsOwedToTheDeviceWithoutMovingTheReference) {
    CFilter f;
    f.SetFreq(1000, 0);
    f.SetFreq(8000, 1); // the reference waits at 1000
    // ResetMark(0) keeps the mark while the reference still owes steps. Once the reference reaches
    // 8000 it clears the mark, and ResetMark(1) sets it again.
    f.ResetMark(0);
    EXPECT_EQ(f.IsChanged(), 1);
    EXPECT_EQ(f.GetRefFreq(), 1000);
    f.TrackRefFreq(0); // the scan sends 2000, 4000, 8000
    f.TrackRefFreq(0);
    f.TrackRefFreq(0);
    EXPECT_EQ(f.GetRefFreq(), 8000);
    f.ResetMark(0);
    EXPECT_EQ(f.IsChanged(), 0);
    f.ResetMark(1);
    EXPECT_EQ(f.IsChanged(), 1);
}

TEST_F(FilterTest, TypeFourStartsItsReferenceAt20k) {
    CFilter f;
    // A type-4 filter starts with its reference at 20 kHz.
    f.SetType(4);
    EXPECT_EQ(f.GetRefFreq(), 20000);
}

// --- Geometry on a 600 x 240 graph ------------------------------------------------------------

TEST_F(FilterTest, BandHandleAndLabelGeometry) {
    // On a 600 x 240 graph the plot starts 40 px in and 10 px down. The drag tests below reach x
    // 400 (2 kHz) as 40 + 400.
    struct Case {
        const char* name;
        int type, freq, gainIndex, bandIndex, fixed;
        QRect handle, label;
    };
    // Handles are 16 x 16. At 20 Hz the handle x depends on the band index: 32 for band 0, 40 for
    // band 9. At -12 dB the label moves above the handle. Fixed-frequency bands get narrower
    // labels that keep inside the plot at both ends.
    const Case cases[] = {
        {"1 kHz flat", 0, 1000, 200, 17, 0, {371, 122, 16, 16}, {291, 147, 176, 16}},
        {"20 Hz, band 0", 0, 20, 200, 0, 0, {32, 122, 16, 16}, {40, 147, 136, 16}},
        {"20 Hz, band 9", 0, 20, 200, 9, 0, {40, 122, 16, 16}, {40, 147, 136, 16}},
        {"20 kHz", 0, 20000, 200, 30, 0, {624, 122, 16, 16}, {480, 147, 160, 16}},
        {"+12 dB", 0, 1000, 320, 17, 0, {371, 10, 16, 16}, {291, 35, 176, 16}},
        {"-12 dB: label above", 0, 1000, 80, 17, 0, {371, 234, 16, 16}, {291, 209, 176, 16}},
        {"fixed frequency", 0, 1000, 200, 17, 1, {371, 122, 16, 16}, {346, 147, 66, 16}},
        {"fixed at the left", 0, 25, 200, 1, 1, {51, 122, 16, 16}, {40, 147, 46, 16}},
        {"fixed at the right", 0, 20000, 200, 30, 1, {624, 122, 16, 16}, {590, 147, 50, 16}},
        {"low shelf", 1, 100, 200, 0, 0, {171, 122, 16, 16}, {171, 147, 106, 16}},
        {"high shelf at the right", 2, 16000, 200, 30, 0, {612, 122, 16, 16}, {524, 147, 116, 16}},
    };
    for (const Case& c : cases) {
        // Slope 0 is used for every type. For peaking bands it only sets the slope field; the
        // cases vary type, frequency and gain.
        auto f = Band(c.type, 0, c.freq, c.gainIndex);
        f->SetBandIndex(c.bandIndex);
        f->SetFixedFreq(c.fixed);
        f->SetGraphRect(QRect(0, 0, 600, 240));
        EXPECT_EQ(f->m_rcHandle, c.handle) << c.name;
        EXPECT_EQ(f->m_rcInfo, c.label) << c.name;
    }
}

TEST_F(FilterTest, BandwidthHandlesSitOutsideTheBandEdges) {
    // The band edges are 1000 Hz · 2^±0.325, which gives 1252 Hz and 798.3 Hz.
    auto f = Band(0, 2, 1000, 200); // 0.65 octaves: edges 798 Hz and 1252 Hz
    f->SetGraphRect(QRect(0, 0, 600, 240));
    // Bandwidth handles are 8 x 8, centred at the edge's x plus 50 on the right and plus 30 on the
    // left.
    EXPECT_EQ(f->m_rcBwRight, QRect(FreqToGraphX(1252, 600) + 50 - 4, 136, 8, 8));
    EXPECT_EQ(f->m_rcBwLeft, QRect(FreqToGraphX(798.3, 600) + 30 - 4, 136, 8, 8));
    f->SetGainIndex(140); // below 0 dB the handles go above the centre
    // Below 0 dB the top moves to the handle top + 8 - 10 - 4, above the centre.
    EXPECT_EQ(f->m_rcBwLeft.top(), f->m_rcHandle.top() + 8 - 10 - 4);
}

TEST_F(FilterTest, CrossoverHandleAndLabelGeometry) {
    struct Case {
        const char* name;
        int type, freq;
        QRect handle, label;
    };
    const Case cases[] = {
        {"high-pass 1 kHz", 3, 1000, {371, 200, 16, 16}, {371, 185, 66, 56}},
        {"high-pass 20 Hz", 3, 20, {34, 200, 16, 16}, {34, 185, 66, 56}},
        {"low-pass 1 kHz", 4, 1000, {371, 230, 16, 16}, {371, 215, 66, 51}},
        {"low-pass 20 kHz", 4, 20000, {632, 230, 16, 16}, {574, 215, 66, 51}},
    };
    for (const Case& c : cases) {
        auto f = Crossover(c.type, 0, 2, c.freq);
        f->SetGraphRect(QRect(0, 0, 600, 240));
        EXPECT_EQ(f->m_rcHandle, c.handle) << c.name;
        EXPECT_EQ(f->m_rcInfo, c.label) << c.name;
    }
}

TEST_F(FilterTest, AreaPolygonRunsAlongTheResponse) {
    auto f = Band(0, 2, 1000, 260);
    // Only the size of the graph rectangle counts; its origin (5, 5) shifts nothing.
    f->SetGraphRect(QRect(5, 5, 600, 240)); // only the size counts
    // Points 0 and 242 close the polygon on the 0 dB line, y 130, at the plot's left and right x
    // (40 and 640). Point 1 + i follows curve point i. At 1 kHz that point sits 339 px in, and +6
    // dB puts it 60 px higher, at 10 px per dB.
    EXPECT_EQ(f->m_ptArea[0], QPoint(40, 130));
    EXPECT_EQ(f->m_ptArea[242], QPoint(640, 130));
    EXPECT_EQ(f->m_ptArea[1 + k1k], QPoint(40 + 339, 130 - 60));
    EXPECT_EQ(f->m_ptArea[1].x(), 40 + FreqToGraphX(19.7, 600));
}

// --- Drags ------------------------------------------------------------------------------------

TEST_F(FilterTest, DraggingABandHandle) {
    NotifyRecorder slider;
    auto f = Band(0, 2, 1000, 200);
    f->SetBandIndex(17);
    f->SetGraphRect(QRect(0, 0, 600, 240));
    f->SetNotifyWnd(&slider);
    // QRect::center on a 16-pixel rectangle lands half a pixel up and left of the middle. The +
    // (1, 1) makes the stored offset (0, 0).
    f->StoreHandleDragOffset(f->m_rcHandle.center() + QPoint(1, 1)); // the handle's middle
    EXPECT_EQ(f->m_ptDragOffset, QPoint(0, 0));

    // The drag returns 1 when the band changed. Plot y 60 is +6 dB, so the gain index becomes 260;
    // the band is marked and the slider gets 260.
    EXPECT_EQ(f->DragBandHandle(QPoint(40 + 400, 10 + 60)), 1); // 2 kHz, +6 dB
    EXPECT_EQ(f->GetFreq(), 2000);
    EXPECT_EQ(f->GetGainIndex(), 260);
    EXPECT_EQ(f->IsChanged(), 1);
    EXPECT_EQ(slider.positions.back(), 260);

    // Plot y 115 is +0.5 dB, which rounds to +1 dB (index 210). Repeating the same point returns
    // 0.
    EXPECT_EQ(f->DragBandHandle(QPoint(40 + 400, 10 + 115)), 1); // +0.5 dB rounds to +1
    EXPECT_EQ(f->GetGainIndex(), 210);
    EXPECT_EQ(f->DragBandHandle(QPoint(40 + 400, 10 + 115)), 0); // no change
    // Plot y 120 is the 0 dB line, so the band becomes flat.
    EXPECT_EQ(f->DragBandHandle(QPoint(40 + 400, 10 + 120)), 1); // zero line: flat
    EXPECT_EQ(f->GetFlat(), 1);
    // A point past the top right clamps to 20 kHz and +12 dB (index 320), and the handle moves to
    // (624, 10).
    EXPECT_EQ(f->DragBandHandle(QPoint(900, -50)), 1); // clamped: 20 kHz, +12 dB
    EXPECT_EQ(f->GetFreq(), 20000);
    EXPECT_EQ(f->GetGainIndex(), 320);
    EXPECT_EQ(f->m_rcHandle, QRect(624, 10, 16, 16));
    // Crossovers refuse band-handle drags and return 0.
    EXPECT_EQ(Crossover(3, 0, 2, 100)->DragBandHandle(QPoint(100, 100)), 0);
}

TEST_F(FilterTest, DraggedShelvesStayOnTheirSideAndFixedBandsKeepTheirFrequency) {
    const struct {
        int type, fixed, x, freq;
    } cases[] = {{1, 0, 479, 2000} /* 5 kHz */,
                 {2, 0, 280, 2000} /* 500 Hz */,
                 {1, 0, 280, 502},
                 {0, 1, 479, 1000}};
    for (const auto& c : cases) {
        auto f = Band(c.type, 0, 1000, 200);
        f->SetFixedFreq(c.fixed);
        f->SetGraphRect(QRect(0, 0, 600, 240));
        f->DragBandHandle(QPoint(40 + c.x, 10 + 60));
        EXPECT_EQ(f->GetFreq(), c.freq) << c.type << " " << c.fixed;
        EXPECT_EQ(f->GetGainIndex(), 260);
    }
}

TEST_F(FilterTest, DraggingABandwidthHandle) {
    const struct {
        int left, right, x, bwIndex;
    } cases[] = {{0, 1, 40 + 400, 195},
                 {1, 0, 40 + 280, 193},
                 {0, 1, 640, 295},
                 {1, 0, 40 + 339, 0},
                 {0, 1, 40 + 339, 0}};
    for (const auto& c : cases) {
        auto f = Band(0, 2, 1000, 260);
        f->SetGraphRect(QRect(0, 0, 600, 240));
        f->m_bDragBwLeft = c.left;
        f->m_bDragBwRight = c.right;
        EXPECT_EQ(f->DragBandwidth(QPoint(c.x, 50)), 1);
        EXPECT_EQ(f->GetBwIndex(), c.bwIndex) << c.x;
    }
    auto idle = Band(0, 2, 1000, 260);
    // With neither flag set, the drag returns 0 and the bandwidth stays at index 60.
    EXPECT_EQ(idle->DragBandwidth(QPoint(500, 50)), 0);
    EXPECT_EQ(idle->GetBwIndex(), 60);
}

TEST_F(FilterTest, DraggingCrossoversByVariant) {
    // High-pass at 100 Hz and low-pass at 5000 Hz on a 600 x 240 graph; x in plot pixels.
    struct Case {
        int type, variant, from, x, partner, result, freq;
    };
    // The partner is the other crossover's frequency. Variants 0, 9 and 10 stop at the partner.
    // Variant 11 passes it only at the rightmost pixel, 600, where it reaches 20 kHz. Variant 12
    // moves freely below the partner. Left of the plot means 20 Hz: variant 0 still reports a
    // change there, while variant 10 only maps the edge and returns 0. A partner of 0 Hz bounds
    // nothing.
    const Case cases[] = {
        {3, 0, 100, 600, 5000, 1, 5000},   // stops at the low-pass
        {3, 9, 100, 600, 5000, 1, 5000},   //
        {3, 10, 100, 600, 5000, 1, 5000},  //
        {3, 11, 100, 600, 5000, 1, 20000}, // variant 11: the right end passes
        {3, 11, 100, 599, 5000, 1, 5000},  //   but only the right end
        {3, 12, 100, 400, 5000, 1, 2000},  // free below the partner
        {3, 0, 100, -30, 5000, 1, 20},     // left edge: off
        {3, 0, 20, -30, 5000, 1, 20},      //   reported even when already there
        {3, 10, 20, -30, 5000, 0, 20},     // variants 10/11 just map the edge to 20 Hz
        {3, 12, 99, 139, 5000, 0, 99},     // same frequency: no move
        {4, 12, 5000, 0, 100, 1, 100},     // a low-pass stops at the high-pass
        {4, 12, 5000, 600, 100, 1, 20000}, //
        {3, 11, 100, 400, 0, 1, 2000},     // a 0 Hz partner (fresh image) bounds nothing
        {4, 12, 5000, 200, 0, 1, 200},     //
    };
    for (const Case& c : cases) {
        auto f = Crossover(c.type, 0, 2, c.from);
        f->SetDragVariant(c.variant);
        f->SetGraphRect(QRect(0, 0, 600, 240));
        EXPECT_EQ(f->DragCrossoverHandle(QPoint(40 + c.x, 100), c.partner), c.result)
            << c.type << "/" << c.variant << " x " << c.x;
        EXPECT_EQ(f->GetFreq(), c.freq) << c.type << "/" << c.variant << " x " << c.x;
    }
    auto hp = Crossover(3, 0, 2, 1000);
    hp->SetGraphRect(QRect(0, 0, 600, 240));
    // Dragging 10 px left of the plot sets 20 Hz, the flat edge for a high-pass. The response goes
    // flat and the filter is marked.
    hp->DragCrossoverHandle(QPoint(40 - 10, 100), 5000);
    EXPECT_TRUE(AllZero(hp->GetResponse()));
    EXPECT_EQ(hp->IsChanged(), 1);
}

TEST_F(FilterTest, FixedLimitCrossoverDrags) {
    auto hp = Crossover(3, 0, 2, 50);
    hp->SetGraphRect(QRect(0, 0, 600, 240));
    // The Sub drag holds a high-pass to 100 Hz at most. The Split drag holds a high-pass to 1000
    // Hz at most and a low-pass to 5000 Hz at least.
    EXPECT_EQ(hp->DragCrossoverHandleSub(QPoint(40 + 400, 100)), 1);
    EXPECT_EQ(hp->GetFreq(), 100);
    EXPECT_EQ(hp->DragCrossoverHandleSplit(QPoint(40 + 400, 100)), 1);
    EXPECT_EQ(hp->GetFreq(), 1000);
    auto lp = Crossover(4, 0, 2, 10000);
    lp->SetGraphRect(QRect(0, 0, 600, 240));
    EXPECT_EQ(lp->DragCrossoverHandleSplit(QPoint(40 + 200, 100)), 1);
    EXPECT_EQ(lp->GetFreq(), 5000);
}

TEST_F(FilterTest, CrossoverFrequencyMovesTheSliderWhenTracked) {
    NotifyRecorder slider;
    auto hp = Crossover(3, 0, 2, 100);
    hp->SetNotifyWnd(&slider);
    // Only the call with tracking on reaches the slider, so the recorder holds just 200.
    hp->SetFreq(200, 1);
    hp->SetFreq(300, 0);
    EXPECT_EQ(slider.freqs, std::vector<int>{200});
}

// --- Texts ------------------------------------------------------------------------------------

TEST_F(FilterTest, Descriptions) {
    struct Case {
        std::unique_ptr<CFilter> filter;
        int fixed, language;
        const char* text;
    };
    // Bandwidth index 60 shows Q 2.201 and index 0 shows 28.85. A fixed-frequency band shows only
    // its gain. Shelves add Lo or Hi and their slope. A crossover shows its frequency and a
    // trailing space. kSlopeOff gives OFF, or the Chinese text in language 1.
    Case cases[] = {
        {Band(0, 2, 1000, 235), 0, 0, "1000Hz 2.201Q 3.5dB"},
        {Band(0, 2, 1000, 235), 1, 0, "3.5dB"},
        {Band(0, 2, 1000, 235, 0), 0, 0, "1000Hz 28.85Q 3.5dB"},
        {Band(0, 2, 63, 200), 0, 0, "63Hz 2.201Q 0.0dB"},
        {Band(1, 0, 100, 170), 0, 0, "Lo 100Hz 6dB/Oct -3.0dB"},
        {Band(2, 1, 8000, 260), 0, 0, "Hi 8000Hz 12dB/Oct 6.0dB"},
        {Crossover(3, 0, 2, 80), 0, 0, "80Hz "},
        {Crossover(4, 0, kSlopeOff, 80), 0, 0, "OFF"},
        {Crossover(4, 0, kSlopeOff, 80), 0, 1, "关闭"},
    };
    // The cases are non-const because SetFixedFreq changes each filter. The fixture restores
    // g_nLanguage afterwards.
    for (Case& c : cases) {
        g_nLanguage = c.language;
        c.filter->SetFixedFreq(c.fixed);
        EXPECT_EQ(c.filter->GetDescription(), QString::fromUtf8(c.text));
        // The description is also cached in m_strDescription.
        EXPECT_EQ(c.filter->m_strDescription, QString::fromUtf8(c.text));
    }
}

TEST_F(FilterTest, ValueTexts) {
    auto f = Band(0, 2, 1000, 235, 0);
    EXPECT_EQ(f->GetQText(), "28.85");
    EXPECT_EQ(f->GetFreqText(), "1000Hz");
    EXPECT_EQ(f->GetGainText(), "3.5dB");
    EXPECT_EQ(f->GetBwText(), "0.05Oct");
    f->SetBwIndex(60);
    EXPECT_EQ(f->GetQText(), "2.201");
    // A bandwidth index past the table gives the Q of its last entry, 0.404. Gain index 60 reads
    // -14.0dB.
    f->SetBwIndex(400); // beyond the table: its last entry
    EXPECT_EQ(f->GetQText(), "0.404");
    EXPECT_EQ(Band(0, 2, 1000, 60)->GetGainText(), "-14.0dB");
}

TEST_F(FilterTest, SlopeTypeAndFamilyTexts) {
    const struct {
        int slopeMode, slope;
        const char* text;
    } xover[] = {{0, 0, "6dB/Oct"}, {0, 3, "24dB/Oct"}, {0, 7, "48dB/Oct"}, {0, 8, "OFF"},
                 {0, 9, ""},        {1, 0, ""},         {1, 1, "12dB/Oct"}, {1, 2, "24dB/Oct"},
                 {1, 3, ""},        {1, 8, ""}};
    for (const auto& c : xover) {
        auto f = Crossover(3, 0, c.slope, 100, c.slopeMode);
        EXPECT_EQ(f->GetXoverSlopeText(), c.text) << c.slopeMode << "/" << c.slope;
    }
    EXPECT_EQ(Band(1, 0, 100, 200)->GetShelfSlopeText(), "6dB/Oct");
    EXPECT_EQ(Band(1, 1, 100, 200)->GetShelfSlopeText(), "12dB/Oct");
    // A shelf has texts for slopes 0 and 1 only.
    EXPECT_EQ(Band(1, 2, 100, 200)->GetShelfSlopeText(), "");

    // Types 3 and 4 and family 3 have no text in either language.
    const char* types[2][5] = {{"PEQ", "Lo_Shf", "Hi_Shf", "", ""},
                               {"参量均衡", "低架", "高架", "", ""}};
    const char* families[2][4] = {{"Link-Ril", "Butter-W", "Bessel", ""},
                                  {"宁克-锐", "巴特沃斯", "贝塞尔", ""}};
    // The fixture restores g_nLanguage after this loop.
    for (int lang = 0; lang < 2; ++lang) {
        g_nLanguage = lang;
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(Band(t, 0, 100, 200)->GetTypeText(), QString::fromUtf8(types[lang][t]));
        for (int fam = 0; fam < 4; ++fam)
            EXPECT_EQ(Crossover(3, fam, 1, 100)->GetFamilyText(),
                      QString::fromUtf8(families[lang][fam]));
    }
}

// --- Archive ----------------------------------------------------------------------------------

TEST_F(FilterTest, ArchiveRoundTrip) {
    auto src = Band(2, 1, 8000, 260, 100);
    src->SetBandIndex(7);
    // A bypassed high shelf with a reference that differs from its frequency shows that both
    // survive the round trip.
    src->SetRefFreq(4000);
    src->SetGlobalBypass(1);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        CArchive ar(buffer, CArchive::store);
        src->Serialize(ar);
    }
    const QByteArray bytes = buffer.data();
    // The record is eight 4-byte fields followed by two 8-byte fields. The first two fields are
    // the type and the frequency.
    ASSERT_EQ(bytes.size(), 8 * 4 + 2 * 8);
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("02000000401f0000")); // type, frequency

    buffer.seek(0);
    CFilter dst;
    // The graph rectangle is set before loading, so the load can recompute the geometry.
    dst.SetGraphRect(QRect(0, 0, 600, 240));
    CArchive in(buffer, CArchive::load);
    dst.Serialize(in);
    EXPECT_EQ(dst.GetType(), 2);
    EXPECT_EQ(dst.GetFreq(), 8000);
    EXPECT_EQ(dst.GetRefFreq(), 4000);
    EXPECT_EQ(dst.GetGain(), src->GetGain());
    EXPECT_EQ(dst.GetBypass(), 1);
    EXPECT_EQ(dst.GetFlat(), 0);
    EXPECT_EQ(dst.GetBwIndex(), 100);
    EXPECT_EQ(dst.GetSlope(), 1);
    EXPECT_EQ(dst.GetBandIndex(), 7);
    // The handle is at the 0 dB height, 122, because the loaded band is bypassed.
    EXPECT_EQ(dst.m_rcHandle.top(), 122); // geometry recomputed: bypassed, drawn at 0 dB
}

// --- Values from a fresh image, a record or a damaged file -------------------------------------

TEST_F(FilterTest, ZeroHertzCrossoversDrawFlatAndFinite) {
    for (int type : {3, 4}) {
        // Bessel slope 0 in slope mode 1 has no slope text. At 0 Hz, both crossover types stay
        // flat and finite.
        auto f = Crossover(type, 2, 0, 0, 1);
        f->SetGraphRect(QRect(0, 0, 600, 240));
        EXPECT_TRUE(AllZero(f->GetResponse())) << type;
        EXPECT_TRUE(AllFinite(*f)) << type;
        // The handle sits at the 20 Hz x for a high-pass and the 20 kHz x for a low-pass, while
        // the description keeps the stored 0Hz.
        EXPECT_EQ(f->m_rcHandle.left(), type == 3 ? 34 : 632) << type;
        EXPECT_EQ(f->GetDescription(), "0Hz ");
    }
}

TEST_F(FilterTest, ValuesWithoutFilterDataDrawFlat) {
    // An unknown family, a slope of 200 or -1, shelf slope 5 and type 9 have no design, so each
    // draws flat.
    auto family7 = Crossover(3, 7, 2, 1000);
    auto slope200 = Crossover(4, 0, 200, 1000);
    auto slopeNegative = Crossover(4, 0, -1, 1000);
    auto shelf5 = Band(1, 5, 1000, 260);
    auto type9 = Band(9, 0, 1000, 260);
    for (const CFilter* f :
         {family7.get(), slope200.get(), slopeNegative.get(), shelf5.get(), type9.get()})
        EXPECT_TRUE(AllZero(f->GetResponse()));
    // The stored bytes are kept as given.
    EXPECT_EQ(family7->GetFamilyByte(), 7);
    EXPECT_EQ(slope200->GetSlopeByte(), 200);
}

TEST_F(FilterTest, WildNumbersGiveFiniteCurves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        int type, freq;
        double gain, bandwidth;
    } cases[] = {{0, 1000, nan, 0.65}, {0, 1000, 6, inf},     {0, -32768, 1e300, -3},
                 {1, 0, -1e300, 0.65}, {2, 32767, 400, 0.65}, {0, 1000, 6, -327.68},
                 {1, 100, inf, nan}};
    for (const auto& c : cases) {
        CFilter f;
        f.SetType(c.type);
        // Gain index 260 makes the band non-flat before the wild gain is set directly.
        f.SetGainIndex(260);
        f.SetFreq(c.freq, 0);
        f.SetGain(c.gain);
        f.SetBandwidth(c.bandwidth);
        f.SetGraphRect(QRect(0, 0, 600, 240));
        // Forcing the left flag makes the bandwidth drag run on these values. The bandwidth is set
        // again afterwards, because the drag replaces it.
        f.m_bDragBwLeft = 1;
        f.DragBandwidth(QPoint(300, 100));
        f.SetBandwidth(c.bandwidth);
        // AllFinite needs a finite response and area points within twice kPixelLimit.
        EXPECT_TRUE(AllFinite(f)) << c.type << " " << c.gain << " " << c.bandwidth;
        // The description is built only so its code runs on these values; the result is not
        // checked.
        f.GetDescription();
    }
}
