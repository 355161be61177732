/*
 * Converts between a numeric field's integer value and its text for every value type.
 * FormatNumEdit dispatches on f.type to a family formatter and writes the text only when the type
 * has one. CommitNumEdit and ReadBackNumEdit share Parse, which turns typed text back into steps.
 * The commit clamps out-of-range input to the ends and returns whether to re-format. For several
 * types the read-back leaves the value alone when the number is out of range. Some formatters
 * clamp f.value in place, which is why they take the fields by non-const reference.
 */
#include "NumEditTypes.h"

#include "NumberText.h"
#include "ValueTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// One delay step of the delay types, as the multiplier the rules use (1/48 ms of the doubled
// value).
constexpr double kDelayStep = 0.020833333333333332;
constexpr double kFeetPerMetre = 3.2808;
// Equals kFeetPerMetre × 12 (3.2808 × 12 = 39.3696), so inch and foot conversions agree.
constexpr double kInchesPerMetre = 39.3696;

QString Fixed(double v, int decimals) {
    return PrintFixed(v, decimals);
}
QString Int(int v) {
    return QString::number(v);
}

// The value type's arithmetic result as an int: trunc toward zero. Nothing for a result that is
// not finite; a finite one beyond the int range is held at its end.
std::optional<int> Trunc(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(x), lo, hi));
}
std::optional<int> Round(double x) {
    // Rounds half up for non-negative x: 2.5 gives 3, 2.4 gives 2.
    return Trunc(x + 0.5);
}

double Clamp(double x, double lo, double hi) {
    // A NaN x fails both tests and comes back unchanged.
    return x < lo ? lo : (x > hi ? hi : x);
}

bool Store(NumEditFields& f, std::optional<int> v) {
    // An empty result (non-finite arithmetic) leaves the value untouched and reports false.
    if (!v) return false;
    f.value = *v;
    return true;
}

double SoundSpeed(const NumEditFields& f) {
    // Speed of sound in m/s from the temperature code; code 70 (20 °C) gives 331 + 0.6 × 20 = 343.
    return 331.0 + 0.6 * (f.temperature - 50);
}
double SoundSpeedHigh(const NumEditFields& f) {
    return 331.4 + 0.6 * (f.temperature - 50);
}

bool IsOffText(const QString& text) {
    return text == u"OFF" || text == u"关闭";
}
QString EndText(int language) {
    return language == 1 ? QStringLiteral("关闭") : QStringLiteral("OFF");
}
QString WithUnit(const QString& text, const QString& unit) {
    return unit.isEmpty() ? text : text + unit;
}

void ClampValue(NumEditFields& f) {
    // A reversed range is clamped either way round, then the value is set to min; e.g. min 10, max
    // 0, value 5 gives 10.
    f.value = std::clamp(f.value, std::min(f.min, f.max), std::max(f.min, f.max));
    if (f.min > f.max) f.value = f.min;
}

// --- Delay and distance types ---------------------------------------------------------------

QString FormatDelayMs(const NumEditFields& f) {
    // The top step shows exactly 40 before halving; e.g. value 96 gives 96 × kDelayStep ≈ 2,
    // rounded to 2.000 and halved to 1 ms.
    const double x = f.value == f.max ? 40.0 : f.value * kDelayStep;
    const QString text = Fixed(RoundDecimals(x, 3) / 2, 5);
    return text.left(text.size() - 2); // three decimals remain, cut rather than rounded
}

QString FormatDelayCm(const NumEditFields& f, int language) {
    const double c = SoundSpeed(f) / 1000;
    // Distance in cm, c being metres per ms; e.g. code 50, value 96 gives 0.331 × 2 × 100 = 66.2,
    // rounded to 66 and halved to 33.
    const double d = f.value == f.max ? c * 40 * 100 : c * (f.value * kDelayStep) * 100;
    const QString text = Fixed(RoundDecimals(d, 0) / 2, 0);
    if (f.unit.isEmpty()) return text;
    return text + (language == 1 ? QStringLiteral("厘米") : QStringLiteral("CM"));
}

QString FormatDelayInch(const NumEditFields& f, int language) {
    const double e = f.value == f.max
                         ? SoundSpeedHigh(f) / 1000 * 40 * kFeetPerMetre * 12
                         : SoundSpeed(f) / 1000 * (f.value * kDelayStep) * kFeetPerMetre * 12;
    const QString text = Fixed(RoundDecimals(e, 0) / 2, 0);
    if (f.unit.isEmpty()) return text;
    return text + (language == 1 ? QStringLiteral("英寸") : QStringLiteral("INCH"));
}

QString FormatDelayTwoSteps(int v) {
    if (v == 0) return Fixed(0.0, 4);
    // Two step sizes: 0.0104 up to value 9615 (99.996), then 0.021 above the 100 at 9616; e.g.
    // 9626 gives 100.21.
    if (v <= 9615) return Fixed(v * 0.0104, 4);
    if (v == 9616) return Fixed(100.0, 3);
    return Fixed((v - 9616) * 0.021 + 100, 3);
}

// The delay in ms (of the doubled value) as steps: below 40 by the given rounding, else max.
bool StoreDelay(NumEditFields& f, double ms, bool nearest) {
    if (std::isnan(ms)) return false;
    if (ms >= 40) return Store(f, f.max);
    return Store(f, nearest ? Round(ms / kDelayStep) : Trunc(ms / kDelayStep));
}

// Commit (commit = true) or read-back of the delay and distance types. Returns true when the
// commit re-formats.
bool ParseDelay(NumEditFields& f, double x, bool commit) {
    switch (f.type) {
    case 0:
    case 19: {
        // The text shows half the doubled delay, so typed ms are doubled back; e.g. typed 1.000
        // gives y = 2 and 2 / kDelayStep ≈ 96 steps.
        const double y = 2 * x;
        if (commit) {
            // On commit a negative delay snaps to min and other values truncate to steps; both
            // paths return true, so the commit re-formats.
            if (y < 0) return Store(f, f.min);
            return StoreDelay(f, y, false), true;
        }
        const double limit = f.type == 19 ? 60.0 : 40.0;
        // The read-back ignores text outside 0..limit and rounds to the nearest step instead of
        // truncating.
        if (y < 0 || y > limit) return false;
        if (y == 40.0) return Store(f, f.max);
        if (!Store(f, Round(y / kDelayStep))) return false;
        // Type 19 reads delays up to 30 ms; the value never leaves the field's range.
        if (f.type == 19) ClampValue(f);
        return false;
    }
    case 1: {
        const double c = SoundSpeed(f) / 1000;
        // limit is the metres that 40 ms of doubled delay covers, c × 40; typed cm are doubled and
        // turned into metres.
        const double limit = c * 20 * 2;
        double m = 2 * x / 100;
        if (!commit && (m > limit || m < 0)) return false;
        m = Clamp(m, 0, limit);
        // Metres back to ms as 1000 × m / speed; e.g. code 50, typed 33 gives m = 0.66, about
        // 1.994 ms, rounded to 96 steps.
        return StoreDelay(f, 1000 * m / SoundSpeed(f), true) && commit;
    }
    case 2: {
        const double cHigh = SoundSpeedHigh(f);
        // The inch limit uses the 331.4 speed; typed inches are doubled, then divided by
        // kInchesPerMetre for metres.
        const double limit = cHigh / 1000 * 20 * 2 * kFeetPerMetre * 12;
        double y = 2 * x;
        if (!commit && (y > limit || y < 0)) return false;
        y = Clamp(y, 0, limit);
        return StoreDelay(f, 1000 * (y / kInchesPerMetre) / cHigh, true) && commit;
    }
    case 16:
        if (commit) {
            // The commit clamps to min or max outside 0..8400 and otherwise rounds x / 0.021; e.g.
            // 100.21 gives 4772.
            if (x < 0) return Store(f, f.min), true;
            if (x > 8400) return Store(f, f.max), true;
            return Store(f, Round(x / 0.021)), true;
        }
        if (x >= 0 && x <= 8400) Store(f, Round(x / 0.021));
        return false;
    case 17:
    case 18: {
        const double cHigh = SoundSpeedHigh(f);
        // Centimetres (17) or feet (18) go back to metres, over cHigh/1000 to time and over 0.021
        // to rounded steps; input past the distance that 8400 maps to is clamped on commit and
        // ignored on read-back.
        const double perMetre = f.type == 17 ? 100.0 : kFeetPerMetre;
        const double limit = cHigh / 1000 * 8400 * perMetre;
        if (!commit && (x < 0 || x > limit)) return false;
        const double m = Clamp(x, 0, limit) / perMetre;
        return Store(f, Round(1000 * m / cHigh / 0.021)) && commit;
    }
    default:
        return false;
    }
}

// --- Level types ----------------------------------------------------------------------------

struct LevelType {
    int type;
    bool inverted;   // type 38: L = o - v s
    double offLevel; // level of a typed "OFF"/"关闭" (0 where the type has none)
};
// Parse and FormatNumEdit send every type listed here down the level road.
constexpr LevelType kLevelTypes[] = {
    {10, false, 0.0}, {23, false, -100.0}, {24, false, 20.0}, {25, false, -60.0},
    {26, false, 0.0}, {30, false, 12.0},   {38, true, 0.0},   {32, false, 12.0},
};

const LevelType* FindLevelType(int type) {
    for (const LevelType& t : kLevelTypes)
        if (t.type == type) return &t;
    return nullptr;
}

double Level(const NumEditFields& f, bool inverted) {
    // Example: step 0.5, offset 60, value 100 gives 50 − 60 = −10, or 60 − 50 = 10 when inverted.
    return inverted ? f.offset - f.value * f.step : f.value * f.step - f.offset;
}

QString FormatLevel(NumEditFields& f, int language) {
    const double s = f.step, o = f.offset;
    switch (f.type) {
    case 10:
        return Fixed(f.value * s - o, 1);
    case 23:
        // Types 23 and 25 show the end text at their bottom step; types 30 and 32 show it at their
        // top step.
        if (f.value == f.min) return EndText(language);
        return f.unit == u"dBu" ? Fixed(f.value * s - o, 0) + "dBu"
                                : Fixed(f.value * s - o, 1) + "dB";
    case 24:
        return Fixed(f.value * s - o, 1) + "dBu";
    case 25:
        return f.value == f.min ? EndText(language) : Fixed(f.value * s - o, 0) + "dB";
    case 26:
        ClampValue(f);
        return Fixed(f.value * s - o, 0) + (f.unit.isEmpty() ? "dBu" : "dB");
    case 30:
        return f.value == f.max ? EndText(language) : Fixed(f.value * s - o, 1) + "dBu";
    case 38:
        ClampValue(f);
        return f.unit.isEmpty() ? Fixed(o - f.value * s, 0) + "dBu"
                                : Fixed(o - f.value * s, 0) + "%";
    case 32:
        ClampValue(f);
        if (f.value == f.max) return EndText(language);
        // The level in dB as a voltage, 2.2 × 10^(L/20); e.g. L = 0 gives 2.200 and L = −6 gives
        // about 1.103.
        return Fixed(std::pow(10.0, Level(f, false) / 20) * 2.2, 3) + "Vpp";
    default:
        return {};
    }
}

// The level typed into a level field; nothing when it is not a number.
std::optional<double> TypedLevel(const LevelType& t, const QString& text) {
    if (IsOffText(text)) return t.offLevel;
    const std::optional<double> x = ScanNumber(text);
    if (!x) return std::nullopt;
    // Inverse of type 32's display: 2.2 gives 0 dB.
    if (t.type == 32) return 20 * std::log10(*x / 2.2); // a voltage; not finite below zero
    return x;
}

bool ParseLevel(NumEditFields& f, const LevelType& t, const QString& text) {
    std::optional<double> x = TypedLevel(t, text);
    if (!x || std::isnan(*x)) return false;
    const double s = f.step, o = f.offset;
    if (t.inverted) {
        // The level is clamped to what the range can show, then divided back to steps (the ×10 on
        // both sides cancels); e.g. offset 60, step 0.5, typed 10 gives 50 / 0.5 = 100.
        const double lv = Clamp(*x, o - f.max * s, o - f.min * s);
        return Store(f, Trunc(((o - lv) * 10) / (s * 10)));
    }
    const double lv = Clamp(*x, f.min * s - o, f.max * s - o);
    // Truncates toward zero; e.g. step 0.5, offset 60, typed −10.3 gives 49.7 / 0.5 = 99.4, stored
    // as 99.
    return Store(f, Trunc(((lv + o) * 10) / (s * 10)));
}

// --- Frequency and plain integer types ------------------------------------------------------

QString FormatFrequency(const NumEditFields& f) {
    const int v = f.value;
    switch (f.type) {
    case 4:
        return Int(v);
    case 8:
        return Int(v) + "Hz";
    case 9:
        // Types 9, 28 and 29 show fixed texts at their ends, whatever the end values are.
        return v == f.max ? QStringLiteral("20000Hz") : Int(v) + "Hz";
    case 28:
        if (v == f.min) return QStringLiteral("20Hz");
        return v == f.max ? QStringLiteral("1000Hz") : Int(v) + "Hz";
    case 29:
        if (v == f.min) return QStringLiteral("5000Hz");
        return v == f.max ? QStringLiteral("20000Hz") : Int(v) + "Hz";
    default:
        return {};
    }
}

bool IsFrequencyType(int type) {
    return type == 4 || type == 8 || type == 9 || type == 28 || type == 29;
}

// Types 4, 8, 9, 28, 29: the commit re-reads the value also from an unmodified text.
bool CommitFrequency(NumEditFields& f, const QString& text, bool modified) {
    // Types 4, 8 and 9 keep their value when the text is exactly OFF and ask for no re-format.
    if ((f.type == 4 || f.type == 8 || f.type == 9) && text == u"OFF") return false;
    // Re-read even when unmodified and clamped into the range either way round, but a re-format is
    // asked only for an edited text.
    f.value = std::clamp(ScanInt(text), std::min(f.min, f.max), std::max(f.min, f.max));
    return modified;
}

QString FormatScaled(const NumEditFields& f) {
    const int v = f.value;
    // w caps the shown value at max for types 15 and 22; scaled is value × step truncated, or 0
    // when not finite.
    const int w = v > f.max ? f.max : v;
    const QString scaled = Int(Trunc(v * f.step).value_or(0));
    switch (f.type) {
    case 6:
        return Int(v) + f.unit;
    case 15:
        return WithUnit(Int(w), f.unit);
    case 22:
        return WithUnit(Int(2 * w), f.unit);
    case 13:
        return WithUnit(scaled + "%", f.unit);
    case 20:
        return WithUnit(scaled, f.unit);
    case 27:
        return WithUnit(scaled + "dB", f.unit);
    case 14:
        return WithUnit(Fixed(v * 0.01, 2), f.unit);
    case 21:
        return WithUnit(Fixed(v * 0.1, 1), f.unit);
    case 3:
        // Half of max is shown as zero; e.g. max 40, step 0.5, value 30 gives (30 − 20) × 0.5 =
        // 5.0.
        return Fixed((v - f.max / 2) * f.step, 1);
    default:
        return {};
    }
}

// Types whose commit clamps the typed number x into [lo, hi] and stores convert(x), and whose
// read-back stores convert(x) only when x lies in [lo, hi].
bool ParseScaled(NumEditFields& f, double x, bool commit) {
    const double s = f.step;
    double lo = 0, hi = 0;
    double (*convert)(double, const NumEditFields&) = nullptr;
    switch (f.type) {
    case 15:
    case 22:
        // Type 22 shows twice the value, so a typed 10 is halved to 5.
        if (f.type == 22) x /= 2;
        lo = f.min, hi = f.max;
        convert = [](double v, const NumEditFields&) { return v; };
        break;
    case 13:
    case 20:
    case 27:
        lo = f.min * s, hi = f.max * s;
        convert = [](double v, const NumEditFields& g) { return v / g.step; };
        break;
    case 14:
    case 21: {
        const double unitStep = f.type == 14 ? 0.01 : 0.1;
        lo = f.min * unitStep, hi = f.max * unitStep;
        convert = [](double v, const NumEditFields& g) { return v * (g.type == 14 ? 100 : 10); };
        break;
    }
    case 3: {
        const int h = f.max / 2;
        lo = (f.min - h) * s, hi = h * s;
        // Inverse of type 3's display: max 40, step 0.5, typed 5 gives 20 + 10 = 30.
        convert = [](double v, const NumEditFields& g) { return g.max / 2 + v / g.step; };
        break;
    }
    default:
        return false;
    }
    if (!commit && (x < lo || x > hi)) return false;
    // The read-back has already rejected out-of-range x, so the clamp acts on commit; results
    // truncate, e.g. typed 12.9 on type 15 stores 12.
    return Store(f, Trunc(convert(Clamp(x, lo, hi), f))) && commit;
}

// Types 6, 33, 34: integers clamped by the commit and the read-back alike.
bool ParseClampedInt(NumEditFields& f, int a) {
    const int lo = std::min(f.min, f.max), hi = std::max(f.min, f.max);
    if (f.type == 34) {
        // Angles 0..360 become 2-degree steps from 20; e.g. 90 gives 65, which min 20 shows again
        // as 90°.
        const int b = std::clamp(a, 0, 360) / 2 + 20;
        f.value = std::clamp(b, lo, hi);
    } else {
        f.value = a > f.max ? f.max : (a < f.min ? f.min : a);
    }
    return true;
}

// --- Time, Q, bandwidth and the rest ---------------------------------------------------------

QString FormatOther(const NumEditFields& f) {
    const int v = f.value;
    switch (f.type) {
    case 5:
        // Values up to 6 show tenths from 0.3 (value 0 gives 0.3ms); higher ones show whole ms
        // (value 7 gives 1ms).
        return v > 6 ? Int(v - 6) + "ms" : Fixed((v + 3) * 0.1, 1) + "ms";
    case 7:
        // Example: step 0.05, value 3 gives 0.15 + 0.05 = 0.20.
        return Fixed(v * f.step + 0.05, 2);
    case 11:
        return Fixed(QFromBwIndex(v), 3);
    case 12:
        // Example: code 70 gives "20C(68F)".
        return Int(v - 50) + "C(" + Int(Trunc((v - 50) * 1.8 + 32 + 0.5).value_or(0)) + "F)";
    case 31:
        // Below 100 is right, 100 is off, above is left; e.g. 80 gives R_20% and 130 gives L_30%.
        if (v <= 99) return "R_" + Int(100 - v) + "%";
        if (v == 100) return QStringLiteral("OFF");
        return v <= f.max ? "L_" + Int(v - 100) + "%" : QString();
    case 40:
        // Example: value 1 gives 1:1, 11 gives 2.0:1 and 16 gives 2.5:1.
        return v == 1 ? QStringLiteral("1:1") : Int((v + 9) / 10) + "." + Int((v + 9) % 10) + ":1";
    default:
        return {};
    }
}

void StoreAttack(NumEditFields& f, double x) {
    // Inverse of type 5's display: 0.3..0.9 become steps 0..6 and 1..max become x + 6; numbers
    // between 0.9 and 1 leave the value alone.
    if (x >= 0.3 && x <= 0.9)
        Store(f, Round((x - 0.3) / 0.1));
    else if (x >= 1 && x <= f.max)
        Store(f, Trunc(x + 6));
}

std::optional<int> BandwidthIndex(double x, double step) {
    // The tiny addend stops exact decimals truncating one step low; e.g. step 0.05, typed 0.20
    // gives 3.000022, stored as 3.
    return Trunc((x - 0.05 + 0.0000011) * (1 / step * 10) / 10);
}

bool ParseOther(NumEditFields& f, double x, bool commit) {
    switch (f.type) {
    case 5:
        if (commit) {
            // The commit holds x between 0.3 and max − 6, then returns true so the text
            // re-formats.
            x = std::max(x, 0.3);
            if (x + 6 > f.max) x = f.max - 6;
        }
        StoreAttack(f, x);
        return commit;
    case 7:
        if (!commit && (x < 0.05 || x > 3)) return false;
        return Store(f, BandwidthIndex(Clamp(x, 0.05, 3.0), f.step)) && commit;
    case 11:
        if (!commit && (x < 0.404 || x > 28.852)) return false;
        f.value = QToBwIndex(Clamp(x, 0.404, 28.852));
        return commit;
    default:
        return false;
    }
}

bool HasNoParser(int type) {
    // For these types the commit and the read-back leave the value alone.
    return type == 12 || type == 31 || (type >= 35 && type <= 37) || type == 39 || type >= 40 ||
           type < 0;
}

// Shared road of the commit (with the modified flag set) and the read-back.
bool Parse(NumEditFields& f, const QString& text, bool commit) {
    if (const LevelType* level = FindLevelType(f.type)) {
        return ParseLevel(f, *level, text) && commit;
    }
    switch (f.type) {
    case 6:
    case 33:
    case 34:
        return ParseClampedInt(f, ScanInt(text)) && commit;
    case 4:
    case 8:
    case 9:
    case 28:
    case 29: {
        const int a = ScanInt(text);
        // Only the read-back comes here: frequency commits go through CommitFrequency. Only an
        // in-range integer is stored.
        if (a >= f.min && a <= f.max) f.value = a;
        return false;
    }
    default:
        break;
    }
    const std::optional<double> x = ScanNumber(text);
    if (!x) return false; // not finite: the value stays, nothing is re-formatted
    // Types 16 to 18 share ParseDelay, though IsDelayType covers only 0, 1, 2 and 19.
    if (IsDelayType(f.type) || (f.type >= 16 && f.type <= 18)) return ParseDelay(f, *x, commit);
    if (f.type == 5 || f.type == 7 || f.type == 11) return ParseOther(f, *x, commit);
    // Everything else is tried as a scaled type; types unknown there keep their value.
    return ParseScaled(f, *x, commit);
}

} // namespace

double RoundDecimals(double x, int d) {
    // Rounds at d decimals by looking one digit further; e.g. 1.25 at d = 1 becomes 125, digit 5,
    // 130, then 1.3. For negatives the remainder is negative and is only dropped: −1.25 gives
    // −1.2.
    if (!std::isfinite(x)) return x;
    d = std::max(d, 0);
    for (int i = 0; i <= d; ++i)
        x *= 10;
    double t = std::trunc(x);
    const double r = std::fmod(t, 10.0); // the sign of t, as C's remainder
    t -= r;
    if (r >= 5) t += 10;
    for (int i = 0; i <= d; ++i)
        t /= 10;
    return t;
}

bool IsDelayType(int type) {
    return type == 0 || type == 19 || type == 1 || type == 2;
}

// Works on a copy of the fields, so the caller's value and text are not touched.
int StepShownDelay(NumEditFields f, int value, int steps) {
    const int lo = std::min(f.min, f.max);
    const int hi = std::max(f.min, f.max);
    // Zero steps, or any type but 0, 1 and 2, returns value as given.
    if (steps == 0 || (f.type != 0 && f.type != 1 && f.type != 2)) return value;
    f.value = std::clamp(value, lo, hi);
    if (f.type == 0)
        return int(std::clamp<long long>(f.value + static_cast<long long>(steps), lo, hi));
    const int dir = steps > 0 ? 1 : -1;
    const int end = dir > 0 ? hi : lo;
    QString shown;
    FormatNumEdit(f, 0, shown);
    // For types 1 and 2, one step is as many raw increments as it takes to change the text
    // formatted in language 0, stopping at the range end.
    for (long long unit = 0; unit < std::abs(static_cast<long long>(steps)) && f.value != end;
         ++unit) {
        const QString before = shown;
        while (shown == before && f.value != end) {
            f.value += dir;
            FormatNumEdit(f, 0, shown);
        }
    }
    return f.value;
}

bool FormatNumEdit(NumEditFields& f, int language, QString& text) {
    QString formatted;
    // Types are tested in this order; the level table is consulted only after 16 to 18.
    if (f.type == 0 || f.type == 19)
        formatted = FormatDelayMs(f);
    else if (f.type == 1)
        formatted = FormatDelayCm(f, language);
    else if (f.type == 2)
        formatted = FormatDelayInch(f, language);
    else if (f.type == 16)
        formatted = FormatDelayTwoSteps(f.value);
    else if (f.type == 17)
        formatted = Fixed(SoundSpeedHigh(f) / 1000 * (f.value * 0.021) * 100, 3);
    else if (f.type == 18)
        formatted = Fixed(SoundSpeedHigh(f) / 1000 * (f.value * 0.021) * kFeetPerMetre, 3);
    else if (FindLevelType(f.type))
        formatted = FormatLevel(f, language);
    else if (IsFrequencyType(f.type))
        formatted = FormatFrequency(f);
    else if (f.type == 33 || f.type == 34) {
        ClampValue(f);
        formatted = f.type == 33 ? Int(f.value) : Int((f.value - f.min) * 2) + "°";
    } else if (f.type == 5 || f.type == 7 || f.type == 11 || f.type == 12 || f.type == 31 ||
               f.type == 40)
        formatted = FormatOther(f);
    else if (f.type == 6 || f.type == 15 || f.type == 22 || f.type == 13 || f.type == 20 ||
             f.type == 27 || f.type == 14 || f.type == 21 || f.type == 3)
        formatted = FormatScaled(f);
    else
        return false;
    text = formatted;
    return true;
}

bool CommitNumEdit(NumEditFields& f, const QString& text, bool modified) {
    // Types without a parser never commit; frequency types commit even when unmodified; the rest
    // commit only when edited.
    if (HasNoParser(f.type)) return false;
    if (IsFrequencyType(f.type)) return CommitFrequency(f, text, modified);
    if (!modified) return false;
    return Parse(f, text, true);
}

void ReadBackNumEdit(NumEditFields& f, const QString& text) {
    // The result is dropped, so a read-back never re-formats.
    if (!HasNoParser(f.type)) Parse(f, text, false);
}
