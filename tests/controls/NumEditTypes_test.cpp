/*
 * Tests the pure text functions behind the numeric edit field, each driven by a `NumEditFields`
 * value whose `type` picks a format. `FormatNumEdit` turns the stored integer into display text.
 * `CommitNumEdit` parses typed text back into the value and reports whether the field should
 * re-format and notify. `ReadBackNumEdit` updates the value only when the text is within what the
 * type accepts. Each table pairs a field with its input and the expected output, and one loop
 * checks every row with a trace naming the type. A final test pins the decimal rounding helper.
 */
#include "NumEditTypes.h"
#include "ValueTables.h"

#include <gtest/gtest.h>

namespace {

// A field of the given type and range.
NumEditFields Field(int type, int min, int max, double step = 0, double offset = 0,
                    const char* unit = "") {
    // The value starts at the minimum, and the step, offset and unit default to 0, 0 and empty. A
    // zero step makes the level and percent commits change nothing.
    NumEditFields f;
    f.type = type;
    f.min = min;
    f.max = max;
    f.value = min;
    f.step = step;
    f.offset = offset;
    f.unit = QString::fromUtf8(unit);
    return f;
}

struct FormatCase {
    NumEditFields field;
    int value;
    int language;
    const char* text;
};

TEST(NumEditTypes, TextOfEveryType) {
    const FormatCase cases[] = {
        // Delays in ms: three decimals cut, not rounded; the maximum always shows 20.000.
        {Field(0, 0, 1920), 1919, 0, "19.989"},
        {Field(0, 0, 1920), 1920, 0, "20.000"},
        {Field(0, 0, 1920), 1, 0, "0.010"},
        {Field(0, 0, 1920), 0, 0, "0.000"},
        {Field(0, 0, 960), 959, 0, "9.989"},
        {Field(0, 0, 960), 960, 0, "20.000"},
        {Field(19, 0, 1920), 1919, 0, "19.989"},
        // Distances: a half rounds away from zero.
        {Field(1, 0, 1920, 0, 0, "CM"), 96, 0, "35CM"},
        {Field(1, 0, 1920, 0, 0, "CM"), 96, 1, "35厘米"},
        {Field(1, 0, 1920), 96, 0, "35"},
        {Field(2, 0, 960), 960, 0, "273"},
        {Field(2, 0, 960, 0, 0, "INCH"), 960, 0, "273INCH"},
        {Field(2, 0, 960, 0, 0, "INCH"), 960, 1, "273英寸"},
        {Field(16, 0, 20000), 0, 0, "0.0000"},
        {Field(16, 0, 20000), 100, 0, "1.0400"},
        {Field(16, 0, 20000), 9616, 0, "100.000"},
        {Field(16, 0, 20000), 9626, 0, "100.210"},
        {Field(17, 0, 9000), 100, 0, "72.744"},
        {Field(18, 0, 9000), 100, 0, "2.387"},
        // Frequencies and integers.
        {Field(4, 20, 20000), 440, 0, "440"},
        {Field(8, 20, 20000), 440, 0, "440Hz"},
        {Field(9, 20, 20000), 20000, 0, "20000Hz"},
        {Field(9, 20, 20000), 100, 0, "100Hz"},
        {Field(28, 20, 1000), 20, 0, "20Hz"},
        {Field(28, 20, 1000), 1000, 0, "1000Hz"},
        {Field(28, 20, 1000), 500, 0, "500Hz"},
        {Field(29, 5000, 20000), 5000, 0, "5000Hz"},
        {Field(29, 5000, 20000), 20000, 0, "20000Hz"},
        {Field(29, 5000, 20000), 7000, 0, "7000Hz"},
        {Field(6, 50, 5000, 0, 0, "ms"), 150, 0, "150ms"},
        {Field(33, 0, 100), 120, 0, "100"},
        {Field(34, 20, 200), 20, 0, "0°"},
        {Field(34, 20, 200), 200, 0, "360°"},
        {Field(34, 20, 200), 65, 0, "90°"},
        {Field(15, 0, 50), 60, 0, "50"},
        {Field(15, 0, 50, 0, 0, "x"), 7, 0, "7x"},
        {Field(22, 0, 50), 7, 0, "14"},
        {Field(13, 0, 100, 0.5), 7, 0, "3%"},
        {Field(13, 0, 100, 0.5, 0, "u"), 7, 0, "3%u"},
        {Field(20, 2, 30, 1.0, 0, "s"), 5, 0, "5s"},
        {Field(27, 0, 30, 2.0), 3, 0, "6dB"},
        {Field(14, 0, 1000), 123, 0, "1.23"},
        {Field(21, 0, 1000), 123, 0, "12.3"},
        {Field(3, 0, 100, 0.5), 60, 0, "5.0"},
        // Levels; end texts exactly where the type has them.
        {Field(10, 80, 320, 0.1, 20), 200, 0, "0.0"},
        {Field(10, 80, 320, 0.1, 20), 320, 0, "12.0"},
        {Field(10, 80, 320, 0.1, 20), 80, 0, "-12.0"},
        {Field(23, 0, 600, 0.1, 60), 0, 0, "OFF"},
        {Field(23, 0, 600, 0.1, 60), 0, 1, "关闭"},
        {Field(23, 0, 600, 0.1, 60), 600, 0, "0.0dB"},
        {Field(23, 0, 600, 0.1, 60), 300, 0, "-30.0dB"},
        {Field(23, 0, 80, 1, 120, "dBu"), 40, 0, "-80dBu"},
        {Field(23, 0, 80, 1, 120, "dBu"), 0, 0, "OFF"},
        {Field(24, 0, 420, 0.1, 30), 0, 0, "-30.0dBu"},
        {Field(24, 0, 420, 0.1, 30), 420, 0, "12.0dBu"},
        {Field(25, 0, 66, 1, 60), 66, 0, "6dB"},
        {Field(25, 0, 66, 1, 60), 0, 0, "OFF"},
        {Field(25, 0, 66, 1, 60), 0, 1, "关闭"},
        {Field(26, 0, 120, 1, 120), 100, 0, "-20dBu"},
        {Field(26, 0, 120, 1, 120, "x"), 100, 0, "-20dB"},
        {Field(26, 0, 120, 1, 120), 0, 0, "-120dBu"},
        {Field(26, 0, 120, 1, 120), 130, 0, "0dBu"},
        {Field(30, 0, 200, 0.1, 10), 200, 0, "OFF"},
        {Field(30, 0, 200, 0.1, 10), 0, 0, "-10.0dBu"},
        {Field(38, 0, 100, 1, 100, "dB"), 30, 0, "70%"},
        {Field(38, 0, 100, 1, 100), 30, 0, "70dBu"},
        {Field(38, 0, 100, 1, 100), 0, 0, "100dBu"},
        {Field(32, 0, 12, 1, 0), 12, 0, "OFF"},
        {Field(32, 0, 12, 1, 0), 0, 0, "2.200Vpp"},
        {Field(32, 0, 12, 1, 0), 6, 0, "4.390Vpp"},
        // Time, Q, bandwidth and the rest.
        {Field(5, 0, 206), 3, 0, "0.6ms"},
        {Field(5, 0, 206), 0, 0, "0.3ms"},
        {Field(5, 0, 206), 156, 0, "150ms"},
        {Field(5, 0, 206), 206, 0, "200ms"},
        {Field(7, 0, 295, 0.01), 95, 0, "1.00"},
        {Field(11, 0, 295), 0, 0, "28.852"},
        {Field(11, 0, 295), 295, 0, "0.404"},
        {Field(12, 0, 200), 75, 0, "25C(77F)"},
        {Field(31, 0, 200), 50, 0, "R_50%"},
        {Field(31, 0, 200), 100, 1, "OFF"},
        {Field(31, 0, 200), 150, 0, "L_50%"},
        {Field(31, 0, 200), 250, 0, ""},
        {Field(40, 1, 191), 1, 0, "1:1"},
        {Field(40, 1, 191), 2, 0, "1.1:1"},
        {Field(40, 1, 191), 11, 0, "2.0:1"},
        {Field(40, 1, 191), 191, 0, "20.0:1"},
    };
    for (const FormatCase& c : cases) {
        NumEditFields f = c.field;
        f.value = c.value;
        // The text is pre-filled so a formatter that left it untouched would fail the comparison,
        // not pass on an empty string.
        QString text = "unchanged";
        SCOPED_TRACE(testing::Message() << "type " << f.type << " value " << c.value);
        // A true return means the type has a formatter, and every type in the table has one.
        ASSERT_TRUE(FormatNumEdit(f, c.language, text));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST(NumEditTypes, NoEndTextWhereTheLevelTableHasNone) {
    // Types 10, 24, 26 and 38 show a number at both ends of their range.
    for (NumEditFields f : {Field(10, 80, 320, 0.1, 20), Field(24, 0, 420, 0.1, 30),
                            Field(26, 0, 120, 1, 120), Field(38, 0, 100, 1, 100)}) {
        // Both range ends are formatted in both languages, and neither may produce either
        // language's off text.
        for (int v : {f.min, f.max}) {
            f.value = v;
            for (int language : {0, 1}) {
                QString text;
                ASSERT_TRUE(FormatNumEdit(f, language, text));
                EXPECT_NE(text, "OFF") << f.type;
                EXPECT_NE(text, "关闭") << f.type;
            }
        }
    }
    // 23 and 25 at the minimum only, 30 and 32 at the maximum only.
    struct End {
        NumEditFields f;
        int endValue, otherEnd;
    };
    // Each entry gives the end that must show "OFF" and the opposite end that must not. The return
    // of `FormatNumEdit` is not checked here, only the text.
    for (End e : {End{Field(23, 0, 600, 0.1, 60), 0, 600}, End{Field(25, 0, 66, 1, 60), 0, 66},
                  End{Field(30, 0, 200, 0.1, 10), 200, 0}, End{Field(32, 0, 12, 1, 0), 12, 0}}) {
        QString text;
        e.f.value = e.endValue;
        FormatNumEdit(e.f, 0, text);
        EXPECT_EQ(text, "OFF") << e.f.type;
        e.f.value = e.otherEnd;
        FormatNumEdit(e.f, 0, text);
        EXPECT_NE(text, "OFF") << e.f.type;
    }
}

TEST(NumEditTypes, TypesWithoutFormatterKeepTheirText) {
    // Types with no handler report false from both format and commit, keep the text they were
    // given, and leave the value at 5 on read-back.
    for (int type : {35, 36, 37, 39, 41, 100, -1}) {
        NumEditFields f = Field(type, 0, 100);
        f.value = 5;
        QString text = "kept";
        EXPECT_FALSE(FormatNumEdit(f, 0, text)) << type;
        EXPECT_EQ(text, "kept");
        EXPECT_FALSE(CommitNumEdit(f, "7", true));
        ReadBackNumEdit(f, "7");
        EXPECT_EQ(f.value, 5);
    }
}

struct CommitCase {
    NumEditFields field;
    int start;
    const char* typed;
    bool modified;
    int value;   // after the commit
    bool notify; // re-format and notify
};

TEST(NumEditTypes, CommitOfEveryType) {
    const CommitCase cases[] = {
        // Delay in ms: doubled, rounded down; 20 ms or more is the maximum.
        {Field(0, 0, 1920), 7, "5", true, 480, true},
        {Field(0, 0, 1920), 7, "10", true, 960, true},
        {Field(0, 0, 1920), 7, "20", true, 1920, true},
        {Field(0, 0, 1920), 7, "25", true, 1920, true},
        {Field(0, 0, 1920), 7, "-1", true, 0, true},
        {Field(0, 0, 1920), 7, "abc", true, 0, true},
        {Field(0, 0, 1920), 7, "5", false, 7, false},
        {Field(1, 0, 1920, 0, 0, "CM"), 0, "35CM", true, 97, true},
        {Field(1, 0, 1920, 0, 0, "CM"), 0, "5000", true, 1920, true},
        {Field(1, 0, 1920, 0, 0, "CM"), 9, "-3", true, 0, true},
        {Field(2, 0, 1920, 0, 0, "INCH"), 0, "100", true, 704, true},
        {Field(2, 0, 1920, 0, 0, "INCH"), 0, "9999", true, 1920, true},
        {Field(16, 0, 9000), 3, "1.05", true, 50, true},
        {Field(16, 0, 9000), 3, "-1", true, 0, true},
        {Field(16, 0, 9000), 3, "9000", true, 9000, true},
        // Frequencies re-read the value even from an unchanged text; "OFF" does nothing.
        {Field(4, 20, 20000), 100, "440", true, 440, true},
        {Field(4, 20, 20000), 100, "440", false, 440, false},
        {Field(4, 20, 20000), 100, "OFF", true, 100, false},
        {Field(4, 20, 20000), 100, "25000", true, 20000, true},
        {Field(4, 20, 20000), 100, "abc", true, 20, true},
        {Field(8, 20, 20000), 100, "1000Hz", true, 1000, true},
        {Field(9, 20, 20000), 100, "OFF", false, 100, false},
        {Field(28, 20, 1000), 100, "500Hz", false, 500, false},
        {Field(28, 20, 1000), 100, "OFF", true, 20, true},
        {Field(29, 5000, 20000), 6000, "1", true, 5000, true},
        // Clamped integers.
        {Field(6, 50, 5000, 0, 0, "ms"), 60, "10", true, 50, true},
        {Field(6, 50, 5000, 0, 0, "ms"), 60, "6000ms", true, 5000, true},
        {Field(33, 0, 100), 50, "120", true, 100, true},
        {Field(33, 0, 100), 50, "-5", true, 0, true},
        {Field(34, 20, 200), 20, "500", true, 200, true},
        {Field(34, 20, 200), 20, "91", true, 65, true},
        {Field(34, 20, 200), 50, "-10", true, 20, true},
        {Field(15, 0, 50), 0, "60.7", true, 50, true},
        {Field(15, 0, 50), 0, "12.7", true, 12, true},
        {Field(22, 0, 50), 0, "25", true, 12, true},
        {Field(13, 0, 100, 0.5), 0, "20", true, 40, true},
        {Field(14, 0, 1000), 0, "1.234", true, 123, true},
        {Field(14, 0, 1000), 0, "20", true, 1000, true},
        {Field(21, 0, 1000), 0, "12.34", true, 123, true},
        {Field(3, 0, 100, 0.5), 0, "5", true, 60, true},
        {Field(3, 0, 100, 0.5), 0, "-100", true, 0, true},
        // Levels: the typed level is clamped to the range shown; "OFF" is the type's fixed level.
        {Field(10, 80, 320, 0.1, 20), 200, "3.3", true, 233, true},
        {Field(10, 80, 320, 0.1, 20), 200, "20", true, 320, true},
        {Field(10, 80, 320, 0.1, 20), 233, "OFF", true, 200, true},
        {Field(10, 80, 320, 0.1, 20), 233, "关闭", true, 200, true},
        {Field(10, 80, 320, 0.1, 20), 200, "-30", true, 80, true},
        {Field(10, 80, 320, 0.1, 20), 200, "3.3", false, 200, false},
        {Field(23, 0, 600, 0.1, 60), 300, "OFF", true, 0, true},
        {Field(23, 0, 600, 0.1, 60), 300, "-6", true, 540, true},
        {Field(23, 0, 80, 1, 120, "dBu"), 40, "OFF", true, 20, true},
        {Field(24, 0, 420, 0.1, 30), 0, "OFF", true, 420, true},
        {Field(25, 0, 66, 1, 60), 30, "OFF", true, 0, true},
        {Field(25, 0, 66, 1, 60), 30, "3dB", true, 63, true},
        {Field(30, 0, 200, 0.1, 10), 0, "OFF", true, 200, true},
        {Field(38, 0, 100, 1, 100, "dB"), 0, "30", true, 70, true},
        {Field(32, 0, 12, 1, 0), 5, "2.2", true, 0, true},
        {Field(32, 0, 12, 1, 0), 5, "OFF", true, 12, true},
        {Field(32, 0, 12, 1, 0), 5, "0", true, 0, true},
        // Attack, bandwidth, Q.
        {Field(5, 0, 206), 10, "0.6", true, 3, true},
        {Field(5, 0, 206), 10, "0.95", true, 10, true},
        {Field(5, 0, 206), 10, "150", true, 156, true},
        {Field(5, 0, 206), 10, "500", true, 206, true},
        {Field(5, 0, 206), 10, "0.1", true, 0, true},
        {Field(7, 0, 295, 0.01), 0, "1.00", true, 95, true},
        {Field(7, 0, 295, 0.01), 0, "9", true, 295, true},
        {Field(11, 0, 295), 100, "30", true, QToBwIndex(28.852), true},
        {Field(11, 0, 295), 100, "0.1", true, QToBwIndex(0.404), true},
        // Types without a commit.
        {Field(40, 1, 191), 11, "2", true, 11, false},
        {Field(12, 0, 200), 75, "30", true, 75, false},
        {Field(31, 0, 200), 75, "30", true, 75, false},
        // Words are not numbers; a number too large to be finite changes nothing.
        {Field(10, 80, 320, 0.1, 20), 233, "nan", true, 200, true},
        {Field(10, 80, 320, 0.1, 20), 233, "inf", true, 200, true},
        {Field(10, 80, 320, 0.1, 20), 233, "1e999", true, 233, false},
        {Field(10, 80, 320, 0.1, 20), 233, "-1e999", true, 233, false},
        {Field(0, 0, 1920), 7, "nan", true, 0, true},
        {Field(0, 0, 1920), 7, "1e999", true, 7, false},
        {Field(1, 0, 1920, 0, 0, "CM"), 7, "inf", true, 0, true},
        {Field(5, 0, 206), 10, "1e999", true, 10, false},
        {Field(11, 0, 295), 100, "1e999", true, 100, false},
        {Field(14, 0, 1000), 3, "1e999", true, 3, false},
        // A voltage below zero has no level; a step of 0 (the default) divides nothing.
        {Field(32, 0, 12, 1, 0), 5, "-1", true, 5, false},
        {Field(13, 0, 100), 7, "20", true, 7, false},
        {Field(20, 0, 100), 7, "20", true, 7, false},
        {Field(23, 0, 600), 7, "-6", true, 7, false},
        {Field(7, 0, 295), 7, "1.0", true, 7, false},
    };
    for (const CommitCase& c : cases) {
        NumEditFields f = c.field;
        f.value = c.start;
        SCOPED_TRACE(testing::Message() << "type " << f.type << " typed " << c.typed);
        EXPECT_EQ(CommitNumEdit(f, QString::fromUtf8(c.typed), c.modified), c.notify);
        EXPECT_EQ(f.value, c.value);
    }
}

struct ReadBackCase {
    NumEditFields field;
    int start;
    const char* typed;
    int value;
};

TEST(NumEditTypes, ReadBackOfEveryTypeNeverGoesOutsideWhatItAccepts) {
    // Unlike a commit, read-back leaves the value alone when the text lies outside what the type
    // accepts. For example, 25 ms is over type 0's 20 ms, and 25000 is over type 4's range.
    const ReadBackCase cases[] = {
        {Field(0, 0, 1920), 7, "5", 480},
        {Field(0, 0, 1920), 7, "20", 1920},
        {Field(0, 0, 1920), 7, "25", 7},
        {Field(0, 0, 1920), 7, "-1", 7},
        // Type 19 accepts up to 30 ms but keeps the value inside its range.
        {Field(19, 0, 1920), 7, "25", 1920},
        {Field(19, 0, 1920), 7, "15", 1440},
        {Field(19, 0, 1920), 7, "31", 7},
        {Field(1, 0, 1920, 0, 0, "CM"), 7, "35", 97},
        {Field(1, 0, 1920, 0, 0, "CM"), 7, "1000", 7},
        {Field(2, 0, 1920), 7, "100", 704},
        {Field(2, 0, 1920), 7, "-1", 7},
        {Field(16, 0, 9000), 7, "9000", 7},
        {Field(17, 0, 9000), 7, "-1", 7},
        {Field(18, 0, 9000), 7, "1e6", 7},
        {Field(4, 20, 20000), 100, "25000", 100},
        {Field(4, 20, 20000), 100, "440", 440},
        {Field(8, 20, 20000), 100, "OFF", 100},
        {Field(6, 50, 5000, 0, 0, "ms"), 60, "10", 50},
        {Field(34, 20, 200), 20, "91", 65},
        {Field(15, 0, 50), 5, "60", 5},
        {Field(13, 0, 100, 0.5), 5, "300", 5},
        {Field(13, 0, 100, 0.5), 5, "20", 40},
        {Field(3, 0, 100, 0.5), 5, "-100", 5},
        {Field(10, 80, 320, 0.1, 20), 100, "3.3", 233},
        {Field(10, 80, 320, 0.1, 20), 100, "OFF", 200},
        {Field(10, 80, 320, 0.1, 20), 100, "99", 320},
        {Field(5, 0, 206), 10, "0.95", 10},
        {Field(5, 0, 206), 10, "0.6", 3},
        {Field(5, 0, 206), 10, "300", 10},
        {Field(7, 0, 295, 0.01), 5, "4", 5},
        {Field(11, 0, 295), 5, "0.3", 5},
        {Field(11, 0, 295), 5, "0.404", QToBwIndex(0.404)},
        {Field(10, 80, 320, 0.1, 20), 100, "1e999", 100},
        {Field(33, 0, 100), 5, "120", 100},
        {Field(22, 0, 50), 5, "30", 15},
        {Field(14, 0, 1000), 5, "1.234", 123},
        {Field(21, 0, 1000), 5, "300", 5},
        {Field(20, 2, 30, 1.0, 0, "s"), 5, "7s", 7},
        {Field(27, 0, 30, 2.0), 5, "6dB", 3},
        {Field(28, 20, 1000), 100, "25Hz", 25},
        {Field(29, 5000, 20000), 6000, "100", 6000},
        {Field(9, 20, 20000), 100, "500Hz", 500},
        {Field(24, 0, 420, 0.1, 30), 5, "OFF", 420},
        {Field(25, 0, 66, 1, 60), 5, "3dB", 63},
        {Field(26, 0, 120, 1, 120), 5, "-20dBu", 100},
        {Field(30, 0, 200, 0.1, 10), 5, "OFF", 200},
        {Field(38, 0, 100, 1, 100, "dB"), 5, "30%", 70},
        {Field(32, 0, 12, 1, 0), 5, "2.2Vpp", 0},
        {Field(16, 0, 9000), 7, "1.05", 50},
    };
    for (const ReadBackCase& c : cases) {
        NumEditFields f = c.field;
        f.value = c.start;
        SCOPED_TRACE(testing::Message() << "type " << f.type << " typed " << c.typed);
        ReadBackNumEdit(f, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.value, c.value);
    }
}

// Only the digit after the last kept place is judged: 2.4449 keeps 2.44 because of its 4, while
// 2.445 rounds up to 2.45. A negative half goes toward zero, so −34.5 becomes −34. A negative
// place count gives a whole number, so 1.26 becomes 1.0.
TEST(NumEditTypes, RoundDecimalsJudgesOneDigitAndCutsNegatives) {
    EXPECT_DOUBLE_EQ(RoundDecimals(2.4449, 2), 2.44);
    EXPECT_DOUBLE_EQ(RoundDecimals(2.445, 2), 2.45);
    EXPECT_DOUBLE_EQ(RoundDecimals(69.2, 0), 69.0);
    EXPECT_DOUBLE_EQ(RoundDecimals(34.5, 0), 35.0);
    EXPECT_DOUBLE_EQ(RoundDecimals(-34.5, 0), -34.0);
    EXPECT_DOUBLE_EQ(RoundDecimals(1.26, -3), 1.0);
}

} // namespace
