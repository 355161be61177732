/*
 * Tests CGradientProgressCtrl on a 255 × 20 bar. The fill changes colour by one step per pixel
 * from red towards blue and stops at the extent that FillExtent gives. Past the extent the bar
 * shows COLOR_BTNFACE or the colour set with SetBkColour. Further tests cover position clamping,
 * PercentText, ranges beyond 16 bits, an empty range, the printed percentage and the vertical
 * style.
 */
#include "ControlGrab.h"
#include "GradientProgressCtrl.h"
#include "SysColors.h"
#include "WidgetApplication.h"

namespace {

constexpr int kWidth = 255;
constexpr int kHeight = 20;

struct ProgressFixture : ::testing::Test {
    ProgressFixture() { bar.resize(kWidth, kHeight); }
    QImage Grab(const char* name) { return GrabControl(bar, name); }
    CGradientProgressCtrl bar;
};

// At 1 of 0..100 over 255 pixels the extent is 255 × 1 / 100 = 2.55 → 2. Columns 0, 1 and 2 are
// filled, so the band at the extent is drawn too, and the background starts at x = 3.
TEST_F(ProgressFixture, PositionOneShowsThreeBandsThenTheBackground) {
    bar.SetRange(0, 100);
    bar.SetPos(1);
    const QImage image = Grab("progress_pos1");
    EXPECT_EQ(PixelAt(image, 0, 10), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 1, 10), QColor(254, 0, 1));
    EXPECT_EQ(PixelAt(image, 2, 10), QColor(253, 0, 2));
    const QColor face = GetSysColor(COLOR_BTNFACE);
    for (int x : {3, 4, 100, kWidth - 1})
        EXPECT_EQ(PixelAt(image, x, 10), face) << x;
}

// With the full bar, the last column has moved 254 steps from red, (1, 0, 254), over the whole
// height.
TEST_F(ProgressFixture, FullBarEndsInTheLastBandAndHalfBarHalfWay) {
    bar.SetRange(0, 100);
    bar.SetPos(100);
    QImage image = Grab("progress_full");
    EXPECT_EQ(PixelAt(image, kWidth - 1, 0), QColor(1, 0, 254));
    EXPECT_EQ(PixelAt(image, kWidth - 1, kHeight - 1), QColor(1, 0, 254));

    bar.SetPos(50);
    image = Grab("progress_half");
    // The extent is 127: bands up to x = 127 are drawn, then the background.
    EXPECT_EQ(PixelAt(image, 127, 5), QColor(128, 0, 127));
    EXPECT_EQ(PixelAt(image, 128, 5), GetSysColor(COLOR_BTNFACE));
}

// The position is never set, so it stays at the lower bound and all 255 × 20 pixels are
// background.
TEST_F(ProgressFixture, PositionAtTheLowerBoundPaintsOnlyTheBackground) {
    bar.SetBkColour(QColor(128, 128, 128));
    bar.SetRange(0, 100);
    const QImage image = Grab("progress_empty");
    EXPECT_EQ(CountColour(image, image.rect(), QColor(128, 128, 128)), kWidth * kHeight);
}

TEST_F(ProgressFixture, PositionIsClampedToTheRange) {
    bar.SetRange(0, 100);
    bar.SetPos(150);
    EXPECT_EQ(bar.GetPos(), 100);
    bar.SetPos(-20);
    EXPECT_EQ(bar.GetPos(), 0);
    // Two steps of 70 would reach 140, but the position stops at 100. Narrowing the range to
    // 10..20 pulls the position up to 10.
    bar.SetStep(70);
    bar.StepIt();
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 100);
    bar.SetRange(10, 20);
    EXPECT_EQ(bar.GetPos(), 10);
    EXPECT_EQ(bar.GetUpper(), 20);
}

// The top of the range prints a whole number; anything below it prints two decimals, measured from
// the lower bound (200 in 100..300 is 50.00 %).
TEST(GradientProgress, PercentTextIsWholeAtTheTopAndTwoDecimalsBelow) {
    EXPECT_EQ(CGradientProgressCtrl::PercentText(0, 100, 100), "100 %");
    EXPECT_EQ(CGradientProgressCtrl::PercentText(0, 100, 50), "50.00 %");
    EXPECT_EQ(CGradientProgressCtrl::PercentText(0, 100, 3), "3.00 %");
    EXPECT_EQ(CGradientProgressCtrl::PercentText(100, 300, 200), "50.00 %");
}

// The fill measures from the lower bound, over ranges beyond 16 bits, and never divides by an
// empty span.
TEST(GradientProgress, FillExtentIsTheShareOfTheSpan) {
    struct Case {
        int lower, upper, pos, length, extent;
    };
    // The extent is (pos − lower) × length / (upper − lower) truncated: 50 × 200 / 100 = 100 and 1
    // 999 999 × 255 / 2 000 000 = 254.99 → 254. An empty span gives 0.
    for (const Case& c :
         {Case{0, 100, 1, 255, 2}, Case{0, 100, 100, 255, 255}, Case{100, 200, 150, 200, 100},
          Case{0, 3'000'000, 1'500'000, 200, 100}, Case{0, 2'000'000, 1'999'999, 255, 254},
          Case{5, 5, 5, 255, 0}, Case{0, 0, 0, 255, 0}})
        EXPECT_EQ(CGradientProgressCtrl::FillExtent(c.lower, c.upper, c.pos, c.length), c.extent)
            << c.lower << ".." << c.upper << " at " << c.pos;
}

TEST_F(ProgressFixture, LargeRangeAndEmptyRangePaintSafely) {
    // 800 000 of 1 600 000 fills about half the 255 pixels, so x = 200 is already background.
    bar.SetRange(0, 1'600'000); // a firmware file of 1.6 MB
    bar.SetPos(800'000);
    QImage image = Grab("progress_large");
    EXPECT_EQ(PixelAt(image, 0, 5), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 200, 5), GetSysColor(COLOR_BTNFACE));

    // In the empty range 7..7 the position is clamped to 7, and nothing but background is drawn.
    bar.SetRange(7, 7);
    bar.SetPos(9);
    EXPECT_EQ(bar.GetPos(), 7);
    image = Grab("progress_empty_range");
    EXPECT_EQ(PixelAt(image, 0, 5), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ProgressFixture, PercentageIsPrintedOverTheBar) {
    bar.resize(255, 24);
    bar.ShowPercent(true);
    bar.SetRange(0, 100);
    bar.SetPos(50);
    const QImage image = Grab("progress_percent");
    // Black text in the middle, none at the ends.
    EXPECT_GT(CountNear(image, QRect(90, 0, 75, 24), QColor(0, 0, 0)), 10);
    EXPECT_EQ(CountNear(image, QRect(0, 0, 40, 24), QColor(0, 0, 0)), 0);
}

// The PBS_VERTICAL style runs the same colour bands along y from the top, with x fixed.
TEST_F(ProgressFixture, VerticalBarFillsFromTheTop) {
    bar.resize(20, 255);
    SetWindowStyle(&bar, CGradientProgressCtrl::PBS_VERTICAL);
    bar.SetRange(0, 100);
    bar.SetPos(1);
    const QImage image = Grab("progress_vertical");
    EXPECT_EQ(PixelAt(image, 10, 0), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 10, 2), QColor(253, 0, 2));
    EXPECT_EQ(PixelAt(image, 10, 3), GetSysColor(COLOR_BTNFACE));
}

} // namespace
