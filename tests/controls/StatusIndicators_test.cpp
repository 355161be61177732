/*
 * Tests three status controls through grabs taken with GrabControl and pixel counts. CShow_Link
 * blinks its caption between white and red on a timer and steps back to white when stopped, and
 * its window style picks its kind. CMuteStatic maps its on/off state to a text and colours. CSLamp
 * turns a level into a set of lit segments and repaints only when that set changes.
 */
#include "ControlGrab.h"
#include "MuteStatic.h"
#include "SLamp.h"
#include "Show_Link.h"
#include "WidgetApplication.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

struct ShowLinkFixture : ::testing::Test {
    ShowLinkFixture() {
        link.resize(160, 24);
        link.SetCaption(QStringLiteral("Disconnected"));
    }
    QImage Grab() { return GrabControl(link, "show_link"); }
    CShow_Link link;
};

// The caption starts white, turns red after at least 900 ms, then returns to white. Stopping the
// timer leaves it white.
TEST_F(ShowLinkFixture, BlinksAboutEverySecondAndStopsSteady) {
    const QColor white(250, 250, 250), red(255, 0, 0);
    link.StartBlink();
    EXPECT_TRUE(link.IsTimerRunning(CShow_Link::kBlinkTimer));
    EXPECT_EQ(link.CaptionColor(), white);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.CaptionColor() == red; }, 3000));
    EXPECT_GE(clock.elapsed(), 900);
    // The caption lies within the left 141 pixels of the 160-wide control.
    EXPECT_GT(CountNear(Grab(), QRect(0, 0, 141, 24), red), 5);
    // The first change may be seen late on a loaded machine, which shortens the second span as
    // measured here; it still cannot come at once.
    clock.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.CaptionColor() == white; }, 3000));
    EXPECT_GE(clock.elapsed(), 500);

    link.StopBlink();
    EXPECT_FALSE(link.IsTimerRunning(CShow_Link::kBlinkTimer));
    QTest::qWait(1200);
    EXPECT_EQ(link.CaptionColor(), white);
    const QImage image = Grab();
    EXPECT_EQ(CountNear(image, image.rect(), red), 0);
    EXPECT_GT(CountNear(image, QRect(0, 0, 141, 24), white), 5);
    // (76,76,76) is the background colour, as the pixel at (1,1) shows.
    EXPECT_EQ(PixelAt(image, 1, 1), QColor(76, 76, 76));
    // Nothing is drawn in the 19 pixels at the right.
    EXPECT_EQ(CountColour(image, QRect(141, 0, 19, 24), QColor(76, 76, 76)), 19 * 24);
}

TEST_F(ShowLinkFixture, ChineseCaptionIsDrawnSteady) {
    link.SetCaption(QStringLiteral("设备未连接"));
    const QImage image = GrabControl(link, "show_link_zh");
    EXPECT_GT(CountNear(image, QRect(0, 0, 141, 24), QColor(250, 250, 250)), 10);
}

TEST_F(ShowLinkFixture, TheStyleChoosesTheKind) {
    struct Case {
        DWORD style;
        CShow_Link::Kind kind;
    };
    for (const Case& c :
         {Case{BS_PUSHBUTTON, CShow_Link::Kind::Push}, Case{BS_OWNERDRAW, CShow_Link::Kind::Push},
          Case{BS_AUTOCHECKBOX, CShow_Link::Kind::Check},
          Case{BS_AUTORADIOBUTTON, CShow_Link::Kind::Radio}}) {
        // BS_OWNERDRAW maps to the same kind as BS_PUSHBUTTON.
        SetWindowStyle(&link, c.style);
        EXPECT_EQ(link.GetKind(), c.kind) << c.style;
    }
    // A radio kind draws nothing: the parent's colour stays.
    QWidget parent;
    parent.resize(200, 40);
    parent.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(10, 200, 10));
    parent.setPalette(palette);
    auto* radio = new CShow_Link(&parent);
    radio->resize(160, 24);
    radio->SetCaption(QStringLiteral("Disconnected"));
    SetWindowStyle(radio, BS_AUTORADIOBUTTON);
    const QImage image = GrabControl(parent, "show_link_radio");
    // Every pixel of the radio kind's 160 by 24 area keeps the parent's green.
    EXPECT_EQ(CountColour(image, QRect(0, 0, 160, 24), QColor(10, 200, 10)), 160 * 24);
}

TEST(MuteStatic, StateGivesTextAndColours) {
    CMuteStatic mute;
    mute.resize(60, 24);
    // A new control starts in the on state, with a dark grey background and white text.
    EXPECT_TRUE(mute.GetState());
    QImage image = GrabControl(mute, "mute_on");
    EXPECT_EQ(PixelAt(image, 1, 1), QColor(100, 105, 109));
    EXPECT_GT(CountNear(image, image.rect(), QColor(255, 255, 255)), 5);
    mute.SetState(false);
    // Off gives the text OFF, a light grey background and red text.
    EXPECT_EQ(mute.StateText(), "OFF");
    image = GrabControl(mute, "mute_off");
    EXPECT_EQ(PixelAt(image, 1, 1), QColor(200, 201, 205));
    EXPECT_GT(CountNear(image, image.rect(), QColor(255, 0, 0)), 5);
    mute.SetTexts(QStringLiteral("开"), QStringLiteral("关"));
    EXPECT_EQ(mute.StateText(), QStringLiteral("关"));
    // SetDefaultTexts(true) restores OFF after the custom texts.
    mute.SetDefaultTexts(true);
    EXPECT_EQ(mute.StateText(), "OFF");
    EXPECT_EQ(mute.cursor().shape(), Qt::BitmapCursor);
}

struct LampFixture : ::testing::Test {
    LampFixture() {
        lamp.resize(131, 12);
        lamp.show();
        lamp.InitLayout();
        // Runs the pending paints so the tests start from a drawn lamp.
        QCoreApplication::processEvents();
    }
    std::vector<int> LitSegments() const {
        std::vector<int> lit;
        for (int i = 0; i < CSLamp::kSegments; ++i)
            if (lamp.IsSegmentOn(i)) lit.push_back(i);
        return lit;
    }
    CSLamp lamp;
};

TEST_F(LampFixture, LevelLightsItsSegmentsAndAnUnchangedLevelDrawsNothing) {
    lamp.SetLevel(0x65);
    EXPECT_EQ(LitSegments(), (std::vector<int>{0, 1, 2, 3, 4, 9, 10}));
    int paints = 0;
    struct Counter : QObject {
        int* n;
        // Counts the Paint events the lamp receives without consuming them.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*n;
            return false;
        }
    } counter;
    counter.n = &paints;
    lamp.installEventFilter(&counter);
    lamp.SetLevel(0x65);
    // Setting the same level again causes no paint.
    EXPECT_EQ(paints, 0);
    lamp.SetLevel(0x0C);
    EXPECT_EQ(LitSegments(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The count is read without running the event loop, so the change paints once within SetLevel
    // itself.
    EXPECT_EQ(paints, 1);
    lamp.removeEventFilter(&counter);

    const QImage image = GrabControl(lamp, "slamp");
    // Each segment's centre must show the colour SegmentColor gives for its lit state. The lamp's
    // own background at (0,0) is (127,127,127).
    EXPECT_EQ(PixelAt(image, 0, 0), QColor(127, 127, 127));
    for (int i = 0; i < CSLamp::kSegments; ++i)
        EXPECT_EQ(
            PixelAt(image, lamp.SegmentRect(i).center().x(), lamp.SegmentRect(i).center().y()),
            CSLamp::SegmentColor(i, lamp.IsSegmentOn(i)))
            << i;
    EXPECT_EQ(lamp.SegmentRect(1).left(), 11);
    EXPECT_EQ(lamp.SegmentRect(0).top(), 1);
}

TEST_F(LampFixture, TopSegmentsHaveTheirOwnColoursAndResetClearsAll) {
    lamp.SetLevel(0x79);
    EXPECT_EQ(LitSegments(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The top three segments each have their own lit colour, while the lower ones share green.
    EXPECT_EQ(CSLamp::SegmentColor(9, true), QColor(255, 204, 74));
    EXPECT_EQ(CSLamp::SegmentColor(10, true), QColor(255, 127, 39));
    EXPECT_EQ(CSLamp::SegmentColor(11, true), QColor(237, 0, 0));
    EXPECT_EQ(CSLamp::SegmentColor(3, true), QColor(0, 200, 51));
    lamp.Reset();
    EXPECT_TRUE(LitSegments().empty());
    const QImage image = GrabControl(lamp, "slamp_reset");
    // After Reset, segment 11 shows (102,102,102) at row 5.
    EXPECT_EQ(PixelAt(image, lamp.SegmentRect(11).center().x(), 5), QColor(102, 102, 102));
}

} // namespace
