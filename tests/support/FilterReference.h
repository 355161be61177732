#pragma once

// A reference for the filter responses: the peaking and shelf biquads designed from their
// textbook formulas and evaluated directly as complex transfer functions at the display
// frequencies, written apart from the model's own evaluation so that tests and benchmarks can
// hold the two against each other.

#include "ValueTables.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace FilterReference {

struct Coeffs {
    double b[3];
    double a[3];
};

// Peaking band at centre frequency fc (Hz), gain (dB), bandwidth (octaves); 96 kHz sample rate.
inline Coeffs Peaking(double fc, double gainDb, double bwOct) {
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi / 96000.0 * fc;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * bwOct * w0 / std::sin(w0));
    return {{1.0 + alpha * A, -2.0 * std::cos(w0), 1.0 - alpha * A},
            {1.0 + alpha / A, -2.0 * std::cos(w0), 1.0 - alpha / A}};
}

// Shelf with shelf slope S at frequency f (Hz, already pre-scaled), gain (dB).
inline Coeffs Shelf(bool low, double S, double f, double gainDb) {
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * std::numbers::pi / 96000.0 * f;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / S - 1.0) + 2.0);
    const double r = 2.0 * std::sqrt(A) * alpha;
    const double ap = A + 1.0, am = A - 1.0;
    if (low)
        return {{A * (ap - am * cw + r), 2.0 * A * (am - ap * cw), A * (ap - am * cw - r)},
                {ap + am * cw + r, -2.0 * (am + ap * cw), ap + am * cw - r}};
    return {{A * (ap + am * cw + r), -2.0 * A * (am + ap * cw), A * (ap + am * cw - r)},
            {ap - am * cw + r, 2.0 * (am - ap * cw), ap - am * cw - r}};
}

// |H(e^jw)| in dB of one section at freqHz.
inline double MagnitudeDb(const Coeffs& c, double freqHz) {
    const double w = 2.0 * std::numbers::pi * freqHz / 96000.0;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = c.b[0] + c.b[1] * z1 + c.b[2] * z2;
    const std::complex<double> den = c.a[0] + c.a[1] * z1 + c.a[2] * z2;
    return 20.0 * std::log10(std::abs(num / den));
}

// The summed response of several sections at the 241 display frequencies.
inline std::array<double, kCurvePoints> SummedResponse(const std::vector<Coeffs>& sections) {
    std::array<double, kCurvePoints> out{};
    for (int i = 0; i < kCurvePoints; ++i)
        for (const Coeffs& c : sections)
            out[i] += MagnitudeDb(c, g_dDisplayFreqs[i]);
    return out;
}

} // namespace FilterReference
