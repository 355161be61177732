#pragma once

#include <QString>

// The value types of the numeric field (CNumEdit): how its integer value becomes the text it
// shows, how a typed text becomes a value when the field loses the focus (the commit), and how
// the owner reads a value while the text is still being edited (the read-back). Types are the
// numbers 0..40 the windows pass; 35, 36, 37, 39 and every other number have no rule.
//
// Typed numbers are read by the locale-free scanner (NumberText.h); a number or result that is not
// finite (typed "1e999", or a step of 0) leaves the value as it was.

// The fields of a numeric field that the rules read and write.
struct NumEditFields {
    int value = 0;
    int min = 0;
    int max = 0;
    int type = 0;
    double step = 0.0;    // scale s of the scaled and level types
    double offset = 0.0;  // offset o of the level types
    QString unit;         // suffix or switch of some types
    int temperature = 75; // air temperature code: degrees Celsius = code - 50
};

// The text of the value in the given language (1 Chinese, 0 English). Returns false, leaving text
// alone, for a type without a formatter. Types 26, 32, 33, 34 and 38 first clamp the stored
// value to [min, max].
bool FormatNumEdit(NumEditFields& fields, int language, QString& text);

// The commit of a typed text. Stores the new value where the type's rule says so and returns
// true when the field must re-format and notify its parent. Most types act only when the text was
// modified; types 4, 8, 9, 28 and 29 re-read the value also from an unmodified text (without
// re-formatting). Types 12, 31, 35..37, 39 and 40 have no commit.
bool CommitNumEdit(NumEditFields& fields, const QString& text, bool modified);

// The read-back of a typed text: stores the value the type's rule gives, if any. Never changes
// the text.
void ReadBackNumEdit(NumEditFields& fields, const QString& text);

// Rounds x to d decimals judging the one digit after the d-th: a half rounds up for x >= 0,
// a negative x is cut toward zero at that digit (2.4449 with d = 2 gives 2.44).
double RoundDecimals(double x, int d);

// True for the delay types (0, 19, 1, 2), whose value counts 1/96 ms.
bool IsDelayType(int type);

// A delay field's value `steps` shown units away from `value`, by the field's type and range:
// the ms type (0) moves by the steps; the distance types (1 cm, 2 inch), whose whole units span
// several values, move once per unit to the nearest value in the step's direction that shows
// another text, so that every step is seen. Held to the field's range (a field's end stops the
// walk); any other type, or no step, leaves the value.
int StepShownDelay(NumEditFields fields, int value, int steps);
