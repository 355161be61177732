/*
 * Tests CNumSpin working with a CNumEdit buddy inside a ControlPanel, which records what its
 * children send to it. Each test builds a field and spin pair with MakePair. It then drives the
 * spin by mouse, by direct OnDeltaPos calls, by SetPos or by keys typed into the field, and checks
 * the field's value and text and the messages the parent received. Tests clear panel.messages
 * before acting so that the counts start at zero. Delay spins also post kMsgDelayStepped, which
 * only arrives once the event loop runs, so the tests wait for it.
 */
#include "AfxMessageBox.h"
#include "ControlFixture.h"
#include "LinkState.h"
#include "ModalSeam.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "ValueTables.h"

#include <QElapsedTimer>

namespace {

// A field with its spin beside it, set up in the order the windows use: buddy, range, type.
struct Pair {
    CNumEdit* edit;
    CNumSpin* spin;
};

// The spin gets its buddy first. The field then gets its value type, step and offset, and the
// range is set last. The spin sits at x 82, just right of the field's 10..80. UDS_ARROWKEYS is
// what lets the arrow keys typed in the field step the spin.
Pair MakePair(QWidget* parent, int editId, int spinId, int lower, int upper, int type,
              double step = 0, double offset = 0, const QString& unit = {}) {
    auto* edit = new CNumEdit(parent);
    edit->SetDlgCtrlID(editId);
    edit->setGeometry(10, 10, 70, 20);
    auto* spin = new CNumSpin(parent);
    spin->SetDlgCtrlID(spinId);
    spin->setGeometry(82, 10, 14, 20);
    SetWindowStyle(spin, WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS);
    spin->SetBuddy(edit);
    edit->SetValueType(type, unit);
    edit->SetStep(step);
    edit->SetOffset(offset);
    spin->SetRange32(lower, upper);
    return {edit, spin};
}

// Lands in the upper half of the 14 by 20 spin, where the up arrow is drawn.
const QPoint kUp(7, 4);

class NumSpinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One test switches to language 1, so every test starts again from English prompt texts.
        g_nLanguage = 0;
        panel.ShowActive();
    }
    ControlPanel panel;
};

TEST_F(NumSpinTest, HeldArrowTellsTheParentOncePerThrottleTickAndAtRelease) {
    const Pair gain = MakePair(&panel, 2827, 2829, 0, 600, 23, 0.1, 60);
    gain.spin->SetPos(300);
    panel.messages.clear();

    QElapsedTimer held; // from before the press, so that it never counts less than the ticks
    held.start();
    QTest::mousePress(gain.spin, Qt::LeftButton, {}, kUp);
    // Two ticks told, and a step since the last one waiting for the release.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits until the value has moved more than ten words from 300, the parent has at
            // least two commands, and a step made after the last command is still waiting.
            return panel.Commands(2829) >= 2 && gain.edit->GetValue() > 310 &&
                   gain.spin->IsChangePending();
        },
        10000));
    const int whileHeld = panel.Commands(2829);
    const int value = gain.edit->GetValue();
    EXPECT_GT(value, 310) << "the field changes on every repeat";
    EXPECT_GE(whileHeld, 2);
    // The commands are throttled, so there can be no more than one per elapsed kThrottleMs period
    // plus one. The clock was started before the press, so elapsed time is never undercounted.
    EXPECT_LE(whileHeld, static_cast<int>(held.elapsed() / CNumSpin::kThrottleMs) + 1);
    QTest::mouseRelease(gain.spin, Qt::LeftButton, {}, kUp);
    // Exactly one more command is expected: the step still pending when the button was released.
    EXPECT_EQ(panel.Commands(2829), whileHeld + 1) << "the change pending at release is told once";
    EXPECT_EQ(panel.Commands(2827), 0) << "the field itself tells nothing";
}

TEST_F(NumSpinTest, ASingleClickTellsOnceAtReleaseAndNothingAtTheEndOfTheRange) {
    const Pair gain = MakePair(&panel, 2827, 2829, 0, 600, 23, 0.1, 60);
    gain.spin->SetPos(599);
    panel.messages.clear();
    QTest::mousePress(gain.spin, Qt::LeftButton, {}, kUp);
    // The press alone moves 599 to 600. With step 0.1 and offset 60 that word reads 0.0dB. No
    // command is sent yet.
    EXPECT_EQ(gain.edit->text(), "0.0dB");
    EXPECT_EQ(panel.Commands(2829), 0);
    QTest::mouseRelease(gain.spin, Qt::LeftButton, {}, kUp);
    EXPECT_EQ(panel.Commands(2829), 1);

    panel.messages.clear();
    // At the upper limit a full click leaves 600 unchanged and tells the parent nothing.
    QTest::mouseClick(gain.spin, Qt::LeftButton, {}, kUp);
    EXPECT_EQ(gain.edit->GetValue(), 600);
    EXPECT_EQ(panel.Commands(2829), 0);
}

TEST_F(NumSpinTest, FrequencySpinStepsThroughTheTableAndNeverBeforeItsFirstEntry) {
    const Pair freq = MakePair(&panel, 1004, 1351, 20, 20000, 8);
    freq.spin->SetPos(20);
    // Stepping down from 20, the table's lowest used entry, stays at 20.
    freq.spin->OnDeltaPos(-1);
    EXPECT_EQ(freq.edit->GetValue(), 20);
    freq.spin->SetPos(1000);
    freq.spin->OnDeltaPos(+1);
    // Stepping up from 1000 lands on table entry 137, and stepping down again returns to 1000. At
    // 20000 a further step up stays at 20000.
    EXPECT_EQ(freq.edit->GetValue(), static_cast<int>(g_dDisplayFreqs[137]));
    freq.spin->OnDeltaPos(-1);
    EXPECT_EQ(freq.edit->GetValue(), 1000);
    freq.spin->SetPos(20000);
    freq.spin->OnDeltaPos(+1);
    EXPECT_EQ(freq.edit->GetValue(), 20000);

    // A lower limit below the table's second entry: the step stays on the table (index 1..240).
    const Pair low = MakePair(&panel, 1005, 1352, 10, 20000, 8);
    low.spin->SetPos(20);
    low.spin->OnDeltaPos(-1);
    EXPECT_EQ(low.edit->GetValue(), 20);
    // Position 12 lies below the table's lowest used entry, so a step down goes to 20 and not
    // below it.
    low.spin->SetPos(12);
    low.spin->OnDeltaPos(-1);
    EXPECT_EQ(low.edit->GetValue(), 20);
}

TEST_F(NumSpinTest, RatioSpinAccelerates) {
    const Pair ratio = MakePair(&panel, 2810, 2850, 1, 191, 40);
    struct Step {
        int from, delta, to;
    };
    // Positions above 10 move by 5 and positions up to 10 move by 1. For example, 11 goes to 16 or
    // 6, while 10 goes to 11 or 9. Steps are clamped to 1..191, so 190 plus 5 stops at 191.
    for (Step s : {Step{10, +1, 11}, Step{11, +1, 16}, Step{11, -1, 6}, Step{10, -1, 9},
                   Step{1, -1, 1}, Step{5, -1, 4}, Step{190, +1, 191}}) {
        ratio.spin->SetPos(s.from);
        ratio.spin->OnDeltaPos(s.delta);
        EXPECT_EQ(ratio.edit->GetValue(), s.to) << s.from << " by " << s.delta;
    }
    EXPECT_EQ(ratio.edit->text(), "20.0:1");
}

TEST_F(NumSpinTest, DelaySpinConvertsThroughTheShownUnitThenPosts2124) {
    // In cm and inch a step goes to the nearest word the field shows differently: from word 1
    // ("1CM", as are words 2 and 3) to word 4.
    const Pair cm = MakePair(&panel, 4011, 4014, 0, 960, 1, 0, 0, "CM");
    cm.spin->SetValueType(2);
    cm.spin->SetPos(1);
    EXPECT_EQ(cm.edit->text(), "1CM");
    panel.messages.clear();
    cm.spin->OnDeltaPos(+1);
    EXPECT_EQ(cm.edit->GetValue(), 4);
    EXPECT_EQ(cm.edit->text(), "2CM");
    // At this point only the command is in the list. The delay message is posted and arrives
    // later, which is why its index is 1 after WaitFor.
    ASSERT_EQ(panel.messages.size(), 1u) << "the command is sent, 2124 is still queued";
    EXPECT_EQ(panel.messages[0].wParam, MAKEWPARAM(4014, 0));
    ASSERT_TRUE(panel.WaitFor(CNumSpin::kMsgDelayStepped, 1));
    // The posted message carries the spin's id and, in lParam, the direction of the step.
    EXPECT_EQ(panel.messages[1].wParam, 4014u);
    EXPECT_EQ(panel.messages[1].lParam, 1);

    const Pair inch = MakePair(&panel, 4012, 4015, 0, 960, 2, 0, 0, "INCH");
    inch.spin->SetValueType(2);
    inch.spin->SetPos(500);
    EXPECT_EQ(inch.edit->text(), "71INCH");
    inch.spin->OnDeltaPos(-1);
    EXPECT_EQ(inch.edit->GetValue(), 495); // words 496..499 read 71 inches as well
    EXPECT_EQ(inch.edit->text(), "70INCH");
    inch.spin->SetPos(1);
    inch.spin->OnDeltaPos(-1);
    EXPECT_EQ(inch.edit->GetValue(), 0); // 0 and 1 read the same: the walk stops at the end

    // In ms every word shows a different text, so one step moves exactly one word.
    const Pair ms = MakePair(&panel, 4010, 4013, 0, 960, 0, 0, 0, "MS");
    ms.spin->SetValueType(2);
    ms.spin->SetPos(500);
    panel.messages.clear();
    ms.spin->OnDeltaPos(-1);
    EXPECT_EQ(ms.edit->GetValue(), 499);
    ASSERT_TRUE(panel.WaitFor(CNumSpin::kMsgDelayStepped, 1));
    // A step down posts a direction of -1.
    EXPECT_EQ(panel.Of(CNumSpin::kMsgDelayStepped)[0].lParam, -1);
}

TEST_F(NumSpinTest, SetPosOutsideTheRangeAsksOnceAndShowsTheClampedValue) {
    const Pair freq = MakePair(&panel, 5200, 5240, 20, 20000, 4);
    int answers = IDYES;
    ScopedModalAnswerer answerer([&](const ModalRequest&) { return answers; });
    // The answer is yes, and the call returns false. The field shows the upper limit 20000 either
    // way.
    EXPECT_FALSE(freq.spin->SetPos(25000));
    ASSERT_EQ(answerer.MessageBoxCount(), 1);
    EXPECT_EQ(answerer.Requests()[0].text,
              "Data exception, do you want to restore the default data?");
    EXPECT_EQ(answerer.Requests()[0].type, MB_YESNO);
    // The prompt's helpId follows g_nLanguage: the English caption here, the Chinese one after the
    // switch.
    EXPECT_EQ(answerer.Requests()[0].helpId, kCaptionPromptEnglish);
    EXPECT_EQ(freq.edit->text(), "20000");

    answers = IDNO;
    g_nLanguage = 1;
    QCoreApplication::processEvents(); // a later event: another load
    // The answer is now no and the call returns true, yet 5 is still clamped up to the lower limit
    // 20.
    EXPECT_TRUE(freq.spin->SetPos(5));
    EXPECT_EQ(answerer.Requests()[1].text, "数据异常,是否恢复默认数据?");
    EXPECT_EQ(answerer.Requests()[1].helpId, kCaptionPromptChinese);
    EXPECT_EQ(freq.edit->text(), "20");
    EXPECT_TRUE(freq.spin->SetPos(440));
    EXPECT_EQ(answerer.MessageBoxCount(), 2) << "a value in range asks nothing";
    // The rest of the same load (no CSpinLoad: until the event loop runs) clamps silently.
    EXPECT_TRUE(freq.spin->SetPos(30000));
    EXPECT_EQ(freq.edit->text(), "20000");
    EXPECT_EQ(answerer.MessageBoxCount(), 2);
    // Running the event loop ends the load, so the next out-of-range value prompts again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(freq.spin->SetPos(1));
    EXPECT_EQ(answerer.MessageBoxCount(), 3) << "the next load asks again";
    // Restores English for tests that run later.
    g_nLanguage = 0;
}

TEST_F(NumSpinTest, ATypedValueIsTheStartOfTheNextStep) {
    // The band frequency fields get their range before their type: they step by 1 Hz.
    const Pair freq = MakePair(&panel, 5200, 5240, 20, 20000, 4);
    freq.spin->SetValueType(0);
    freq.spin->SetPos(100);
    freq.edit->setFocus();
    freq.edit->selectAll();
    // The typed 1234 replaces the 100 set before, and the Up key then steps from 1234, not from
    // 100.
    QTest::keyClicks(freq.edit, "1234");
    QTest::keyClick(freq.edit, Qt::Key_Up); // the arrow keys step the spin (UDS_ARROWKEYS)
    EXPECT_EQ(freq.edit->GetValue(), 1235);
    EXPECT_EQ(freq.edit->text(), "1235");
}

TEST_F(NumSpinTest, SpinDrawsTwoArrows) {
    const Pair gain = MakePair(&panel, 2827, 2829, 0, 600, 23, 0.1, 60);
    const QImage image = gain.spin->grab().toImage();
    image.save("numspin.png");
    // The corner pixel (1,1) is taken as the background; one pixel in each half must differ from
    // it.
    EXPECT_NE(image.pixel(7, 5), image.pixel(1, 1)) << "an arrow in the upper half";
    EXPECT_NE(image.pixel(7, 15), image.pixel(1, 1)) << "an arrow in the lower half";
}

} // namespace
