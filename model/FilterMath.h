#pragma once

#include "ValueTables.h"

#include <array>

// Magnitude responses, in dB at the 241 display frequencies, of the digital filters the device
// runs at 96 kHz: the peaking band, the low and high shelves and the high-pass and low-pass
// crossover cascades (6 to 48 dB/Oct, Linkwitz-Riley, Butterworth and Bessel). Pure functions of
// the filter parameters; CFilter calls them to keep its own response current.

using Response = std::array<double, kCurvePoints>;

// One second-order section: numerator b0 + b1 z^-1 + b2 z^-2 over denominator a0 + a1 z^-1 + a2
// z^-2. A first-order section has b2 = a2 = 0.
struct Biquad {
    double b0, b1, b2, a0, a1, a2;
};

// Responses are held within +-kResponseLimitDb: a filter whose gain runs to zero or infinity at a
// display frequency (a corner at 0 Hz, a wild parameter from a file) still gives finite curves.
// A response that cannot be computed at all (NaN) is 0 dB.
constexpr double kResponseLimitDb = 600.0;

// Crossover families.
enum FilterFamily : int { kFamilyLinkwitzRiley = 0, kFamilyButterworth = 1, kFamilyBessel = 2 };

// The base-10 logarithm of a double.
double Log10Double(double x);

namespace FilterMath {

// Peaking band: centre frequency in Hz (already placed on the display table), gain in dB,
// bandwidth in octaves.
Biquad PeakingSection(double centreFreq, double gainDb, double bandwidthOct);

// Shelf: type 1 low shelf or 2 high shelf, slope index 0 (6 dB/Oct) or 1 (12 dB/Oct). False when
// the type or slope index has no shelf data; a gain of exactly 0 gives the unity section.
bool ShelfSection(int type, int slopeIndex, double freq, double gainDb, Biquad& out);

// Crossover cascade: type 3 high-pass or 4 low-pass, family 0..2, slope index 0..7 (6..48 dB/Oct).
// Fills up to four sections and returns their number; 0 when the type, family or slope index has
// no section data (such a filter is drawn flat).
int CrossoverSections(int type, int family, int slopeIndex, double freq,
                      std::array<Biquad, 4>& out);

// The summed dB response of `count` sections at every display frequency, held within the limits
// above. No sections give 0 dB everywhere.
void EvaluateCascade(const Biquad* sections, int count, Response& out);

} // namespace FilterMath
