/*
 * Drives the output page's channel strip through clicks, typed text and messages sent straight to
 * the page. It checks what reaches the model, the globals and the view. Posted messages go to a
 * WindowRecorder installed with SetOwner and are waited for by kind and count. Direct calls to the
 * view are counted by the fixture's OwnerRecorder. Hidden controls are found by id among the
 * page's direct children. Each test starts from InitAllData with output 0 loaded, and TearDown
 * puts back the delay unit, the speaker group map and the link table.
 */
#include "DelayLink.h"
#include "OutputDlgFixture.h"
#include "SpeakerType.h"
#include "WindowRecorder.h"

#include <QTest>
#include <stdexcept>

// The output page's channel strip: mute and gain reach the view as messages, polarity and delay
// go to the current output only, the delay unit is program-wide; and the hidden controls (second
// gain, delay triple with the speaker-group link, limiter fields).

namespace {

class OutputChannelTest : public OutputPageTest {
protected:
    // m_pView is set again after SetOwner so that the page's direct calls still land on m_owner,
    // whatever SetOwner assigns.
    void SetUp() override {
        OutputPageTest::SetUp();
        m_page->SetOwner(&m_view);
        m_page->m_pView = &m_owner;
    }
    // Undoes this suite's global changes. The delay unit lives in g_nStatus[37], and every output
    // gets back its own link group so no link leaks into the next test.
    void TearDown() override {
        g_nStatus[37] = 0;
        g_SpeakerGroupMap = CSpeakerGroupMap{};
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        OutputPageTest::TearDown();
        InitAllData();
    }
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam = 0) {
        return SendMessage(m_page.get(), msg, wParam, lParam);
    }
    void Command(int id, int code = 0) { Send(WM_COMMAND, MAKEWPARAM(id, code)); }
    // The page's own control with this id (panels inside the page reuse some ids).
    template <class T> T& Item(int id) {
        // Only direct children are searched, so the same id inside a nested panel is skipped. The
        // first child with a matching id and type wins.
        for (QWidget* child : m_page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (GetDlgCtrlID(child) == id)
                if (auto* item = dynamic_cast<T*>(child)) return *item;
        // The failure is recorded, and the throw ends the test instead of returning a reference to
        // nothing.
        ADD_FAILURE() << "no control " << id;
        throw std::runtime_error("missing control");
    }
    void Type(CNumEdit& edit, const QString& text) {
        edit.setText(text);
        // Setting the modify flag makes the text count as typed when the command for that field
        // arrives.
        edit.SetModify(true);
    }

    WindowRecorder m_view;
};

} // namespace

// Each click posts the output index and the state the button had before the click: first 0, then
// 1. The model is never written, so Out(3) stays on.
TEST_F(OutputChannelTest, MuteClicksPostTheOldStateAndLeaveTheModelToTheView) {
    Out(3).SetOn(1);
    Select(3);
    ASSERT_EQ(m_page->MuteButton().GetCheck(), 0);
    QTest::mouseClick(&m_page->MuteButton(), Qt::LeftButton);
    ASSERT_TRUE(m_view.WaitFor(COutputDlg::kMsgMute, 1));
    EXPECT_EQ(m_page->MuteButton().GetCheck(), 1);
    QTest::mouseClick(&m_page->MuteButton(), Qt::LeftButton);
    ASSERT_TRUE(m_view.WaitFor(COutputDlg::kMsgMute, 2));
    const auto posted = m_view.Of(COutputDlg::kMsgMute);
    EXPECT_EQ(posted[0].wParam, 3u);
    EXPECT_EQ(posted[0].lParam, 0); // lit: off
    EXPECT_EQ(posted[1].wParam, 3u);
    EXPECT_EQ(posted[1].lParam, 1);
    EXPECT_EQ(m_page->MuteButton().GetCheck(), 0);
    EXPECT_EQ(Out(3).GetOn(), 1);
}

TEST_F(OutputChannelTest, SetChannelOnAndPolarityChangeOnlyTheNamedOutput) {
    m_page->SetChannelOn(2, 0);
    m_page->SetChannelPolarity(4, 1);
    for (int k = 0; k < kOutCount; ++k) {
        EXPECT_EQ(Out(k).GetOn(), k == 2 ? 0 : 1) << k;
        EXPECT_EQ(Out(k).GetPolarity(), k == 4 ? 1 : 0) << k;
    }
    // Indexes below zero or at kOutCount are ignored, so no output changes.
    m_page->SetChannelOn(-1, 0); // no such output: nothing
    m_page->SetChannelPolarity(kOutCount, 1);
    EXPECT_EQ(Out(0).GetOn(), 1);
}

TEST_F(OutputChannelTest, GainSliderPostsItsRawPositionWhileMovingAndOnRelease) {
    Select(2);
    struct Case {
        UINT msg;
        int pos;
        const char* text;
    };
    // The slider steps in tenths of a dB, with 600 at 0 dB. Position 450 is 150 steps below,
    // giving -15.0 dB, and 300 gives -30.0 dB.
    const Case cases[] = {{CBitmapSlider::kMsgMoving, 450, "-15.0dB"},
                          {CBitmapSlider::kMsgMoved, 600, "0.0dB"},
                          {CBitmapSlider::kMsgMoving, 300, "-30.0dB"}};
    int n = 0;
    for (const Case& c : cases) {
        OutputEditedFlags[2] = 0;
        m_page->GainSlider().SetPos(c.pos);
        // A return of 1 means the page handled the slider message. Both the moving and the moved
        // message post the raw position.
        EXPECT_EQ(Send(c.msg, 2826), 1);
        ASSERT_TRUE(m_view.WaitFor(COutputDlg::kMsgGain, ++n));
        const auto last = m_view.Of(COutputDlg::kMsgGain).back();
        EXPECT_EQ(last.wParam, 2u);
        EXPECT_EQ(last.lParam, c.pos);
        EXPECT_EQ(m_page->GainEdit().text(), QString::fromLatin1(c.text));
        EXPECT_EQ(OutputEditedFlags[2], 1);
    }
}

TEST_F(OutputChannelTest, APressOnTheGainThumbAtEitherEndHoldsItForADrag) {
    m_page->show();
    CBitmapSlider& slider = m_page->GainSlider();
    for (int end : {slider.GetRangeMin(), slider.GetRangeMax()}) {
        slider.SetPos(end);
        const QPoint thumb = slider.ThumbRect().center();
        QTest::mousePress(&slider, Qt::LeftButton, {}, thumb);
        EXPECT_TRUE(slider.IsDragging()) << end;
        EXPECT_EQ(slider.GetPos(), end);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, thumb);
    }
}

TEST_F(OutputChannelTest, TypedGainPostsTheWordAndMovesTheSlider) {
    Type(m_page->GainEdit(), QStringLiteral("-6"));
    Command(2827);
    ASSERT_TRUE(m_view.WaitFor(COutputDlg::kMsgGain, 1));
    // Typing -6 dB gives 600 minus 60 tenths, so 540 is both the posted word and the slider
    // position.
    EXPECT_EQ(m_view.Of(COutputDlg::kMsgGain)[0].lParam, 540);
    EXPECT_EQ(m_page->GainSlider().GetPos(), 540);
    EXPECT_EQ(OutputEditedFlags[0], 1);
}

TEST_F(OutputChannelTest, PolarityChangesOnlyTheCurrentOutputAlsoWhenLinked) {
    Link({0, 1}, 20);
    Select(0);
    Command(2825);
    EXPECT_EQ(Out(0).GetPolarity(), 1);
    EXPECT_EQ(Out(1).GetPolarity(), 0);
    EXPECT_EQ(m_page->PhaseButton().GetCheck(), 1);
    // Polarity changes only the current output even when it is linked to output 1. It sets no
    // edited flag and posts nothing to the view.
    EXPECT_EQ(OutputEditedFlags[0], 0);
    Command(2825);
    EXPECT_EQ(Out(0).GetPolarity(), 0);
    EXPECT_EQ(m_page->PhaseButton().GetCheck(), 0);
    EXPECT_EQ(m_view.messages.size(), 0u);
}

TEST_F(OutputChannelTest, DelayFieldAndSpinWriteTheCurrentOutputOnly) {
    Link({0, 1}, 20);
    Select(0);
    Type(m_page->DelayEdit(), QStringLiteral("10"));
    Command(2817);
    // 10 ms becomes 960 words here, so the spin value 96 that follows stands for 1 ms.
    EXPECT_EQ(Out(0).GetDelay(), 960); // the field's steps: 10 ms
    EXPECT_EQ(Out(1).GetDelay(), 0);
    Item<CNumSpin>(2828).SetPos(96);
    Command(2828);
    EXPECT_EQ(Out(0).GetDelay(), 96);
    EXPECT_EQ(OutputEditedFlags[0], 0);
}

TEST_F(OutputChannelTest, InchFromTheListHoldsOnEveryLaterLoadWhileTheWordStays) {
    Out(0).SetDelay(480);
    Out(5).SetDelay(96);
    Select(0);
    const QString ms = m_page->DelayEdit().text();
    m_page->DelayUnitList().SetCurSel(2);
    Send(COutputDlg::kMsgListSelect, 1102);
    // Choosing entry 2 in the list sets the program-wide unit and the field's value type. The
    // stored word 480 stays the same and only its display changes.
    EXPECT_EQ(g_nStatus[37].load(), 2);
    EXPECT_EQ(m_page->DelayEdit().GetValueType(), 2);
    EXPECT_NE(m_page->DelayEdit().text(), ms);
    EXPECT_EQ(Out(0).GetDelay(), 480);
    // Loading another output keeps unit 2 in both the field and the list, while the value shown is
    // output 5's own word, 96.
    Select(5);
    EXPECT_EQ(m_page->DelayEdit().GetValueType(), 2);
    EXPECT_EQ(m_page->DelayUnitList().GetCurSel(), 2);
    EXPECT_EQ(m_page->DelayEdit().GetValue(), 96);
    // The list's command from the keyboard does the same.
    m_page->DelayUnitList().SetCurSel(1);
    // Notification code 1 on the list's id 4001 takes the same path as the list message.
    Command(4001, 1);
    EXPECT_EQ(g_nStatus[37].load(), 1);
    EXPECT_EQ(m_page->DelayEdit().GetValueType(), 1);
}

TEST_F(OutputChannelTest, UnitButtonsSetTheFieldButNotTheProgramUnit) {
    struct Case {
        LPARAM button;
        int type;
    };
    // Cases run in order against one field, so each expected type follows from the one before.
    // After button 3 gives 2, buttons 0 and 4 still read 2, and button 1 gives 0. g_nStatus[37]
    // stays 0 throughout.
    for (const Case c : {Case{2, 1}, Case{3, 2}, Case{0, 2}, Case{4, 2}, Case{1, 0}}) {
        Send(CDelayDlg::kMsgDelayUnit, 103, c.button);
        EXPECT_EQ(m_page->DelayEdit().GetValueType(), c.type) << c.button;
        EXPECT_EQ(g_nStatus[37].load(), 0) << c.button;
    }
}

// --- The hidden controls ---------------------------------------------------------------------

TEST_F(OutputChannelTest, SecondGainSetsTheModelAndSwitchesTheOutputOn) {
    Out(0).SetOn(0);
    Select(0);
    auto& slider = Item<CBitmapSlider>(4004);
    // In mode 0 the position is 600 minus the word, so 420 gives 180. Later, spin 100 puts the
    // slider at 500.
    slider.SetPosByMode(420); // mode 0: position 600 - word
    EXPECT_EQ(slider.GetPos(), 180);
    EXPECT_EQ(Send(CBitmapSlider::kMsgMoved, 4004), 1);
    EXPECT_EQ(Out(0).GetGain(), 420);
    EXPECT_EQ(Out(0).GetOn(), 1);
    EXPECT_EQ(Item<CNumSpin>(4003).GetPos(), 420);
    EXPECT_EQ(OutputEditedFlags[0], 1);
    Item<CNumSpin>(4003).SetPos(100);
    Command(4003);
    EXPECT_EQ(Out(0).GetGain(), 100);
    EXPECT_EQ(slider.GetPos(), 500);
    // The second gain writes the model directly and never posts a gain message to the view.
    EXPECT_EQ(m_view.Count(COutputDlg::kMsgGain), 0);
}

TEST_F(OutputChannelTest, DelayTripleCarriesOneWordToTheOtherTwoAndTheModel) {
    for (int k = 0; k < 3; ++k) {
        // Setting any one of spins 4013 to 4015 copies its word to the other two and into output
        // 0's delay.
        Item<CNumSpin>(4013 + k).SetPos(100 + k);
        Command(4013 + k);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(Item<CNumSpin>(4013 + j).GetPos(), 100 + k) << k << j;
        EXPECT_EQ(Out(0).GetDelay(), 100 + k);
    }
}

TEST_F(OutputChannelTest, TripleStepMovesTheSpeakerGroupOnlyWhenItsLinkModeIsOne) {
    // Outputs 0, 1, 2 front left (types 1, 2, 3), output 3 front right.
    const uint8_t types[] = {1, 2, 3, 7};
    for (int k = 0; k < kSpeakerOutputs; ++k)
        ChannelType(k) = k < 4 ? types[k] : uint8_t(0);
    // Build groups outputs 0 to 2 as front left from their channel types, and output 3 falls into
    // front right.
    g_SpeakerGroupMap.Build();
    for (int k = 0; k < 4; ++k)
        Out(k).SetDelay(1);
    Select(0);
    for (int mode : {0, 1}) {
        g_SpeakerGroupMap.frontLeft.mode = mode;
        // A one-centimetre step on output 0 moves the other front-left outputs only in link mode
        // 1, from word 1 to word 4. Output 3, in another group, stays at 1.
        Send(CNumSpin::kMsgDelayStepped, kSpinDelayCm, 1);
        // One centimetre as the cm field shows it: words 1..3 read 1 cm, word 4 reads 2.
        const int expected = mode == 1 ? 4 : 1;
        EXPECT_EQ(Out(1).GetDelay(), expected) << mode;
        EXPECT_EQ(Out(2).GetDelay(), expected) << mode;
        EXPECT_EQ(Out(0).GetDelay(), 1) << mode; // the current output moves by its own spin
        EXPECT_EQ(Out(3).GetDelay(), 1) << mode;
    }
    // The lock refresh run by every load asks for the group's mode and leaves 4010 writable.
    m_page->LoadChannel();
    // The load refreshes the lock, and 4010 stays editable with the group in mode 1.
    EXPECT_FALSE(Item<CNumEdit>(4010).isReadOnly());
}

TEST_F(OutputChannelTest, LimiterFieldsWriteTheModelOnlyOnAChange) {
    struct Case {
        int spin, value;
        int (CKTV_OutData::*get)() const;
    };
    const Case cases[] = {{2848, 50, &CKTV_OutData::GetAttack},
                          {2849, 400, &CKTV_OutData::GetRelease}};
    for (const Case& c : cases) {
        Item<CNumSpin>(c.spin).SetPos(c.value);
        Command(c.spin);
        EXPECT_EQ((Out(0).*c.get)(), c.value) << c.spin;
    }
    // Sending the same attack value again writes nothing and does not queue command 98.
    Command(2848); // no change: nothing written, nothing asked
    EXPECT_EQ(Out(0).GetAttack(), 50);
    EXPECT_EQ(m_owner.command98, 0);
}
