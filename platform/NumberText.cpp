/*
 * Reads a number or an integer from the start of a text and prints a fixed-point number, using
 * only ASCII rules and Qt's C-locale conversions, so the result does not depend on the system
 * locale. ScanNumber and ScanInt share the small scanners for blanks, signs and digits, each of
 * which returns the index just past what it matched.
 */
#include "NumberText.h"

#include <QChar>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool IsDigit(QStringView text, qsizetype i) {
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

qsizetype SkipDigits(QStringView text, qsizetype i) {
    while (IsDigit(text, i))
        ++i;
    return i;
}

bool IsSign(QStringView text, qsizetype i) {
    return i < text.size() && (text[i] == u'+' || text[i] == u'-');
}

// White space here is the space and the control characters from tab to carriage return.
qsizetype SkipSpace(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    return i;
}

} // namespace

std::optional<double> ScanNumber(QStringView text) {
    const qsizetype start = SkipSpace(text);
    qsizetype i = start + (IsSign(text, start) ? 1 : 0);
    const qsizetype intStart = i;
    i = SkipDigits(text, i);
    bool digits = i > intStart;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fracStart = i + 1;
        const qsizetype fracEnd = SkipDigits(text, fracStart);
        if (digits || fracEnd > fracStart) {
            digits = true;
            i = fracEnd;
        }
    }
    // A lone sign or point, as in "-" or ".", has no digits and reads 0 before any exponent is
    // looked at.
    if (!digits) return 0.0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype expDigits = i + 1 + (IsSign(text, i + 1) ? 1 : 0);
        // The exponent is taken only when a digit follows the 'e' and its sign, so "2e" and "2e+"
        // stop before the 'e' and read 2.
        if (IsDigit(text, expDigits)) i = SkipDigits(text, expDigits);
    }
    // The matched text is plain ASCII; Qt reads it in the C locale whatever the system's.
    const double value = text.sliced(start, i - start).toDouble();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

int ScanInt(QStringView text) {
    const qsizetype start = SkipSpace(text);
    const bool negative = IsSign(text, start) && text[start] == u'-';
    qsizetype i = start + (IsSign(text, start) ? 1 : 0);
    long long magnitude = 0;
    // Capping the magnitude at INT_MAX + 1 keeps the long long from overflowing however many
    // digits follow. "99999999999" caps at 2147483648 and clamps to 2147483647, while
    // "-2147483648" gives exactly INT_MIN.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; IsDigit(text, i); ++i)
        magnitude = std::min(kLimit, magnitude * 10 + (text[i].unicode() - u'0'));
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

QString PrintFixed(double value, int decimals) {
    // Qt's own printf rounds a half away from zero, unlike the C library's.
    return QString::asprintf("%.*f", std::max(decimals, 0), value);
}
