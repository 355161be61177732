/*
 * Checks CBitButton, a button drawn from registered face bitmaps chosen by its check, hover,
 * pressed and enabled state, which takes the size of the face it shows and reports clicks to its
 * parent. Each face is a plain colour, so probing one pixel tells which face is up. The
 * WindowRecorder parent keeps every message the button sends or posts, and tests clear its list
 * between steps. Ids 2830, 2819, 2821 and 2824 post messages of their own, and the single click of
 * 2830 arrives only after a wait, so tests that look for it wait or poll.
 */
#include "BitButton.h"
#include "LinkState.h"
#include "SkinTestKit.h"
#include "SysColors.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

using namespace skin_test;

// Faces of plain colours: unchecked normal, over, down, checked normal, over, down, disabled.
const QColor kN{200, 0, 0}, kO{0, 200, 0}, kD{0, 0, 200}, kCN{200, 200, 0}, kCO{0, 200, 200},
    kCD{200, 0, 200}, kDU{90, 90, 90}, kDC{160, 160, 160};

// Every test starts from the same registered faces and a button with id 1200; skinning is left to
// each test, so some see the button before any face is set.
class BitButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids 61001 to 61008 are the faces the tests name by colour; SkinAll and the tests pass
        // the same ids back to the button.
        const std::pair<unsigned, QColor> faces[] = {{61001, kN},  {61002, kO},  {61003, kD},
                                                     {61004, kCN}, {61005, kCO}, {61006, kCD},
                                                     {61007, kDU}, {61008, kDC}};
        for (const auto& [id, color] : faces)
            PlainFace(id, color);
        // 61009 is 30 by 24, while the others keep PlainFace's default, which the first test shows
        // to be 40 by 20, so a change of face can be seen as a change of size.
        PlainFace(61009, Qt::white, {30, 24}); // a face of another size
        button.SetDlgCtrlID(1200);
    }
    // Status word 34 is global; one test sets it to 1, and without this it would stay set for the
    // tests that follow.
    void TearDown() override { g_nStatus[34].store(0); }

    // Normal, over and down faces for the unchecked and then the checked state, then the disabled
    // faces for unchecked and checked.
    void SkinAll() {
        button.SetBitmaps(61001, 61002, 61003, 61004, 61005, 61006);
        button.SetDisabledBitmaps(61007, 61008);
    }
    // The centre stays on the button whatever face size it has, so presses and moves aimed here
    // hit it.
    QPoint Centre() const { return button.rect().center(); }

    WindowRecorder parent;
    CBitButton button{&parent};
};

// Walks the states in order: moving in gives the over face, a press gives down, dragging off with
// the left button still held drops back to normal, and the release on the button leaves it
// hovered. After SetCheck(1) the mouse is still over it, so the checked over face shows at once
// rather than the checked normal one.
TEST_F(BitButtonTest, EveryFaceStateShowsItsOwnFace) {
    SkinAll();
    EXPECT_EQ(button.size(), QSize(40, 20)) << "the button takes its face's size";
    EXPECT_EQ(Probe(&button), kN);
    Move(&button, Centre());
    EXPECT_EQ(Probe(&button), kO) << "hover";
    Press(&button, Centre());
    EXPECT_EQ(Probe(&button), kD) << "pressed";
    Move(&button, {-5, -5}, Qt::LeftButton);
    EXPECT_EQ(Probe(&button), kN) << "pressed and dragged off shows normal";
    Move(&button, Centre(), Qt::LeftButton);
    EXPECT_EQ(Probe(&button), kD) << "back on the button";
    Release(&button, Centre());
    EXPECT_EQ(Probe(&button), kO);
    EXPECT_EQ(button.GetCheck(), 0) << "a click never toggles the check";
    // One WM_COMMAND, carrying id 1200 and BN_CLICKED in its wParam.
    ASSERT_EQ(parent.Count(WM_COMMAND), 1) << "the click reaches the parent";
    EXPECT_EQ(parent.Of(WM_COMMAND)[0].wParam, MAKEWPARAM(1200, BN_CLICKED));

    button.SetCheck(1);
    EXPECT_EQ(Probe(&button), kCO);
    Press(&button, Centre());
    EXPECT_EQ(Probe(&button), kCD);
    Release(&button, Centre());
    // Clears the hover so the checked normal face can be seen without a leave event.
    button.SetHover(false);
    EXPECT_EQ(Probe(&button), kCN);
    EXPECT_EQ(button.GetCheck(), 1);
    button.setEnabled(false);
    EXPECT_EQ(Probe(&button), kDC);
    button.SetCheck(0);
    EXPECT_EQ(Probe(&button), kDU);
}

// A zero for each checked face lets the checked button fall back to the unchecked normal, over and
// down faces.
TEST_F(BitButtonTest, CheckedFacesGivenAsZeroLookUnchecked) {
    button.SetBitmaps(61001, 61002, 61003, 0, 0, 0);
    button.SetCheck(1);
    EXPECT_EQ(Probe(&button), kN);
    Move(&button, Centre());
    EXPECT_EQ(Probe(&button), kO);
    Press(&button, Centre());
    EXPECT_EQ(Probe(&button), kD);
    Release(&button, Centre());
}

// Only the over face is 61009, so entering the button gives 30 by 24 and leaving brings back 40 by
// 20; no grab is taken, so the resize comes from the state change itself.
TEST_F(BitButtonTest, TheSizeFollowsTheFaceWhenTheStateChanges) {
    button.SetBitmaps(61001, 61009, 61003, 0, 0, 0);
    EXPECT_EQ(button.size(), QSize(40, 20));
    Move(&button, {5, 5});
    EXPECT_EQ(button.size(), QSize(30, 24)) << "resized on the state change, before any paint";
    Leave(&button);
    EXPECT_EQ(button.size(), QSize(40, 20));
}

// The button is made 50 wide first; id 0 keeps that size and fills with the system button face
// colour, while the unregistered id 59998 resizes it to 48 by 20 and paints a fixed colour at its
// corner.
TEST_F(BitButtonTest, FaceIdZeroPaintsTheButtonFaceAndAMissingIdAPlaceholder) {
    button.resize(50, 20);
    button.SetBitmaps(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Probe(&button, {2, 2}), GetSysColor(COLOR_BTNFACE));
    button.SetBitmaps(59998, 0, 0, 0, 0, 0);
    EXPECT_EQ(button.size(), QSize(48, 20)) << "the placeholder of an unknown id";
    EXPECT_EQ(Probe(&button, {0, 0}), QColor(255, 72, 96));
}

// With id 2830 a double click posts only code 515 by the end of the 350 ms wait. A lone click
// posts 513 no sooner than about 190 ms after the press, and a right press posts 516 as soon as
// the posted events are handled.
TEST_F(BitButtonTest, Button2830TellsSingleDoubleAndRightClicksApart) {
    button.SetDlgCtrlID(2830);
    SkinAll();
    DoubleClick(&button, Centre());
    QTest::qWait(350);
    ASSERT_EQ(parent.Count(0x4DC), 1) << "a quick double click gives only 515";
    EXPECT_EQ(parent.Of(0x4DC)[0].wParam, 515u);
    EXPECT_EQ(parent.Of(0x4DC)[0].lParam, 0);

    parent.messages.clear();
    QElapsedTimer clock;
    clock.start();
    Press(&button, Centre());
    Release(&button, Centre());
    ASSERT_TRUE(parent.WaitFor(0x4DC, 1));
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_EQ(parent.Of(0x4DC)[0].wParam, 513u);

    parent.messages.clear();
    Press(&button, Centre(), Qt::RightButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(parent.Count(0x4DC), 1);
    EXPECT_EQ(parent.Of(0x4DC)[0].wParam, 516u);
}

// The second press comes after the first single click was posted, so the double click that follows
// gives 515 on its own, and the 300 ms wait shows no further 513.
TEST_F(BitButtonTest, ASlowSecondClickGivesTheSingleClickFirst) {
    button.SetDlgCtrlID(2830);
    Press(&button, Centre());
    Release(&button, Centre());
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent.Count(0x4DC) == 1; }));
    Press(&button, Centre());
    Mouse(&button, QEvent::MouseButtonDblClick, Centre());
    Release(&button, Centre());
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent.Count(0x4DC) == 2; }));
    QTest::qWait(300); // past the single-click wait: nothing more comes
    std::vector<WPARAM> codes;
    for (const auto& m : parent.Of(0x4DC))
        codes.push_back(m.wParam);
    EXPECT_EQ(codes, (std::vector<WPARAM>{513, 515}));
}

// Message 0x4DD carries code 516 and the button's id. It is posted for ids 2819, 2821 and 2824
// while status word 34 is 1, not for 2821 when it is 0, and not for 2818, 2825 or 2830 even at 1.
TEST_F(BitButtonTest, SlotButtonsReportARightPressOnlyWhileThePickerIsOpen) {
    struct Case {
        int id;
        int status;
        bool posted;
    };
    for (const Case c : {Case{2819, 1, true},
                         {2821, 1, true},
                         {2824, 1, true},
                         {2821, 0, false},
                         {2818, 1, false},
                         {2825, 1, false},
                         {2830, 1, false}}) {
        parent.messages.clear();
        g_nStatus[34].store(c.status);
        button.SetDlgCtrlID(c.id);
        Press(&button, Centre(), Qt::RightButton);
        QCoreApplication::processEvents();
        const auto posted = parent.Of(0x4DD);
        ASSERT_EQ(posted.size(), c.posted ? 1u : 0u) << c.id << " status " << c.status;
        if (c.posted) {
            EXPECT_EQ(posted[0].wParam, 516u);
            EXPECT_EQ(posted[0].lParam, c.id);
        }
    }
}

// With id 1200 neither the double click nor the right press posts 0x4DC or 0x4DD.
TEST_F(BitButtonTest, OtherButtonsPostNoClickMessages) {
    button.SetDlgCtrlID(1200);
    DoubleClick(&button, Centre());
    Press(&button, Centre(), Qt::RightButton);
    QTest::qWait(300);
    EXPECT_EQ(parent.Count(0x4DC), 0);
    EXPECT_EQ(parent.Count(0x4DD), 0);
}

// Timer 77 ticks every 5 ms for 60 ms, and none of its ticks posts the single click.
TEST_F(BitButtonTest, OnlyTimer501GivesTheSingleClick) {
    button.SetDlgCtrlID(2830);
    button.SetTimer(77, 5);
    QTest::qWait(60);
    button.KillTimer(77);
    EXPECT_EQ(parent.Count(0x4DC), 0) << "another timer of the button posts nothing";
}

// The grab paints at 100 by 50 without the button going back to its 40 by 20 face, and the red
// normal face reaches (90, 45).
TEST_F(BitButtonTest, PaintingNeverResizes) {
    SkinAll();
    button.resize(100, 50);
    button.grab();
    EXPECT_EQ(button.size(), QSize(100, 50));
    EXPECT_EQ(Probe(&button, {90, 45}), kN) << "the face is stretched to the button";
}

// Hovering the unchecked button sets the hover of both partners; checking keeps it and unchecking
// clears it. After ShowWindow(0) a move over the button no longer reaches the first partner.
TEST_F(BitButtonTest, PartnersFollowTheHoverOfAnUncheckedButton) {
    CBitButton first(&parent), second(&parent);
    button.SetPartners(&first, &second);
    Move(&button, Centre());
    EXPECT_TRUE(first.IsHover());
    EXPECT_TRUE(second.IsHover());
    button.SetCheck(1);
    EXPECT_TRUE(first.IsHover()) << "checking leaves the partners alone";
    button.SetCheck(0);
    EXPECT_FALSE(first.IsHover()) << "unchecking clears them";
    EXPECT_FALSE(second.IsHover());
    button.ShowWindow(0);
    Move(&button, {3, 3});
    EXPECT_FALSE(first.IsHover()) << "hiding forgets the partners";
}

// The second move to (3, 3) repeats a point and is not reported, so three moves give two notes,
// each with id 1200 in lParam.
TEST_F(BitButtonTest, TheMoveNoticeReportsEachNewPoint) {
    button.EnableMoveNotify(true);
    Move(&button, {3, 3});
    Move(&button, {3, 3});
    Move(&button, {4, 3});
    const auto notes = parent.Of(0x65A);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].lParam, 1200);
}

// Polishing turns a push button's kind into BS_OWNERDRAW, while an auto check box keeps its kind.
TEST_F(BitButtonTest, TheStyleGivesKindAndOwnerDraw) {
    SetWindowStyle(&button, WS_CHILD | BS_PUSHBUTTON);
    button.ensurePolished();
    EXPECT_EQ(GetStyle(&button) & BS_TYPEMASK, BS_OWNERDRAW);
    CBitButton check(&parent);
    SetWindowStyle(&check, WS_CHILD | BS_AUTOCHECKBOX);
    check.ensurePolished();
    EXPECT_EQ(GetStyle(&check) & BS_TYPEMASK, BS_AUTOCHECKBOX) << "kind 2 keeps its style";
}

// The box around the light (text) pixels of a grab on a black face.
QRect InkOf(const QImage& image) {
    // Stays empty when no pixel is lighter than 128; the callers assert against that before
    // measuring.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() > 128) ink |= QRect(x, y, 1, 1);
    return ink;
}

// A 160-wide black disabled face with white text: with DT_LEFT and indent 50 the text starts at x
// 50 or later. With m_bCenteredDisabledCaption set, the left and right gaps differ by at most 5
// pixels.
TEST_F(BitButtonTest, DisabledCaptionIndentUnlessCentred) {
    PlainFace(61010, Qt::black, {160, 24});
    button.SetDisabledBitmaps(61010, 61010);
    button.setText("Locked");
    button.setEnabled(false);
    button.SetDisabledTextColor(Qt::white);
    button.SetDisabledTextFormat(DT_LEFT);
    button.SetDisabledTextIndent(50);
    const QRect indented = InkOf(button.grab().toImage());
    ASSERT_FALSE(indented.isEmpty());
    EXPECT_GE(indented.left(), 50);
    button.m_bCenteredDisabledCaption = true;
    const QRect centred = InkOf(button.grab().toImage());
    ASSERT_FALSE(centred.isEmpty());
    EXPECT_NEAR(centred.left(), 160 - 1 - centred.right(), 5) << "indent and format ignored";
}

// The caption has two lines split by a newline. Ink taller than 20 pixels shows both were drawn,
// and top and bottom gaps, like left and right ones, within 4 pixels of each other show centring
// on the 100 by 60 face.
TEST_F(BitButtonTest, AWhiteCaptionShowsItsLinesCentred) {
    PlainFace(61011, Qt::black, {100, 60});
    button.SetBitmaps(61011, 61011, 61011, 0, 0, 0);
    button.SetWrappedWhiteText(true, 4);
    button.setText("Memory1\nHall");
    const QRect ink = InkOf(button.grab().toImage());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 20) << "two lines";
    EXPECT_NEAR(ink.top(), 60 - 1 - ink.bottom(), 4) << "vertically centred";
    EXPECT_NEAR(ink.left(), 100 - 1 - ink.right(), 4);
}

} // namespace
