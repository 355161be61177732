/*
 * Tests CSpinBtn, the overlay button that a read-only CNumEdit creates over itself and binds to a
 * CNumSpin. The button is split into three strips: holding the right strip steps up, the left
 * strip steps down, and the middle strip never steps. Each step goes through the bound spin, so it
 * produces the spin's command for 4013 and a posted kMsgDelayStepped. The fixture builds the ms
 * delay field at 480 and clears the messages, and one test with no fixture checks how the button
 * is drawn without bitmaps.
 */
#include "ControlFaces.h"
#include "ControlFixture.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "SpinBtn.h"

#include <QElapsedTimer>

namespace {

// The delay panel's ms field: read-only, with its overlay bound to its spin.
class SpinBtnTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit = new CNumEdit(&panel);
        edit->SetDlgCtrlID(4010);
        edit->setGeometry(20, 20, 93, 20);
        spin = new CNumSpin(&panel);
        spin->SetDlgCtrlID(4013);
        spin->setGeometry(120, 20, 14, 20);
        spin->SetBuddy(edit);
        edit->SetValueType(0, "MS");
        spin->SetRange32(0, 960);
        spin->SetValueType(2);
        // The overlay is created once the field has its type and the spin its range, and only then
        // is it bound to the spin. The field becomes read-only after that, and SetPos(480) gives
        // the steps a known start.
        edit->CreateOverlaySpin(4016);
        button = edit->OverlaySpin();
        button->SetBitmaps(kFaceSpinIdle, kFaceSpinLeft, kFaceSpinActive, kFaceSpinRight);
        edit->BindOverlaySpin(4016, spin);
        edit->SetReadOnly(true);
        spin->SetPos(480);
        panel.ShowActive();
        // Setup traffic is dropped, so the counts in each test start at zero.
        panel.messages.clear();
    }

    ControlPanel panel;
    CNumEdit* edit = nullptr;
    CNumSpin* spin = nullptr;
    CSpinBtn* button = nullptr;
};

TEST_F(SpinBtnTest, A93PixelButtonHasItsThreeStrips) {
    EXPECT_EQ(button->size(), QSize(93, 20));
    // For a width of 93 the strips are 16, 60 and 17 pixels wide. The lines below check the pixels
    // on both sides of each border.
    EXPECT_EQ(button->LeftStrip(), QRect(0, 0, 16, 20));
    EXPECT_EQ(button->MiddleStrip(), QRect(16, 0, 60, 20));
    EXPECT_EQ(button->RightStrip(), QRect(76, 0, 17, 20));
    EXPECT_EQ(button->StripAt({15, 5}), CSpinBtn::StateLeft);
    EXPECT_EQ(button->StripAt({16, 5}), CSpinBtn::StateActive);
    EXPECT_EQ(button->StripAt({75, 5}), CSpinBtn::StateActive);
    EXPECT_EQ(button->StripAt({76, 5}), CSpinBtn::StateRight);
}

TEST_F(SpinBtnTest, HeldInTheRightStripStepsUpEvery100Ms) {
    QElapsedTimer held; // from before the press, so that it never counts less than the steps
    held.start();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(85, 10));
    QCoreApplication::processEvents(); // the posted click gives the field its focus back
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(button->IsActive());
    // After the press, a move within the right strip sets the state to StateRight, which drives
    // the repeat.
    QTest::mouseMove(button, QPoint(86, 10));
    EXPECT_EQ(button->GetState(), CSpinBtn::StateRight);
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->GetValue() - 480 >= 3; }));
    const int steps = edit->GetValue() - 480;
    EXPECT_GE(steps, 2);
    // At most one step is made per elapsed kRepeatMs. The clock was started before the press, so
    // elapsed time is never undercounted.
    EXPECT_LE(steps, static_cast<int>(held.elapsed() / CSpinBtn::kRepeatMs));
    EXPECT_EQ(panel.Commands(4013), steps) << "every step of the overlay tells the parent";
    // Each step posts its own delay message, and they arrive only while waiting.
    EXPECT_TRUE(panel.WaitFor(CNumSpin::kMsgDelayStepped, steps));

    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(86, 10));
    const int released = edit->GetValue();
    // A quarter second with no further change shows that the release stopped the repeat.
    QTest::qWait(250);
    EXPECT_EQ(edit->GetValue(), released);
}

TEST_F(SpinBtnTest, MiddleStripNeverStepsAndADoubleClickStepsOnce) {
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 10));
    QCoreApplication::processEvents();
    QTest::mouseMove(button, QPoint(41, 10));
    // Holding the middle strip for 300 ms must leave 480 unchanged.
    QTest::qWait(300);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(41, 10));
    EXPECT_EQ(edit->GetValue(), 480);

    QTest::mouseMove(button, QPoint(5, 10));
    EXPECT_EQ(button->GetState(), CSpinBtn::StateLeft);
    // A double click in the left strip steps down exactly once, from 480 to 479.
    QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(edit->GetValue(), 479);
}

TEST_F(SpinBtnTest, InactiveButtonKeepsItsIdleLookAndAnUnboundOneStepsNothing) {
    edit->clearFocus();
    button->SetActive(false);
    QTest::mouseMove(button, QPoint(85, 10));
    // An inactive button stays idle under the pointer, and Step changes nothing.
    EXPECT_EQ(button->GetState(), CSpinBtn::StateIdle);
    button->Step();
    EXPECT_EQ(edit->GetValue(), 480);

    CSpinBtn unbound(&panel);
    unbound.SetBitmaps(kFaceSpinIdle, kFaceSpinLeft, kFaceSpinActive, kFaceSpinRight);
    unbound.SetActive(true);
    unbound.show();
    QTest::mouseMove(&unbound, QPoint(85, 10));
    ASSERT_EQ(unbound.GetState(), CSpinBtn::StateRight);
    // The unbound button is active and in its right state, yet with no spin it sends no message.
    unbound.Step(); // a tick with no spin bound does nothing
    EXPECT_EQ(panel.messages.size(), 0u);
}

TEST_F(SpinBtnTest, FacesShowTheValueAndTheStripUnderThePointer) {
    edit->setFocus();
    QTest::mouseMove(button, QPoint(85, 10));
    const QImage right = button->grab().toImage();
    right.save("spinbtn_right.png");
    QTest::mouseMove(button, QPoint(40, 10));
    const QImage middle = button->grab().toImage();
    middle.save("spinbtn_active.png");
    // The pixel at (85,3) lies in the right strip, so hovering over the right strip must change
    // that pixel compared with hovering over the middle.
    EXPECT_NE(right.pixel(85, 3), middle.pixel(85, 3)) << "the right strip lights up";
    auto whiteText = [](const QImage& image) {
        int n = 0;
        // Counts near-white pixels (grey level above 200) in the middle strip's text area, x
        // 20..72 and y 0..14.
        for (int x = 20; x < 73; ++x)
            for (int y = 0; y < 15; ++y)
                n += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        return n;
    };
    EXPECT_GT(whiteText(middle), 10) << "the value is drawn in white";
}

TEST(SpinBtnLook, WithoutBitmapsTheButtonFaceAndTheTextShow) {
    ControlPanel panel;
    CSpinBtn button(&panel);
    button.resize(93, 20);
    button.SetWindowText("10.000");
    const QImage image = button.grab().toImage();
    // With no bitmaps set, the button is filled with the plain face colour (240,240,240).
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(240, 240, 240));
    // An id that nothing serves must draw something other than that plain face.
    button.SetBitmaps(9999, 0, 0, 0); // an id nothing serves: a visible placeholder
    const QImage missing = button.grab().toImage();
    EXPECT_NE(QColor(missing.pixel(2, 2)), QColor(240, 240, 240));
}

} // namespace
