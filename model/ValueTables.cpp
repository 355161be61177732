/*
 * Holds the fixed tables that every curve and bandwidth value is measured against, and converts
 * between frequencies, gains, bandwidth steps and plot pixels. The x axis is logarithmic from 20
 * Hz with width / 3 pixels per decade, and the y axis is linear over ±12 dB. The display-frequency
 * x positions come from a per-thread cache that is rebuilt only when the plot width changes. The
 * reverse conversions either clamp their result or pick the nearest table entry, so out-of-range
 * input still yields a usable value.
 */
#include "ValueTables.h"

#include <algorithm>
#include <cmath>

// Copied value for value: the list departs from the plain 1/24-octave rule at several indexes
// (179 at 76, 5000 at 192, 20000 at 240) and the device's curves are drawn on exactly these points.
const std::array<double, kCurvePoints> g_dDisplayFreqs = {
    19.7,  20.3,  20.9,  21.5,  22.1,  22.7,  23.4,  24.1,  24.8,  25.5,  26.3,  27,    27.8,
    28.7,  29.5,  30.4,  31.3,  32.2,  33.1,  34.1,  35.1,  36.1,  37.2,  38.3,  39.4,  40.5,
    41.7,  42.9,  44.2,  45.5,  46.8,  48.2,  49.6,  51.1,  52.6,  54.1,  55.7,  57.3,  59,
    60.7,  62.5,  64.3,  66.2,  68.2,  70.2,  72.2,  74.3,  76.5,  78.7,  81.1,  83.4,  85.9,
    88.4,  91,    93.6,  96.4,  99.2,  102,   105,   108,   111,   115,   118,   121,   125,
    129,   132,   136,   140,   144,   149,   153,   158,   162,   167,   172,   179,   182,
    187,   193,   198,   204,   210,   216,   223,   229,   236,   243,   250,   257,   265,
    273,   281,   289,   297,   306,   315,   324,   334,   344,   354,   364,   375,   386,
    397,   409,   420,   433,   445,   459,   472,   486,   500,   515,   530,   545,   561,
    578,   595,   612,   630,   648,   667,   687,   707,   728,   749,   771,   794,   817,
    841,   866,   891,   917,   944,   972,   1000,  1030,  1060,  1090,  1123,  1155,  1190,
    1224,  1260,  1297,  1335,  1374,  1414,  1456,  1498,  1542,  1587,  1634,  1682,  1731,
    1782,  1834,  1888,  1943,  2000,  2059,  2119,  2181,  2245,  2311,  2378,  2448,  2520,
    2594,  2670,  2748,  2828,  2911,  2997,  3084,  3175,  3268,  3364,  3462,  3564,  3668,
    3776,  3886,  4000,  4117,  4238,  4362,  4490,  4621,  4757,  4896,  5000,  5187,  5339,
    5496,  5657,  5823,  5993,  6169,  6350,  6536,  6727,  6924,  7127,  7336,  7551,  7772,
    8000,  8234,  8476,  8724,  8980,  9243,  9514,  9792,  10079, 10374, 10679, 10992, 11314,
    11645, 11987, 12338, 12699, 13071, 13454, 13849, 14254, 14672, 15102, 15545, 16000, 16469,
    16951, 17448, 17959, 18486, 19027, 19585, 20000};

namespace {

// Q = sqrt(2^N) / (2^N - 1) for N = 0.05 + 0.01 i octaves, rounded half up to three decimals.
// No entry lies within 2e-4 of a rounding half, so double precision rounds each one exactly.
std::array<double, kBwSteps> BuildQTable() {
    // Q falls as the bandwidth grows, so the table is in descending order, which QToBwIndex relies
    // on. For example, i = 95 gives N = 1 octave, p = 2 and Q = sqrt(2) / 1 = 1.41421…, which is
    // stored as 1.414.
    std::array<double, kBwSteps> table{};
    for (int i = 0; i < kBwSteps; ++i) {
        const double p = std::pow(2.0, 0.05 + 0.01 * i);
        const double q = std::sqrt(p) / (p - 1.0);
        // floor(x + 0.5) rounds halves upward; scaling by 1000 before rounding and dividing after
        // keeps three decimals.
        table[i] = std::floor(q * 1000.0 + 0.5) / 1000.0;
    }
    return table;
}

// Integer division drops the remainder: width 700 gives 233 pixels per decade, so 20 kHz lands at
// x = 699 rather than 700.
int PixelsPerDecade(int width) {
    return width / 3;
}

} // namespace

// Filled during static initialisation of this file, before any call into it from main can read it.
const std::array<double, kBwSteps> g_dBwToQ = BuildQTable();

const std::array<int, kIsoBands> g_nIsoBandFreqs = {
    20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

double QFromBwIndex(int index) {
    // A negative index reads step 0 (the narrowest band, highest Q); an index of 296 or more reads
    // step 295.
    return g_dBwToQ[std::clamp(index, 0, kBwSteps - 1)];
}

int FreqToGraphX(double freq, int width) {
    // Truncates toward zero: on a 600-pixel plot, 1000 Hz gives log10(50) × 200 = 339.8, so x =
    // 339.
    return TruncToInt(FreqToGraphXF(freq, width));
}

double FreqToGraphXF(double freq, int width) {
    // Frequencies below 20 Hz give negative x, for example 19.7 Hz, the first display frequency.
    return std::log10(freq / 20.0) * PixelsPerDecade(width);
}

namespace {
// The real x of every display frequency on a plot of the width last asked for on this thread.
struct DisplayFreqXs {
    // Starts at -1 so that the first request on a thread fills xs.
    int width = -1;
    std::array<double, kCurvePoints> xs{};
};

const std::array<double, kCurvePoints>& DisplayFreqXsFor(int width) {
    // Each thread keeps its own cache, so no lock is needed. A returned reference reflects the
    // latest width asked for on that thread, and the next call with another width overwrites its
    // contents.
    thread_local DisplayFreqXs table;
    if (table.width != width) {
        for (size_t i = 0; i < table.xs.size(); ++i)
            table.xs[i] = FreqToGraphXF(g_dDisplayFreqs[i], width);
        table.width = width;
    }
    return table.xs;
}
} // namespace

int DisplayFreqToGraphX(int i, int width) {
    return TruncToInt(DisplayFreqToGraphXF(i, width));
}

double DisplayFreqToGraphXF(int i, int width) {
    // i indexes the cached table directly, with no range check, so it must lie in 0..kCurvePoints
    // - 1.
    return DisplayFreqXsFor(width)[size_t(i)];
}

int FreqFromX(int x, int width) {
    const int w3 = PixelsPerDecade(width);
    // Widths below 3 give zero pixels per decade; returning 20 Hz avoids dividing by zero.
    if (w3 <= 0) return 20;
    // Inverse of FreqToGraphXF: on a 600-pixel plot, x = 200 gives 20 × 10^1 = 200 Hz.
    const double f = 20.0 * std::pow(10.0, double(x) / w3);
    // The clamp keeps negative x and x beyond the plot within 20..20000 before the cast drops the
    // fraction.
    return static_cast<int>(std::clamp(f, 20.0, 20000.0));
}

double YToGain(int y, int height) {
    if (height <= 0) return 0.0;
    // Example with height 240: y = 60 gives 6 dB, and y = 66 gives 5.4 dB, which rounds to 5.
    const double g = 12.0 - 24.0 * y / height;
    // Rounds halves away from zero: 5.5 becomes 6 and -5.5 becomes -6.
    return g > 0 ? std::trunc(g + 0.5) : std::trunc(g - 0.5);
}

int FreqToCurveIndex(double freq) {
    const auto& t = g_dDisplayFreqs;
    // The table is ascending, so a binary search finds the neighbours.
    const auto it = std::lower_bound(t.begin(), t.end(), freq); // the first entry >= freq
    // Every entry is below freq (above 20000 Hz), so the result is the last point.
    if (it == t.end()) return kCurvePoints - 1;
    const int i = int(it - t.begin());
    if (i == 0) return 0;
    // An exact tie goes to the upper entry: 1015 Hz lies 15 from 1000 and 15 from 1030, so the
    // result is the index of 1030.
    return freq - t[i - 1] < t[i] - freq ? i - 1 : i;
}

int QToBwIndex(double q) {
    // The table descends, so this returns the narrowest step whose Q does not exceed q. For
    // example, q = 1.414 gives step 95 (one octave). A q below every Q, or NaN, falls through to
    // 295.
    for (int i = 0; i < kBwSteps - 1; ++i)
        if (g_dBwToQ[i] <= q) return i;
    return kBwSteps - 1;
}
