/*
 * Checks the locale-independent number text helpers. ScanNumber reads only the leading decimal
 * number and gives std::nullopt only on overflow. ScanInt reads a leading integer and clamps it to
 * the int range. PrintFixed rounds to a given count of decimals with halves going away from zero.
 */
#include "NumberText.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

struct ScanCase {
    const char* text;
    std::optional<double> value;
};

TEST(NumberText, ScanNumberReadsOnlyTheLeadingNumber) {
    // No leading number gives 0, not nullopt. An exponent marker with no digits is dropped ("1e"
    // gives 1). nan, inf and hex forms are not read. A comma ends the number. Underflow gives 0,
    // and only overflow gives nullopt.
    const ScanCase cases[] = {
        {"346CM", 346.0},
        {"abc", 0.0},
        {"", 0.0},
        {"  -1.5dB", -1.5},
        {"+2", 2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3Hz", 1000.0},
        {"1E-2", 0.01},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2.5e2x", 250.0},
        {"-", 0.0},
        {".", 0.0},
        {"-.e1", 0.0},
        {"12,5", 12.0},
        {"nan", 0.0},
        {"NaN", 0.0},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"0x1A", 0.0},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {"1e-999", 0.0},
        {"\t\n7", 7.0},
        {"关闭", 0.0},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScanNumber(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(NumberText, ScanNumberIgnoresTheSystemLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    // setlocale returns null when the machine lacks the German locale. The test still runs under
    // the Qt default locale, and the C locale is restored only if it was changed.
    const char* cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // when the machine has it
    EXPECT_EQ(ScanNumber(u"3.25"), 3.25);
    // The comma is not taken as a decimal point, even under a German locale.
    EXPECT_EQ(ScanNumber(u"3,25"), 3.0);
    if (cLocale) std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(saved);
}

TEST(NumberText, ScanIntReadsTheLeadingIntegerAndHoldsOverflow) {
    // Reading stops at the '.', so 12.7 gives 12 and is not rounded.
    EXPECT_EQ(ScanInt(u"12.7"), 12);
    EXPECT_EQ(ScanInt(u" -45x"), -45);
    EXPECT_EQ(ScanInt(u"abc"), 0);
    EXPECT_EQ(ScanInt(u"OFF"), 0);
    // Overflow is held at the int limits, 2147483647 and -2147483648.
    EXPECT_EQ(ScanInt(u"99999999999"), 2147483647);
    EXPECT_EQ(ScanInt(u"-99999999999"), -2147483647 - 1);
}

TEST(NumberText, PrintFixedRoundsAHalfAwayFromZero) {
    EXPECT_EQ(PrintFixed(345.5, 0), "346");
    EXPECT_EQ(PrintFixed(34.5, 0), "35");
    EXPECT_EQ(PrintFixed(2.5, 0), "3");
    EXPECT_EQ(PrintFixed(-2.5, 0), "-3");
    // 0.125 is exact in binary, so this is a true half, and it rounds up to 0.13.
    EXPECT_EQ(PrintFixed(0.125, 2), "0.13");
    EXPECT_EQ(PrintFixed(12.0, 1), "12.0");
    // A negative decimal count prints like zero decimals.
    EXPECT_EQ(PrintFixed(1.0, -1), "1");
}

} // namespace
