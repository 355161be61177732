#include "ValueTables.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ValueTables, DisplayFrequenciesAreTheListedTable) {
    const auto& t = g_dDisplayFreqs;
    ASSERT_EQ(t.size(), 241u);
    // The ends, 1 kHz and the entries where the list leaves the 1/24-octave rule.
    EXPECT_EQ(t[0], 19.7);
    EXPECT_EQ(t[11], 27.0);
    EXPECT_EQ(t[56], 99.2);
    EXPECT_EQ(t[76], 179.0);
    EXPECT_EQ(t[136], 1000.0);
    EXPECT_EQ(t[160], 2000.0);
    EXPECT_EQ(t[192], 5000.0);
    EXPECT_EQ(t[240], 20000.0);
    // Checksums of the listed values: a single mistyped entry changes the plain sum, two swapped
    // entries the weighted one.
    double sum = 0, weighted = 0;
    for (int i = 0; i < 241; ++i) {
        sum += t[i];
        weighted += i * t[i];
    }
    EXPECT_NEAR(sum, 707255.5, 1e-6);
    EXPECT_NEAR(weighted, 145761081.6, 1e-4);
    // A shifted entry breaks the order or strays from the rule.
    for (int i = 0; i < 241; ++i) {
        if (i > 0) {
            EXPECT_LT(t[i - 1], t[i]) << i;
        }
        const double rule = 1000.0 * std::pow(2.0, (i - 136) / 24.0);
        EXPECT_NEAR(t[i] / rule, 1.0, 0.015) << i;
    }
}

TEST(ValueTables, QTableFollowsTheBandwidthRule) {
    EXPECT_EQ(g_dBwToQ[0], 28.852);
    EXPECT_EQ(g_dBwToQ[60], 2.201);
    EXPECT_EQ(g_dBwToQ[95], 1.414);
    EXPECT_EQ(g_dBwToQ[295], 0.404);
    for (int i = 0; i < 296; ++i) {
        const long double p = std::pow(2.0L, 0.05L + 0.01L * i);
        const long double q = std::sqrt(p) / (p - 1);
        EXPECT_EQ(g_dBwToQ[i], double(std::floor(q * 1000 + 0.5L) / 1000)) << i;
        if (i > 0) {
            EXPECT_LT(g_dBwToQ[i], g_dBwToQ[i - 1]) << i;
        }
    }
    EXPECT_EQ(QFromBwIndex(-3), 28.852);
    EXPECT_EQ(QFromBwIndex(400), 0.404);
}

TEST(ValueTables, CentreFrequencies) {
    EXPECT_EQ(g_nIsoBandFreqs[0], 20);
    EXPECT_EQ(g_nIsoBandFreqs[2], 32);
    EXPECT_EQ(g_nIsoBandFreqs[17], 1000);
    EXPECT_EQ(g_nIsoBandFreqs[30], 20000);
    for (int i = 1; i < 31; ++i) // third-octave steps
        EXPECT_NEAR(std::log2(double(g_nIsoBandFreqs[i]) / g_nIsoBandFreqs[i - 1]), 1.0 / 3, 0.03);
}

TEST(ValueTables, FreqToCurveIndexPicksTheNearestPoint) {
    const struct {
        double freq;
        int index;
    } cases[] = {{1000, 136},  {1015, 137},  {1014, 136},
                 {10, 0},      {19.7, 0},    {20, 1} /* a tie: upper */,
                 {20.1, 1},    {25000, 240}, {20000, 240},
                 {19800, 240}, {19700, 239}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FreqToCurveIndex(c.freq), c.index) << c.freq;
}

TEST(ValueTables, QToBwIndex) {
    const struct {
        double q;
        int index;
    } cases[] = {{30, 0},      {28.852, 0},  {28.851, 1},  {2.201, 60}, {1.414, 95},
                 {0.406, 294}, {0.405, 295}, {0.404, 295}, {0.3, 295}};
    for (const auto& c : cases)
        EXPECT_EQ(QToBwIndex(c.q), c.index) << c.q;
}

TEST(ValueTables, GraphConversions) {
    // 600 x 240 graph: 200 pixels per decade, 10 pixels per dB.
    EXPECT_EQ(FreqToGraphX(20, 600), 0);
    EXPECT_EQ(FreqToGraphX(1000, 600), 339);
    EXPECT_EQ(FreqToGraphX(20000, 600), 600);
    EXPECT_EQ(FreqToGraphX(1000, 601), 339); // pixels per decade in integer division
    EXPECT_NEAR(FreqToGraphXF(1000, 600), 339.794, 0.001);
    // The display frequencies from their table, exactly as from the frequencies themselves.
    for (int width : {0, 2, 600, 601, 950, 4000})
        for (int i = 0; i < kCurvePoints; ++i) {
            const double f = g_dDisplayFreqs[size_t(i)];
            ASSERT_EQ(DisplayFreqToGraphX(i, width), FreqToGraphX(f, width)) << i << " " << width;
            ASSERT_EQ(DisplayFreqToGraphXF(i, width), FreqToGraphXF(f, width)) << i << " " << width;
        }

    const struct {
        int x, width, freq;
    } fromX[] = {{0, 600, 20},      {200, 600, 200}, {400, 600, 2000},
                 {600, 600, 20000}, {-40, 600, 20},  {700, 600, 20000},
                 {339, 600, 990},   {200, 602, 200}, {10, 0, 20}};
    for (const auto& c : fromX)
        EXPECT_EQ(FreqFromX(c.x, c.width), c.freq) << c.x << " " << c.width;

    const struct {
        double dB;
        int height, y;
    } toY[] = {{0, 240, 120}, {12, 240, 0}, {-12, 240, 240}, {-7, 240, 190},
               {0, 250, 125}, {6, 250, 63}, {20, 240, -79} /* truncated toward zero */};
    for (const auto& c : toY)
        EXPECT_EQ(DbToY(c.dB, c.height), c.y) << c.dB << " " << c.height;
    EXPECT_DOUBLE_EQ(DbToYF(0, 250), 125.0);
    EXPECT_DOUBLE_EQ(DbToYF(6, 250), 62.5);

    const struct {
        int y, height;
        double gain;
    } toGain[] = {{120, 240, 0},   {115, 240, 1}, {125, 240, -1}, {130, 240, -1}, {0, 240, 12},
                  {240, 240, -12}, {114, 240, 1}, {126, 240, -1}, {5, 0, 0}};
    for (const auto& c : toGain)
        EXPECT_EQ(YToGain(c.y, c.height), c.gain) << c.y;
}

TEST(ValueTables, ConversionsStayDefinedForWildInput) {
    // A 0 Hz crossover from a fresh image or a NaN from a damaged file must give a defined pixel.
    EXPECT_EQ(FreqToGraphX(0, 600), -kPixelLimit);
    EXPECT_EQ(FreqToGraphX(-20, 600), 0); // NaN
    EXPECT_EQ(DbToY(1e300, 240), -kPixelLimit);
    EXPECT_EQ(DbToY(std::nan(""), 240), 0);
    EXPECT_EQ(TruncToInt(-2.7), -2);
    EXPECT_EQ(TruncToInt(1e12), kPixelLimit);
}
