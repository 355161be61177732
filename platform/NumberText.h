#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Numbers typed by the user and numbers shown to the user, the same on every machine whatever its
// locale.

// The number at the start of text: optional white space, an optional sign, digits with an
// optional decimal point ('.'), and an optional exponent ('e' or 'E', optional sign, digits).
// Whatever follows is ignored: "346CM" reads 346, "-1.5dB" reads -1.5, ".5" reads 0.5. A text
// that does not start with a number reads 0 ("abc", "OFF", "nan", "inf": words are never numbers).
// Returns nullopt when the number is too large to be finite ("1e999"): callers then leave their
// value as it was.
std::optional<double> ScanNumber(QStringView text);

// The integer at the start of text: optional white space, an optional sign, digits; 0 without
// digits ("12.7" reads 12). A number beyond the int range is held at the range's end.
int ScanInt(QStringView text);

// value with the given number of decimals, as printf's "%.Nf" but with a half always rounded away
// from zero (345.5 gives "346", -2.5 with 0 decimals gives "-3", 0.125 with 2 gives "0.13").
QString PrintFixed(double value, int decimals);
