#include "FilterMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

// The curve loops below vectorise; on x86-64 the evaluation is also built for AVX2 and FMA and
// the loader picks that build on processors that have them. The thread sanitizer cannot follow
// that choice at start-up (it runs before the sanitizer is ready), so its builds keep the plain
// one.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VECTOR_CLONES
#endif

namespace {

// Design angle per Hz and evaluation angle per Hz at the 96 kHz sample rate, as the device uses
// them (both are 2 pi / 96000, written to the precision the device's designs were made with).
constexpr double kDesignRadPerHz = 6.544985e-05;
constexpr double kEvalTwoPi = 6.2831852;
constexpr double kSampleRate = 96000.0;

// The curve loops run over the display points padded to a multiple of four doubles: with a trip
// count that needs no remainder loop, the compiler vectorises them at -O2. The padding points sit
// at the last display frequency and are never copied out.
constexpr int kPaddedPoints = (kCurvePoints + 3) / 4 * 4;
using PaddedCurve = std::array<double, kPaddedPoints>;

// cos and sin of the evaluation angle at each display frequency.
struct DisplayAngles {
    PaddedCurve cosw{}, sinw{};
    DisplayAngles() {
        for (int i = 0; i < kPaddedPoints; ++i) {
            const double w =
                g_dDisplayFreqs[std::min(i, kCurvePoints - 1)] * kEvalTwoPi / kSampleRate;
            cosw[i] = std::cos(w);
            sinw[i] = std::sin(w);
        }
    }
};

const DisplayAngles& Angles() {
    static const DisplayAngles angles;
    return angles;
}

// A set of up to four second-order sections given by their damping d (alpha = d sin w0, so
// Q = 1 / 2d); d = 0 marks a unity section. Odd orders replace section 0 by a first-order section
// from the first d. Bessel sets design at the frequency divided by `divisor`.
struct SectionSet {
    double d[4];
    double divisor;
};

constexpr bool IsOddOrderSet(int set) {
    return set % 2 == 0;
}

// High-pass sets 0..7 (orders 1..8) per family.
constexpr SectionSet kHighPassSets[3][8] = {
    {// Linkwitz-Riley
     {{1.0}, 1.0},
     {{1.0}, 1.0},
     {{1.0, 0.70422535211}, 1.0},
     {{0.70422535211, 0.70422535211}, 1.0},
     {{1.0, 0.62, 0.62}, 1.0},
     {{1.0, 0.5, 0.5}, 1.0},
     {{1.0, 0.453134315, 0.92592592593, 0.453134315}, 1.0},
     {{0.92592592593, 0.373134315, 0.92592592593, 0.373134315}, 1.0}},
    {// Butterworth
     {{0.70422535}, 1.0},
     {{0.70422535}, 1.0},
     {{1.0, 0.5}, 1.0},
     {{0.92592593, 0.38167939}, 1.0},
     {{1.0, 0.8064616129, 0.3086417953}, 1.0},
     {{0.96153846, 0.70422535211, 0.2590673575}, 1.0},
     {{1.0, 0.90909090909, 0.625, 0.2222222222}, 1.0},
     {{0.98039126, 0.83333333, 0.55555556, 0.1953125}, 1.0}},
    {// Bessel
     {{0.70422535}, 1.2683112435},
     {{0.70422535}, 1.2683112435},
     {{0.756, 0.72463768}, 1.2854981442},
     {{0.96153846, 0.61728395}, 1.5006420029},
     {{0.6656, 0.8928571428, 0.54347826}, 1.3854981442},
     {{0.980392156, 0.819672131, 0.490196}, 1.5554981442},
     {{0.5937, 0.943396226415, 0.757575757576, 0.4424778761}, 1.5554981442},
     {{0.98039216, 0.89285714, 0.70422535, 0.40650406}, 1.679120141}}};

// Low-pass sets of Linkwitz-Riley and Butterworth: the high-pass sets, except that set 0 is
// d0 = 1.0 for both and Butterworth set 7 starts with 0.98039216.
struct LowPassSets {
    SectionSet sets[2][8];
    constexpr LowPassSets() : sets{} {
        for (int family = 0; family < 2; ++family)
            for (int set = 0; set < 8; ++set)
                sets[family][set] = kHighPassSets[family][set];
        sets[kFamilyLinkwitzRiley][0].d[0] = 1.0;
        sets[kFamilyButterworth][0].d[0] = 1.0;
        sets[kFamilyButterworth][7].d[0] = 0.98039216;
    }
};
constexpr LowPassSets kLowPass;

// The Bessel low-pass slope 0: a first-order section with d0 = 1.0 and no divisor.
constexpr SectionSet kBesselLowPassFirstOrder = {{1.0}, 1.0};

// Bessel low-pass sets as factored polynomials: pairs (a, b) of K^2 / (K^2 + a K + b), a = 0
// marking a unity section and b = 0 a first-order factor. Set 0 is selected by no slope.
struct PairSet {
    double ab[4][2];
    double divisor;
};

constexpr PairSet kBesselPairSets[8] = {
    {{{1.0, 0.3333333333}}, 1.0616541287},
    {{{1.0, 0.3333333333}}, 1.3616541287},
    {{{0.5693712514, 0.154812441}, {0.430628846, 0.0}}, 1.75567236868},
    {{{0.369, 0.087858766}, {0.6278294896, 0.109408}}, 2.1139176749},
    {{{0.6656, 0.0}, {1.1402, 0.4128}, {0.6216, 0.3245}}, 1.0},
    {{{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}}, 1.0},
    {{{0.5937, 0.0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}, 1.0},
    {{{0.117235677, 0.02064747},
      {0.226516664, 0.0259273886},
      {0.3067559, 0.0294683265},
      {0.3494916166, 0.031272257}},
     3.17961723751}};

// Bessel does not use the set of its own order for slopes 4..7, and the directions differ there.
constexpr int kBesselHighPassSet[8] = {0, 1, 2, 3, 6, 7, 4, 5};
constexpr int kBesselLowPassPairSet[8] = {0, 1, 2, 3, 7, 6, 4, 5}; // slope 0: first order

constexpr double NonZero(double a0) {
    return a0 == 0.0 ? 1e-10 : a0;
}

int BuildFromDampings(bool highPass, const SectionSet& set, bool oddOrder, double freq,
                      std::array<Biquad, 4>& out) {
    const double w0 = freq / set.divisor * kDesignRadPerHz;
    const double c = std::cos(w0), s = std::sin(w0), K = std::tan(w0 / 2);
    int n = 0;
    for (int j = 0; j < 4; ++j) {
        const double d = set.d[j];
        if (d == 0.0) continue;
        if (j == 0 && oddOrder) {
            out[n++] = highPass ? Biquad{1.0, -1.0, 0.0, NonZero(d * K + 1), d * K - 1, 0.0}
                                : Biquad{K, K, 0.0, NonZero(K + d), K - d, 0.0};
            continue;
        }
        const double alpha = s * d;
        const double b0 = highPass ? (1 + c) * 0.5 : (1 - c) * 0.5;
        out[n++] = {b0, highPass ? -2 * b0 : 2 * b0, b0, NonZero(1 + alpha), -2 * c, 1 - alpha};
    }
    return n;
}

int BuildFromPairs(const PairSet& set, double freq, std::array<Biquad, 4>& out) {
    const double w0 = freq / set.divisor * kDesignRadPerHz;
    const double K = std::tan(w0 / 2), K2 = K * K;
    int n = 0;
    for (const auto& [a, b] : set.ab) {
        if (a == 0.0) continue;
        out[n++] = {K2, 2 * K2, K2, a * K + K2 + b, 2 * K2 - 2 * b, K2 - a * K + b};
    }
    return n;
}

// For positive normal x: x = m 2^e with m in [sqrt(1/2), sqrt(2)), and ln x = ln m + e ln 2 with
// ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) for s = (m - 1) / (m + 1), |s| < 0.1716, so
// eleven terms reach full double precision, and powers of two (1 above all) come out exact. Plain
// arithmetic and integer bit operations without branches, floating comparisons or calls, so that
// whole curves vectorise; other values (zero, negative, infinite, NaN, subnormal) must not reach
// it.
inline double Log10Normal(double x) {
    constexpr double kLn2 = 0.693147180559945309417;
    constexpr double kLog10e = 0.434294481903251827651;
    constexpr uint64_t kMantissa = 0x000FFFFFFFFFFFFFull;
    constexpr int64_t kSqrt2Mantissa = 0x6A09E667F3BCD; // mantissa bits of sqrt(2)
    constexpr uint64_t kOne = 0x3FF0000000000000ull;
    constexpr uint64_t kTwo52 = 0x4330000000000000ull; // 2^52: small integers in its low bits
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const uint64_t mantissa = bits & kMantissa;
    // 1 when the mantissa lies above sqrt(2): then m is taken in [sqrt(1/2), 1) instead.
    const uint64_t high =
        1 - (static_cast<uint64_t>(static_cast<int64_t>(mantissa) - kSqrt2Mantissa - 1) >> 63);
    const double m = std::bit_cast<double>(mantissa | (kOne - (high << 52)));
    const double e = std::bit_cast<double>(kTwo52 | (bits >> 52)) -
                     std::bit_cast<double>(kTwo52 | (1023 - high));
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    const double p =
        1.0 +
        s2 * (1.0 / 3 +
              s2 * (1.0 / 5 +
                    s2 * (1.0 / 7 +
                          s2 * (1.0 / 9 +
                                s2 * (1.0 / 11 +
                                      s2 * (1.0 / 13 +
                                            s2 * (1.0 / 15 +
                                                  s2 * (1.0 / 17 +
                                                        s2 * (1.0 / 19 + s2 * (1.0 / 21))))))))));
    return (2.0 * s * p + e * kLn2) * kLog10e;
}

// A power ratio held within the response limits; NaN gives 1 (0 dB).
inline double LimitRatio(double ratio) {
    constexpr double kMin = 1e-60, kMax = 1e60; // +-kResponseLimitDb
    ratio = ratio == ratio ? ratio : 1.0;
    return std::min(std::max(ratio, kMin), kMax);
}

} // namespace

double Log10Double(double x) {
    return x >= 0x1p-1022 && x <= 0x1p1023 ? Log10Normal(x) : std::log10(x);
}

namespace FilterMath {

Biquad PeakingSection(double centreFreq, double gainDb, double bandwidthOct) {
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = centreFreq * kDesignRadPerHz;
    const double sn = std::sin(w0), c = std::cos(w0);
    const double alpha = sn * std::sinh(0.34657359 * bandwidthOct * w0 / sn);
    return {1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A};
}

bool ShelfSection(int type, int slopeIndex, double freq, double gainDb, Biquad& out) {
    struct ShelfShape {
        double S, m;
    };
    // [type - 1][slope index]: shelf slope S and the pre-scale m of the frequency.
    constexpr ShelfShape kShapes[2][2] = {{{0.5, 2.0}, {1.3, 1.2727272727}},
                                          {{0.5, 0.4545454546}, {1.3, 0.76923076923}}};
    if ((type != 1 && type != 2) || slopeIndex < 0 || slopeIndex > 1) return false;
    if (gainDb == 0.0) {
        out = {1, 0, 0, 1, 0, 0};
        return true;
    }
    const auto [S, m] = kShapes[type - 1][slopeIndex];
    const double w0 = freq * kDesignRadPerHz * m;
    const double A = std::pow(10.0, gainDb / 40.0);
    const double alpha = std::sin(w0) / 2 * std::sqrt((A + 1 / A) * (1 / S - 1) + 2);
    const double k = 2 * std::sqrt(A) * alpha;
    const double c = std::cos(w0);
    if (type == 1)
        out = {A * ((A + 1) - (A - 1) * c + k), 2 * A * ((A - 1) - (A + 1) * c),
               A * ((A + 1) - (A - 1) * c - k), (A + 1) + (A - 1) * c + k,
               -2 * ((A - 1) + (A + 1) * c),    (A + 1) + (A - 1) * c - k};
    else
        out = {A * ((A + 1) + (A - 1) * c + k), -2 * A * ((A - 1) + (A + 1) * c),
               A * ((A + 1) + (A - 1) * c - k), (A + 1) - (A - 1) * c + k,
               2 * ((A - 1) - (A + 1) * c),     (A + 1) - (A - 1) * c - k};
    return true;
}

int CrossoverSections(int type, int family, int slopeIndex, double freq,
                      std::array<Biquad, 4>& out) {
    if ((type != 3 && type != 4) || family < 0 || family > 2 || slopeIndex < 0 || slopeIndex > 7)
        return 0;
    const bool highPass = type == 3;
    if (family != kFamilyBessel) {
        const SectionSet& set =
            highPass ? kHighPassSets[family][slopeIndex] : kLowPass.sets[family][slopeIndex];
        return BuildFromDampings(highPass, set, IsOddOrderSet(slopeIndex), freq, out);
    }
    if (highPass) {
        const int set = kBesselHighPassSet[slopeIndex];
        return BuildFromDampings(true, kHighPassSets[kFamilyBessel][set], IsOddOrderSet(set), freq,
                                 out);
    }
    if (slopeIndex == 0) return BuildFromDampings(false, kBesselLowPassFirstOrder, true, freq, out);
    return BuildFromPairs(kBesselPairSets[kBesselLowPassPairSet[slopeIndex]], freq, out);
}

VECTOR_CLONES void EvaluateCascade(const Biquad* sections, int count, Response& out) {
    // |B(e^jw)|^2 over |A(e^jw)|^2, multiplied over the sections and turned into dB once. With
    // the magnitude taken as |e^jw b0 + b1 + e^-jw b2|, the real part is (b0 + b2) cos w + b1
    // and the imaginary part (b0 - b2) sin w.
    const DisplayAngles& ang = Angles();
    PaddedCurve num, den;
    num.fill(1.0);
    den.fill(1.0);
    for (int k = 0; k < count; ++k) {
        const Biquad& q = sections[k];
        const double bs = q.b0 + q.b2, bd = q.b0 - q.b2, as = q.a0 + q.a2, ad = q.a0 - q.a2;
        for (int i = 0; i < kPaddedPoints; ++i) {
            const double nr = bs * ang.cosw[i] + q.b1, ni = bd * ang.sinw[i];
            const double dr = as * ang.cosw[i] + q.a1, di = ad * ang.sinw[i];
            num[i] *= nr * nr + ni * ni;
            den[i] *= dr * dr + di * di;
        }
    }
    // Two plain loops, so that each vectorises.
    for (int i = 0; i < kPaddedPoints; ++i)
        num[i] = LimitRatio(num[i] / den[i]);
    for (int i = 0; i < kPaddedPoints; ++i)
        den[i] = 10.0 * Log10Normal(num[i]);
    std::copy_n(den.begin(), kCurvePoints, out.begin());
}

} // namespace FilterMath
