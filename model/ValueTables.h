#pragma once

#include <array>

// The fixed tables every frequency and bandwidth value is measured against, and the conversions
// between parameter values and the pixels of the frequency-response graph.
//
// Graph pixels: x runs over three decades from 20 Hz (x = 0) to 20 kHz (x = width), width / 3
// pixels per decade in integer division; y runs linearly from +12 dB (y = 0) to -12 dB
// (y = height). The conversions work in the plotting area; callers add the graph's (40, 10) margin.

// Number of display frequencies: every filter response and every curve has this many points.
constexpr int kCurvePoints = 241;
// Number of bandwidth steps: 0.05 to 3.00 octaves in 0.01 steps.
constexpr int kBwSteps = 296;

// The display frequencies in Hz, 19.7 Hz to 20 kHz in (roughly) 1/24-octave steps; index 136 is
// 1000 Hz.
extern const std::array<double, kCurvePoints> g_dDisplayFreqs;

// Q of each bandwidth step i (bandwidth 0.05 + 0.01 i octaves), to three decimals.
extern const std::array<double, kBwSteps> g_dBwToQ;

// The 31 third-octave centre frequencies, 20 Hz to 20 kHz (the output EQ bands).
constexpr int kIsoBands = 31;
extern const std::array<int, kIsoBands> g_nIsoBandFreqs;

// Q of bandwidth step `index`; an index outside the table is taken as its nearest end.
double QFromBwIndex(int index);

// Converts a real pixel or index value to int, truncating toward zero. NaN gives 0 and values
// beyond +-kPixelLimit are held there, so a wild parameter can never produce an undefined
// conversion or overflow the pixel arithmetic that follows.
constexpr int kPixelLimit = 1000000;
inline int TruncToInt(double v) {
    v = v == v ? v : 0.0; // written without branches so that curve loops vectorise
    return static_cast<int>(v < -kPixelLimit ? -kPixelLimit : v > kPixelLimit ? kPixelLimit : v);
}

// x of a frequency: trunc(log10(freq / 20) x (width / 3)).
int FreqToGraphX(double freq, int width);
// The same as a real number.
double FreqToGraphXF(double freq, int width);
// FreqToGraphX and FreqToGraphXF of display frequency i (0..kCurvePoints - 1), from a table made
// once per plot width.
int DisplayFreqToGraphX(int i, int width);
double DisplayFreqToGraphXF(int i, int width);
// Frequency at x: 20 x 10^(x / (width / 3)), held to 20..20000 and truncated to whole Hz.
int FreqFromX(int x, int width);
// y of a gain: trunc(height / 24 x (12 - dB) + 0.5).
inline int DbToY(double dB, int height) {
    return TruncToInt(height / 24.0 * (12.0 - dB) + 0.5);
}
// The same as a real number, without the rounding term.
inline double DbToYF(double dB, int height) {
    return height / 24.0 * (12.0 - dB);
}
// The gain at y in whole decibels: 12 - 24 x y / height rounded half away from zero.
double YToGain(int y, int height);
// Index of the display frequency nearest to freq (a tie goes to the upper index); 0 below the
// table, 240 above it.
int FreqToCurveIndex(double freq);
// The first bandwidth step whose Q is <= q (a larger Q is a narrower band); 295 when there is none.
int QToBwIndex(double q);
