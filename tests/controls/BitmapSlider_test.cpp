/*
 * Checks CBitmapSlider, a slider drawn from a channel bitmap and a thumb bitmap registered under
 * numeric ids, together with CMemDC. The slider sizes itself to its channel and maps positions to
 * pixels along the track left by its margins and half the thumb at each end. It posts moving,
 * moved and mouse-move messages to its parent panel, and its inactive and active bitmaps switch
 * with the focus. The fixture builds one horizontal slider and moves the focus to a line edit, so
 * each test starts unfocused with an empty message list; a derived fixture adds a vertical fader
 * in mode 10.
 */
#include "BitmapSlider.h"
#include "ControlFaces.h"
#include "ControlFixture.h"
#include "MemDC.h"
#include "NumEdit.h"
#include "ResourceRegistry.h"
#include "ValueTables.h"

#include <QLineEdit>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

// Bitmaps of the slider tests, registered once: a channel (dark with a light groove), an active
// channel (blue), a thumb (grey), an active thumb (green); each pair of the same size.
enum TestBitmap : unsigned {
    // Ids count up from 9101. The channel of each direction and its active form share a size, as
    // do the two thumbs, so switching between them leaves the slider's size and track unchanged.
    kHChannel = 9101,
    kHChannelActive,
    kVChannel,
    kVChannelActive,
    kThumb,
    kThumbActive,
    // 13 by 13 like kThumb, with its top-left and bottom-right pixels magenta.
    kThumbKeyed, // magenta corners as its transparent colour
    // 40 by 40, wider than the 30-pixel slider it is given to in the degenerate test.
    kBigThumb,
};
// The thumb colours are plain, so one pixel at the thumb's centre tells which thumb was drawn.
const QColor kThumbColour(180, 180, 190), kActiveThumbColour(60, 200, 90);
const QColor kActiveChannelColour(70, 120, 200);

// Writes each bitmap as a PNG into a temporary directory and registers its path. The directory and
// the flag are static, so the files outlive every test and a call from a second fixture or test
// registers nothing twice.
void RegisterTestBitmaps() {
    static QTemporaryDir dir;
    static bool done = false;
    if (done) return;
    done = true;
    // groove paints the three middle rows of a wide bitmap, or the three middle columns of a tall
    // one, in grey: for a height of 24, |y - 12| < 2 holds for rows 11 to 13.
    auto make = [](unsigned id, QSize size, QColor fill, bool groove) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(fill);
        if (groove)
            for (int x = 0; x < size.width(); ++x)
                for (int y = 0; y < size.height(); ++y)
                    if (std::abs(size.width() > size.height() ? y - size.height() / 2
                                                              : x - size.width() / 2) < 2)
                        image.setPixel(x, y, qRgb(150, 156, 170));
        const QString path = dir.filePath(QString::number(id) + ".png");
        image.save(path);
        ResourceRegistry::Instance().Register(id, u"bitmap", path);
    };
    make(kHChannel, {205, 24}, QColor(41, 44, 51), true);
    make(kHChannelActive, {205, 24}, kActiveChannelColour, true);
    make(kVChannel, {30, 138}, QColor(41, 44, 51), true);
    make(kVChannelActive, {30, 138}, kActiveChannelColour, true);
    make(kThumb, {13, 13}, kThumbColour, false);
    make(kThumbActive, {13, 13}, kActiveThumbColour, false);
    make(kBigThumb, {40, 40}, kThumbColour, false);
    // The keyed thumb is built apart because make fills every pixel alike apart from the groove.
    QImage keyed(13, 13, QImage::Format_RGB32);
    keyed.fill(kThumbColour);
    keyed.setPixel(0, 0, qRgb(255, 0, 255));
    keyed.setPixel(12, 12, qRgb(255, 0, 255));
    const QString path = dir.filePath("keyed.png");
    keyed.save(path);
    ResourceRegistry::Instance().Register(kThumbKeyed, u"bitmap", path);
}

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestBitmaps();
        panel.resize(320, 240);
        // The output page's channel gain slider: horizontal, 0..600, margins (1, 6, 1, 5).
        slider = new CBitmapSlider(&panel);
        // The id comes back as the wParam of the moving messages and the lParam of the mouse-move
        // notice.
        slider->SetDlgCtrlID(2826);
        slider->move(10, 10);
        slider->SetVertical(false);
        ASSERT_TRUE(slider->SetBitmapChannel(kHChannel, kHChannelActive));
        ASSERT_TRUE(slider->SetBitmapThumb(kThumb, kThumbActive));
        slider->SetRange(0, 600);
        // With these margins and the 13-wide thumb the track is 190 pixels long and begins at x 7.
        slider->SetMargin(1, 6, 1, 5);
        // Position 300 puts the thumb centre at pixel 102, the point the drag tests press on.
        slider->SetPos(300);
        elsewhere = new QLineEdit(&panel);
        elsewhere->move(10, 200);
        // ShowActive shows the panel; the line edit then takes the focus, so the slider starts
        // without it and its first press has a focus change to report.
        panel.ShowActive();
        elsewhere->setFocus();
        QCoreApplication::processEvents(); // the reports of the first focus
        // Drops the messages of setting up, so counts in the tests start at zero.
        panel.messages.clear();
    }
    // Row 12 is the middle of the 24-pixel channel, inside the thumb at any position.
    QPoint Thumb() const { return QPoint(slider->PosToPixel(slider->GetPos()), 12); }

    ControlPanel panel;
    CBitmapSlider* slider = nullptr;
    QLineEdit* elsewhere = nullptr;
};

TEST_F(SliderTest, SizesItselfToItsChannelAndMapsPositionsToPixels) {
    EXPECT_EQ(slider->size(), QSize(205, 24));
    // Track: 205 - 1 - 1 - 13 = 190 pixels from x = 1 + 6.
    EXPECT_EQ(slider->PosToPixel(0), 7);
    // 600 maps to 7 + 190 = 197 and 300 to 7 + 300 × 190 / 600 = 102; going back, 102 gives 300.
    EXPECT_EQ(slider->PosToPixel(600), 197);
    EXPECT_EQ(slider->PosToPixel(300), 102);
    EXPECT_EQ(slider->PixelToPos(102), 300);
    // The thumb's left edge is the centre 102 less 6, half of its 13-pixel width.
    EXPECT_EQ(slider->ThumbRect(), QRect(96, 6, 13, 13));
}

// A press on the thumb starts a drag. Nothing reaches the panel until posted events are handled,
// and then the focus gained reports 300 first. Thirty moves of 3 pixels, 10 ms apart, carry the
// thumb 90 pixels; the moving reports after the first must number at least two and at most one per
// kDragTimerMs of the drag plus one.
TEST_F(SliderTest, DragReportsAtMostOncePer50MsAndOnceAtRelease) {
    const QPoint start = Thumb();
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    ASSERT_EQ(panel.messages.size(), 0u) << "posted, not sent";
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.Count(CBitmapSlider::kMsgMoving), 1) << "gaining the focus reports first";
    EXPECT_EQ(panel.messages[0].lParam, 300);
    EXPECT_TRUE(slider->IsDragging());

    QElapsedTimer drag;
    drag.start();
    for (int i = 1; i <= 30; ++i) {
        QTest::mouseMove(slider, start + QPoint(i * 3, 0));
        QTest::qWait(10);
    }
    const int moving = panel.Count(CBitmapSlider::kMsgMoving) - 1;
    EXPECT_GE(moving, 2);
    EXPECT_LE(moving, static_cast<int>(drag.elapsed() / CBitmapSlider::kDragTimerMs) + 1);
    EXPECT_EQ(slider->GetPos(), slider->PixelToPos(start.x() + 90));
    for (const auto& m : panel.Of(CBitmapSlider::kMsgMoving))
        EXPECT_EQ(m.wParam, 2826u);

    // The release posts one moved message with the final position, and waiting 120 ms longer shows
    // no second one.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(90, 0));
    ASSERT_TRUE(panel.WaitFor(CBitmapSlider::kMsgMoved, 1));
    EXPECT_EQ(panel.Of(CBitmapSlider::kMsgMoved)[0].lParam, slider->GetPos());
    QTest::qWait(120);
    EXPECT_EQ(panel.Count(CBitmapSlider::kMsgMoved), 1);
}

// Moves far past either end clamp the position to 600 and to 0, and the thumb's pixel stays at
// 197.
TEST_F(SliderTest, DraggedThumbStaysOnTheTrack) {
    QTest::mousePress(slider, Qt::LeftButton, {}, Thumb());
    QTest::mouseMove(slider, QPoint(400, 12));
    EXPECT_EQ(slider->GetPos(), 600);
    EXPECT_EQ(slider->PosToPixel(slider->GetPos()), 197);
    QTest::mouseMove(slider, QPoint(-50, 12));
    EXPECT_EQ(slider->GetPos(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(-50, 12));
}

// x 180 is right of the thumb at 102, so the press steps the position by one to 301 without a
// drag, and later moves change nothing. A click at x 20, left of the thumb, steps it back to 300.
TEST_F(SliderTest, APressOffTheThumbMovesOneStepAndTheReleaseStillReports) {
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(180, 12));
    EXPECT_EQ(slider->GetPos(), 301);
    EXPECT_FALSE(slider->IsDragging());
    QTest::mouseMove(slider, QPoint(190, 12));
    EXPECT_EQ(slider->GetPos(), 301) << "no drag after a press off the thumb";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(190, 12));
    ASSERT_TRUE(panel.WaitFor(CBitmapSlider::kMsgMoved, 1));
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(slider->GetPos(), 300);
}

// A wheel delta of 240 leaves 300, one of 120 moves to 301, and one of -120 moves back even while
// disabled; the test waits for three moved messages, one per wheel event. From 0 the keys give
// PageUp 0, PageDown 13, End 600, Right 600 and Home 0, five reports including those that changed
// nothing, and the A key adds none.
TEST_F(SliderTest, WheelAndKeysReportEvenWithoutAChange) {
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 12), slider->mapToGlobal(QPointF(50, 12)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider, &event);
    };
    wheel(240);
    EXPECT_EQ(slider->GetPos(), 300);
    wheel(120);
    EXPECT_EQ(slider->GetPos(), 301) << "a horizontal slider moves up with the wheel";
    slider->Enable(false);
    wheel(-120);
    EXPECT_EQ(slider->GetPos(), 300) << "the wheel also moves a disabled slider";
    ASSERT_TRUE(panel.WaitFor(CBitmapSlider::kMsgMoved, 3));

    slider->Enable(true);
    slider->SetPos(0);
    slider->setFocus();
    panel.messages.clear();
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_PageDown);
    QTest::keyClick(slider, Qt::Key_End);
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Home);
    QTest::keyClick(slider, Qt::Key_A);
    ASSERT_TRUE(panel.WaitFor(CBitmapSlider::kMsgMoved, 5));
    QCoreApplication::processEvents();
    const auto moved = panel.Of(CBitmapSlider::kMsgMoved);
    ASSERT_EQ(moved.size(), 5u) << "other keys report nothing";
    const std::vector<LPARAM> positions{0, 13, 600, 600, 0};
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(moved[i].lParam, positions[i]) << i;
}

// A disabled slider takes neither the click at x 180 nor End: the position stays 300 and no moved
// message is posted, unlike the wheel above.
TEST_F(SliderTest, DisabledSliderIgnoresPressesAndKeys) {
    slider->Enable(false);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(180, 12));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->GetPos(), 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.Count(CBitmapSlider::kMsgMoved), 0);
}

// Three moves, the second repeating the first point, give two notices; wParam 0 holds the key
// flags of a move with nothing held, and lParam holds the id 2826.
TEST_F(SliderTest, MoveNotificationCarriesTheKeyFlagsAndTheId) {
    slider->EnableMoveNotify(true);
    QTest::mouseMove(slider, QPoint(30, 12));
    QTest::mouseMove(slider, QPoint(30, 12));
    QTest::mouseMove(slider, QPoint(31, 12));
    const auto notes = panel.Of(CBitmapSlider::kMsgMouseMove);
    ASSERT_EQ(notes.size(), 2u) << "only a point that differs is told";
    EXPECT_EQ(notes[0].wParam, 0u);
    EXPECT_EQ(notes[0].lParam, 2826);
}

// Slider and CNumEdit are tied both ways: the slider's focus highlights the field, the field's
// focus gives the slider its focus look, and focus elsewhere clears both.
TEST_F(SliderTest, BuddyFieldAndFocusLookFollowEachOther) {
    auto* field = new CNumEdit(&panel);
    field->setGeometry(220, 10, 60, 20);
    field->show();
    slider->SetBuddyEdit(field);
    field->SetBuddySlider(slider);
    slider->setFocus();
    EXPECT_TRUE(field->GetHighlight());
    EXPECT_TRUE(slider->GetFocusLook());
    elsewhere->setFocus();
    EXPECT_FALSE(field->GetHighlight());
    EXPECT_FALSE(slider->GetFocusLook());
    field->setFocus();
    EXPECT_TRUE(slider->GetFocusLook());
}

// Row 2 lies above the groove rows 11 to 13, so it shows the channel's fill: active blue at x 20,
// left of the thumb, and the plain channel at x 180, right of it. The grab is also saved as
// slider_focused.png in the working directory.
TEST_F(SliderTest, ActiveThumbAndActiveChannelShowWhileFocused) {
    const QPoint centre = slider->ThumbRect().center();
    const QImage plain = slider->grab().toImage();
    EXPECT_EQ(QColor(plain.pixel(centre)), kThumbColour);
    slider->setFocus();
    const QImage focused = slider->grab().toImage();
    focused.save("slider_focused.png");
    EXPECT_EQ(QColor(focused.pixel(centre)), kActiveThumbColour);
    EXPECT_EQ(QColor(focused.pixel(20, 2)), kActiveChannelColour) << "filled up to the thumb";
    EXPECT_EQ(QColor(focused.pixel(180, 2)), QColor(41, 44, 51));
    elsewhere->setFocus();
    EXPECT_EQ(QColor(slider->grab().toImage().pixel(centre)), kThumbColour);
}

// Passing the current thumb id again with a zero active id keeps the active thumb. Clearing with 0
// and setting kThumb again leaves no active thumb, and an unregistered id returns false and keeps
// what was there.
TEST_F(SliderTest, SameThumbIdChangesNothingUntilItIsCleared) {
    EXPECT_TRUE(slider->SetBitmapThumb(kThumb, 0, true));
    slider->setFocus();
    const QPoint centre = slider->ThumbRect().center();
    EXPECT_EQ(QColor(slider->grab().toImage().pixel(centre)), kActiveThumbColour)
        << "the active thumb is still there";
    EXPECT_TRUE(slider->SetBitmapThumb(0));
    EXPECT_TRUE(slider->SetBitmapThumb(kThumb));
    EXPECT_EQ(QColor(slider->grab().toImage().pixel(centre)), kThumbColour);
    EXPECT_FALSE(slider->SetBitmapThumb(9999)) << "a bitmap that does not load";
    EXPECT_EQ(QColor(slider->grab().toImage().pixel(centre)), kThumbColour);
}

// The magenta corners are not drawn, so the top-left corner shows the filled channel to the left
// of the thumb, the bottom-right corner shows the unfilled channel, and the centre is still the
// thumb.
TEST_F(SliderTest, TransparentThumbLetsTheChannelThroughItsKeyColour) {
    ASSERT_TRUE(slider->SetBitmapThumb(kThumbKeyed, 0, true));
    const QRect thumb = slider->ThumbRect();
    const QImage image = slider->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(thumb.topLeft())), kActiveChannelColour) << "left of the split";
    EXPECT_EQ(QColor(image.pixel(thumb.bottomRight())), QColor(41, 44, 51));
    EXPECT_EQ(QColor(image.pixel(thumb.center())), kThumbColour);
}

// Adds a second slider on the same panel; the horizontal one stays in place, unfocused.
class VerticalSliderTest : public SliderTest {
protected:
    void SetUp() override {
        SliderTest::SetUp();
        // An EQ gain fader: vertical, 0..240, mode 10, margins (9, 4, 1, 3).
        fader = new CBitmapSlider(&panel);
        fader->SetDlgCtrlID(5100);
        fader->move(250, 10);
        ASSERT_TRUE(fader->SetBitmapChannel(kVChannel, kVChannelActive));
        ASSERT_TRUE(fader->SetBitmapThumb(kThumb, kThumbActive));
        fader->SetRange(0, 240);
        fader->SetMargin(9, 4, 1, 3);
        // Mode 10 turns values into positions counted down from 320: SetPosByMode(200) gives 320 −
        // 200 = 120.
        fader->SetMode(10);
        fader->show();
    }
    CBitmapSlider* fader = nullptr;
};

// 320 is position 0, with the thumb's top at the margin of 4, and 80 is position 240; each value
// reads back unchanged.
TEST_F(VerticalSliderTest, Mode10PutsPlus12DbAtTheTop) {
    fader->SetPosByMode(320);
    EXPECT_EQ(fader->GetPos(), 0);
    EXPECT_EQ(fader->ThumbRect().top(), 4);
    EXPECT_EQ(fader->GetPosByMode(), 320);
    fader->SetPosByMode(80);
    EXPECT_EQ(fader->GetPos(), 240);
    EXPECT_EQ(fader->GetPosByMode(), 80);
    fader->SetPosByMode(200);
    EXPECT_EQ(fader->GetPos(), 120);
}

// 330 stores position 320 − 330 = −10 and reads back as 330, while the thumb is drawn at the top
// end as at position 0.
TEST_F(VerticalSliderTest, StoredPositionOutsideTheRangeIsDrawnInside) {
    fader->SetPosByMode(330);
    EXPECT_EQ(fader->GetPos(), -10) << "stored unclamped";
    EXPECT_EQ(fader->GetPosByMode(), 330);
    const QRect thumb = fader->ThumbRect();
    EXPECT_TRUE(fader->rect().contains(thumb)) << "drawn at the top end";
    EXPECT_EQ(thumb.top(), 4);
    const QImage image = fader->grab().toImage();
    image.save("slider_vertical.png");
    EXPECT_EQ(QColor(image.pixel(thumb.center())), kThumbColour);
}

// Unlike the horizontal slider, a wheel delta of 120 lowers the position by one, from 100 to 99.
TEST_F(VerticalSliderTest, WheelMovesAVerticalSliderDown) {
    fader->SetPos(100);
    QWheelEvent event(QPointF(15, 50), fader->mapToGlobal(QPointF(15, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(fader, &event);
    EXPECT_EQ(fader->GetPos(), 99);
}

// kFaceThumbDisabled is not among the bitmaps registered above; the test only checks that its
// centre is neither the normal thumb nor the channel colour.
TEST_F(VerticalSliderTest, DisabledThumbShowsWhileDisabled) {
    fader->SetBitmapThumbDisabled(kFaceThumbDisabled);
    fader->Enable(false);
    const QImage image = fader->grab().toImage();
    image.save("slider_disabled.png");
    const QColor centre(image.pixel(fader->ThumbRect().center()));
    EXPECT_NE(centre, kThumbColour);
    EXPECT_NE(centre, QColor(41, 44, 51));
}

// noRange spans 0 to 0, and noTrack has a 40-pixel thumb in a 30-pixel slider. In both, a press, a
// drag and a release leave the position as it was, PixelToPos returns that position, and each is
// painted once.
TEST(SliderDegenerate, NoTrackOrNoRangeNeverMovesThePosition) {
    RegisterTestBitmaps();
    ControlPanel panel;
    CBitmapSlider noRange(&panel);
    noRange.SetVertical(false);
    ASSERT_TRUE(noRange.SetBitmapChannel(kHChannel));
    ASSERT_TRUE(noRange.SetBitmapThumb(kThumb));
    noRange.SetRange(0, 0);
    CBitmapSlider noTrack(&panel);
    noTrack.move(0, 40);
    noTrack.SetVertical(false);
    noTrack.resize(30, 40);
    ASSERT_TRUE(noTrack.SetBitmapThumb(kBigThumb)); // wider than the slider: no track left
    noTrack.SetRange(0, 100);
    noTrack.SetPos(50);
    panel.ShowActive();
    for (CBitmapSlider* s : {&noRange, &noTrack}) {
        const int before = s->GetPos();
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(25, 10));
        QTest::mouseMove(s, QPoint(5, 10));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_EQ(s->GetPos(), before);
        EXPECT_EQ(s->PixelToPos(3), before);
        (void)s->grab();
    }
}

// A position of −2000000000 is stored as given; the thumb is still drawn within the slider, and
// one click brings the position into the range, at 100.
TEST(SliderDegenerate, AStoredPositionFarOutsideTheRangeIsStillDrawnAndPressed) {
    RegisterTestBitmaps();
    ControlPanel panel;
    CBitmapSlider slider(&panel);
    slider.SetVertical(false);
    ASSERT_TRUE(slider.SetBitmapChannel(kHChannel));
    ASSERT_TRUE(slider.SetBitmapThumb(kThumb));
    slider.SetRange(0, 100);
    slider.SetInvertedPos(-2000000000); // stored unclamped, as the Part says
    panel.ShowActive();
    EXPECT_TRUE(slider.rect().contains(slider.ThumbRect()));
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_EQ(slider.GetPos(), 100) << "one step toward the press, into the range";
}

// In mode 1, 1000 maps to position 240 − 136 = 104 and reads back as 1000, and in mode 10 a
// position of 500 is clamped to 240. In mode 2, position 100 of a 0..100 range reads table entry
// 192, and an inverted position of −500 reads 19.
TEST(SliderFrequency, FrequencyModesMapThroughTheDisplayTable) {
    CBitmapSlider slider;
    slider.SetRange(0, 240);
    slider.SetMode(1);
    slider.SetPosFromFrequency(1000);
    EXPECT_EQ(slider.GetPos(), 240 - 136);
    EXPECT_EQ(slider.GetFrequency(), 1000);
    slider.SetMode(10);
    slider.SetPos(500);
    slider.SetPosFromFrequency(20); // other modes only clamp
    EXPECT_EQ(slider.GetPos(), 240);
    slider.SetMode(2);
    slider.SetRange(0, 100);
    slider.SetPos(100);
    EXPECT_EQ(slider.GetFrequency(), static_cast<int>(g_dDisplayFreqs[192]));
    slider.SetInvertedPos(-500); // far outside the table: the nearest end is read
    EXPECT_EQ(slider.GetFrequency(), 19);
}

// CMemDC collects drawing away from the target and copies its area back when it goes out of scope.
// It starts as a copy of the target, draws in the target's coordinates, and leaves pixels outside
// the area alone.
TEST(MemDC, DrawsOffScreenAndCopiesBackInOneBlock) {
    QImage target(40, 30, QImage::Format_ARGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    const QRect area(10, 10, 20, 10);
    {
        CMemDC memory(&painter, &area, true);
        ASSERT_TRUE(memory.IsMemDC());
        memory->fillRect(QRect(10, 10, 5, 5), Qt::red); // the target's coordinates
        EXPECT_EQ(QColor(target.pixel(11, 11)), QColor(Qt::white)) << "nothing reaches it yet";
    }
    painter.end();
    EXPECT_EQ(QColor(target.pixel(11, 11)), QColor(Qt::red));
    EXPECT_EQ(QColor(target.pixel(20, 15)), QColor(Qt::white)) << "started as a copy";
    EXPECT_EQ(QColor(target.pixel(5, 5)), QColor(Qt::white));
}

} // namespace
