/*
 * Drives the output page's EQ band controls through OnMessage. It checks the bands of the selected
 * output, its linked partner and an unlinked output, plus the page's fields, sliders, bypass
 * buttons, labels and graph highlight. SetUp links outputs 1 and 2 and selects output 1. Questions
 * are answered by ScopedModalAnswerer, and what the page reports to its owner is read from
 * m_owner's sent lists and counters. A field edit is committed in two steps: Type sets the value
 * and the modified flag, then Command sends the field's WM_COMMAND. TearDown returns every output
 * to its own group because the link table is global.
 */
#include "OutputDlgFixture.h"

#include "CFStatic.h"

#include <QTest>

// Band editing on the output page: the band fields, sliders and bypass buttons, the all-bands
// bypass, the mode switch and the reset, and the graph's element messages.

namespace {

// The slider has two edit kinds, a move and a release, each sent as its own message.
enum class Edit { Freq, Bandwidth, Gain, Bypass, SliderMove, SliderRelease };

// One band edit: its kind, the value to type or set, and the edited output with its partner, 1 and
// 2 unless given.
struct BandEditCase {
    const char* name;
    Edit edit;
    int value;
    int current = 1; // the edited output
    int partner = 2; // the output linked to it
};

} // namespace

class OutputEqTest : public OutputPageTest {
protected:
    void SetUp() override {
        OutputPageTest::SetUp();
        Link({1, 2}, 20);
        Select(1);
    }
    void TearDown() override {
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        OutputPageTest::TearDown();
    }
    void Send(UINT msg, WPARAM wParam, LPARAM lParam = 0) {
        m_page->OnMessage(msg, wParam, lParam);
    }
    // A WM_COMMAND carrying only the control id, used for buttons and for committing a typed
    // field.
    void Command(int id) { Send(WM_COMMAND, WPARAM(id)); }
    // Types a value into a field and commits it as the user would.
    void Type(CNumEdit& edit, int value) {
        edit.SetValue(value);
        edit.SetModify(true);
    }
};

// Each case edits band 5, then checks the edited and linked outputs, output 3 untouched, the label
// red, the right field highlighted, the graph on band 5 and the bypass button matching flatness.
// The last two cases pair indices 6 with 11 and 11 with 0 instead of the default pair.
TEST_F(OutputEqTest, BandEditsReachTheCurrentAndTheLinkedOutputOnly) {
    const int a = 5;
    const BandEditCase cases[] = {
        {"frequency", Edit::Freq, 1500},
        {"bandwidth", Edit::Bandwidth, 100},
        {"gain", Edit::Gain, 250},
        {"gain to 0 dB", Edit::Gain, 200},
        {"slider move", Edit::SliderMove, 140},
        {"slider release", Edit::SliderRelease, 300},
        {"bypass", Edit::Bypass, 0},
        {"gain, linked to output 12", Edit::Gain, 250, 6, 11},
        {"gain on output 12, linked to output 1", Edit::Gain, 250, 11, 0},
    };
    for (const BandEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from unlinked outputs, so a link left by the previous case cannot leak
        // into it.
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        Link({c.current, c.partner}, 20);
        Band(c.current, a).SetGainIndex(230); // not flat, so that a bypass has something to do
        Band(c.partner, a).SetGainIndex(230);
        Select(c.current);
        // Output 3 is in none of the pairs used here. Its band 5 is read before the edit and must
        // not change.
        const int untouchedGain = Band(3, a).GetGainIndex();
        const int untouchedFreq = Band(3, a).GetFreq();
        OutputEditedFlags[c.current] = 0;
        // Index into the fields array below: 0 frequency, 1 bandwidth, 2 gain. Gain, slider and
        // bypass edits all highlight the gain field.
        int fieldKind = 2;
        switch (c.edit) {
        case Edit::Freq:
            Type(m_page->BandFreqEdit(a), c.value);
            // The commit commands used here are 5200 + band for frequency, 4540 + band for
            // bandwidth, 5000 + band for gain and 5320 + band for bypass.
            Command(5200 + a);
            fieldKind = 0;
            EXPECT_EQ(Band(c.current, a).GetFreq(), c.value);
            EXPECT_EQ(Band(c.partner, a).GetFreq(), c.value);
            break;
        case Edit::Bandwidth:
            Type(m_page->BandBwEdit(a), c.value);
            Command(4540 + a);
            fieldKind = 1;
            EXPECT_EQ(Band(c.current, a).GetBwIndex(), c.value);
            EXPECT_EQ(Band(c.partner, a).GetBwIndex(), c.value);
            break;
        case Edit::Gain:
            Type(m_page->BandGainEdit(a), c.value);
            Command(5000 + a);
            EXPECT_EQ(Band(c.current, a).GetGainIndex(), c.value);
            EXPECT_EQ(Band(c.partner, a).GetGainIndex(), c.value);
            // Committing the gain field also moves the band's slider to the same index.
            EXPECT_EQ(m_page->BandSlider(a).GetPosByMode(), c.value);
            break;
        case Edit::SliderMove:
        case Edit::SliderRelease:
            m_page->BandSlider(a).SetPosByMode(c.value);
            // 10449 is sent for a move and 10450 for a release, with the slider's id 5100 + band
            // and its raw position, and the handler must return 1.
            EXPECT_EQ(m_page->OnMessage(c.edit == Edit::SliderMove ? 10449 : 10450, 5100 + a,
                                        m_page->BandSlider(a).GetPos()),
                      1);
            EXPECT_EQ(Band(c.current, a).GetGainIndex(), c.value);
            EXPECT_EQ(Band(c.partner, a).GetGainIndex(), c.value);
            // The gain spin follows the slider.
            EXPECT_EQ(m_page->BandGainSpin(a).Position(), c.value);
            break;
        case Edit::Bypass:
            Command(5320 + a);
            EXPECT_NE(Band(c.current, a).IsBypassedOrFlat(), 0);
            EXPECT_NE(Band(c.partner, a).IsBypassedOrFlat(), 0);
            EXPECT_EQ(m_page->BandBypassButton(a).GetChecked(), 1);
            EXPECT_EQ(m_page->BandGainEdit(a).text(), "0.0");
            break;
        }
        EXPECT_EQ(Band(3, a).GetGainIndex(), untouchedGain);
        EXPECT_EQ(Band(3, a).GetFreq(), untouchedFreq);
        EXPECT_EQ(m_page->BandLabel(a).GetTextColor(), QColor(255, 0, 0));
        CNumEdit* fields[] = {&m_page->BandFreqEdit(a), &m_page->BandBwEdit(a),
                              &m_page->BandGainEdit(a)};
        EXPECT_EQ(m_page->HighlightedField(), fields[fieldKind]);
        EXPECT_TRUE(fields[fieldKind]->GetHighlight());
        EXPECT_EQ(m_page->Graph().GetHighlight(), a);
        EXPECT_EQ(OutputEditedFlags[c.current].load(), 1);
        // For every edit the bypass button follows flatness. Index 200 is 0 dB, so typing it must
        // leave the band flat.
        const bool flat = Band(c.current, a).IsBypassedOrFlat() != 0;
        EXPECT_EQ(m_page->BandBypassButton(a).GetChecked(), flat ? 1 : 0);
        if (c.edit == Edit::Gain && c.value == 200) {
            EXPECT_TRUE(flat);
        }
        // The previous band's label is back to its own colour.
        EXPECT_EQ(m_page->BandLabel(a - 1).GetTextColor(), QColor(147, 156, 171));
    }
}

// Bypass keeps the stored gain. Index 260 shows 0.0 while bypassed and, after the second click,
// shows 6.0 again with the slider at 260; that is ten index steps per dB above 200.
TEST_F(OutputEqTest, BypassOfABandRestoresItsGainWhenClickedAgain) {
    Band(1, 3).SetGainIndex(260);
    Select(1);
    Command(5323);
    EXPECT_EQ(m_page->BandGainEdit(3).text(), "0.0");
    Command(5323);
    EXPECT_EQ(Band(1, 3).IsBypassedOrFlat(), 0);
    EXPECT_EQ(m_page->BandBypassButton(3).GetChecked(), 0);
    EXPECT_EQ(m_page->BandGainEdit(3).text(), "6.0");
    EXPECT_EQ(m_page->BandSlider(3).GetPosByMode(), 260);
}

// With every band of output 1 already flat, the all-bands button is checked, and command 1976 then
// neither asks nor reports anything to the owner.
TEST_F(OutputEqTest, AllBandsRestoreOnAFlatOutputAsksNothingAndSendsNothing) {
    Select(1); // every band at 0 dB: flat, so the button is lit
    ASSERT_EQ(m_page->AllBypassButton().GetChecked(), 1);
    ScopedModalAnswerer answer(AnswerAll(IDYES));
    Command(1976);
    EXPECT_EQ(answer.MessageBoxCount(), 0);
    EXPECT_EQ(m_page->AllBypassButton().GetChecked(), 1);
    EXPECT_TRUE(m_owner.sent.empty());
    EXPECT_TRUE(m_owner.sentLocked.empty());
}

// Gains of 210 to 212 leave only band 4, at 200, flat. Answering No must keep it that way, leave
// the button unchecked and send nothing.
TEST_F(OutputEqTest, AllBandsBypassAnsweredNoLeavesEveryBandAsItWas) {
    for (int a = 0; a < COutputDlg::kBands; ++a)
        Band(1, a).SetGainIndex(210 + a % 3);
    Band(1, 4).SetGainIndex(200);
    Select(1);
    ASSERT_EQ(m_page->AllBypassButton().GetChecked(), 0);
    ScopedModalAnswerer answer(AnswerAll(IDNO));
    Command(1976);
    ASSERT_EQ(answer.MessageBoxCount(), 1);
    EXPECT_EQ(answer.Requests()[0].text, "Whether ByPass All EQ?");
    for (int a = 0; a < COutputDlg::kBands; ++a)
        EXPECT_EQ(Band(1, a).IsBypassedOrFlat() != 0, a == 4) << a;
    EXPECT_EQ(m_page->AllBypassButton().GetChecked(), 0);
    EXPECT_TRUE(m_owner.sent.empty());
    EXPECT_TRUE(m_owner.sentLocked.empty());
}

// Answered Yes, the all-bands bypass marks output 2 for a bypass update, puts output 1 once in
// sent and outputs 1 and 2 in sentLocked, and checks every band's button.
TEST_F(OutputEqTest, AllBandsBypassAnsweredYesSendsTheCurrentAndTheLinkedOutputs) {
    for (int a = 0; a < COutputDlg::kBands; ++a) {
        Band(1, a).SetGainIndex(230);
        Band(2, a).SetGainIndex(230);
    }
    Select(1);
    {
        ScopedModalAnswerer answer(AnswerAll(IDYES));
        Command(1976);
        EXPECT_EQ(answer.MessageBoxCount(), 1);
    }
    EXPECT_EQ(m_page->AllBypassButton().GetChecked(), 1);
    EXPECT_EQ(Out(2).UpdateEqBypass(), 1);
    EXPECT_EQ(m_owner.sent, std::vector<int>{1});
    EXPECT_EQ(m_owner.sentLocked, (std::vector<int>{1, 2}));
    for (int a = 0; a < COutputDlg::kBands; ++a)
        EXPECT_EQ(m_page->BandBypassButton(a).GetChecked(), 1);

    // Restore: both outputs get their bands back.
    m_owner.sent.clear();
    m_owner.sentLocked.clear();
    // A fresh answerer, so Requests()[0] is the restore question, not the earlier one.
    ScopedModalAnswerer answer(AnswerAll(IDYES));
    Command(1976);
    EXPECT_EQ(answer.Requests()[0].text, "Whether Restore All EQ?");
    // Index 230 comes back on output 1 and shows as 3.0.
    EXPECT_EQ(Band(1, 7).GetGainIndex(), 230);
    EXPECT_EQ(Band(1, 7).IsBypassedOrFlat(), 0);
    EXPECT_EQ(Band(2, 7).IsBypassedOrFlat(), 0);
    EXPECT_EQ(m_page->BandGainEdit(7).text(), "3.0");
    EXPECT_EQ(m_page->AllBypassButton().GetChecked(), 0);
    EXPECT_EQ(m_owner.sentLocked, (std::vector<int>{1, 2}));
}

// Output 2 was bypassed on its own before the group bypass. After the group bypass and restore,
// its band 9 must be active again at its own 240.
TEST_F(OutputEqTest, AllBandsBypassKeepsTheSavedStatesOfALinkedOutputAlreadyBypassed) {
    for (int a = 0; a < COutputDlg::kBands; ++a) {
        Band(1, a).SetGainIndex(230);
        Band(2, a).SetGainIndex(240);
    }
    Out(2).SetAllBandsBypass(1); // output 2 already bypassed on its own
    Select(1);
    ScopedModalAnswerer answer(AnswerAll(IDYES));
    Command(1976); // bypass all on output 1 and its group
    Command(1976); // restore all
    EXPECT_EQ(Band(2, 9).IsBypassedOrFlat(), 0);
    EXPECT_EQ(Band(2, 9).GetGainIndex(), 240);
}

// Command 5686 switches the mode and 5687 resets, and each asks first, in English when g_nLanguage
// is 0 and in Chinese when it is 1. The mode switch's question depends on the current mode. No
// changes nothing. Yes calls the owner's reset once, flips output 1's mode only for 5686, enables
// band frequency fields only in parametric mode and clears the graph highlight.
TEST_F(OutputEqTest, ModeSwitchAndResetAskInBothLanguagesAndResetTheLinkedBands) {
    struct Case {
        int command;
        int language;
        int mode; // the output's mode before: 1 graphic, 0 parametric
        const char* question;
    };
    const Case cases[] = {
        {5686, 0, 1, "Whether the G.EQ Mode convert to P.EQ Mode?"},
        {5686, 1, 1, "是否把图示均衡模式转换为参量均衡模式?"},
        {5686, 0, 0, "Whether the P.EQ Mode convert to G.EQ Mode?"},
        {5686, 1, 0, "是否把参量均衡模式转换为图示均衡模式?"},
        {5687, 0, 1, "Whether the reset All EQ?"},
        {5687, 1, 1, "是否重置所有均衡?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        g_nLanguage = c.language;
        Out(1).SetEqFixedFreq(c.mode);
        Band(1, 6).SetFreq(777, 1);
        Band(1, 6).SetGainIndex(250);
        Band(2, 6).SetGainIndex(260);
        Out(2).SetEqFixedFreq(1);
        // Select after the setup so the page shows output 1 with band 6 at 777 Hz.
        Select(1);
        {
            ScopedModalAnswerer no(AnswerAll(IDNO));
            Command(c.command);
            ASSERT_EQ(no.MessageBoxCount(), 1);
            EXPECT_EQ(no.Requests()[0].text, QString::fromUtf8(c.question));
        }
        EXPECT_EQ(Band(1, 6).GetFreq(), 777);
        EXPECT_EQ(Out(1).GetEqFixedFreq(), c.mode);
        EXPECT_EQ(m_owner.eqResets, 0);

        // The owner's reset is the view's; here it resets as the view does.
        m_owner.onEqReset = [this] {
            for (int k : {1, 2})
                for (int a = 0; a < COutputDlg::kBands; ++a)
                    Band(k, a).ResetBand(g_nIsoBandFreqs[size_t(a)]);
            // Reloading lets the fields show the reset band 6 at 80 and 0.0, as checked below.
            m_page->LoadBands();
        };
        ScopedModalAnswerer yes(AnswerAll(IDYES));
        Command(c.command);
        EXPECT_EQ(m_owner.eqResets, 1);
        EXPECT_EQ(Out(1).GetEqFixedFreq(), c.command == 5686 ? 1 - c.mode : c.mode);
        EXPECT_EQ(m_page->BandFreqEdit(0).isEnabled(), Out(1).GetEqFixedFreq() == 0);
        EXPECT_EQ(Out(2).GetEqFixedFreq(), 1); // linked outputs keep their mode
        EXPECT_EQ(m_page->BandFreqEdit(6).GetValue(), 80);
        EXPECT_EQ(m_page->BandGainEdit(6).text(), "0.0");
        EXPECT_EQ(m_page->Graph().GetHighlight(), -1);
        // The counter and the hook are cleared so the next case starts from zero reset calls.
        m_owner.eqResets = 0;
        m_owner.onEqReset = nullptr;
    }
    // Puts the language global back for later tests.
    g_nLanguage = 0;
}

// The graph has changed band 3 of output 1. The notice fills its fields (gain 280 shows as 8.0)
// and copies frequency, bandwidth and gain to linked output 2 but not to output 3. It also leaves
// the graph highlight at -1, highlights the gain field and, unlike a crossover drag, sets the
// edited flag.
TEST_F(OutputEqTest, GraphDragOfALinkedBandFillsTheFieldsAndCopiesTheBand) {
    Band(1, 3).SetFreq(64, 1);
    Band(1, 3).SetBwIndex(120);
    Band(1, 3).SetGainIndex(280);
    Send(kMsgGraphNotify, 3, 768 + 1);
    EXPECT_EQ(m_page->BandFreqEdit(3).GetValue(), 64);
    EXPECT_EQ(m_page->BandBwEdit(3).GetValue(), 120);
    EXPECT_EQ(m_page->BandGainEdit(3).text(), "8.0");
    EXPECT_EQ(m_page->BandSlider(3).GetPosByMode(), 280);
    EXPECT_EQ(m_page->BandBypassButton(3).GetChecked(), 0);
    EXPECT_EQ(Band(2, 3).GetFreq(), 64);
    EXPECT_EQ(Band(2, 3).GetBwIndex(), 120);
    EXPECT_EQ(Band(2, 3).GetGainIndex(), 280);
    EXPECT_NE(Band(3, 3).GetGainIndex(), 280);
    EXPECT_EQ(m_page->Graph().GetHighlight(), -1);
    EXPECT_EQ(m_page->HighlightedField(), &m_page->BandGainEdit(3));
    EXPECT_EQ(OutputEditedFlags[1].load(), 1);
}

// Gain 60 lies outside the field's range, so the notice asks a question, and a Yes leads to one
// owner command98. That first notice clears the released flag, so the following timer tick posts
// nothing and no second question appears.
TEST_F(OutputEqTest, AQuestionFromAGraphMessageIsNotAskedAgainOnTheNextTick) {
    m_page->show();
    Band(1, 8).SetGainIndex(60); // out of the field's range
    CFStatic& graph = m_page->Graph();
    graph.HighlightBand(8); // the graph reports band 8
    // The button released over the graph: the graph reports on each tick until the page has
    // taken the release.
    QTest::mousePress(&graph, Qt::LeftButton, {}, QPoint(900, 300));
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, QPoint(900, 300));
    ASSERT_EQ(graph.IsReleased(), 1);
    ScopedModalAnswerer answer(AnswerAll(IDYES));
    Send(kMsgGraphNotify, 8, 768 + 1);
    EXPECT_EQ(answer.MessageBoxCount(), 1);
    EXPECT_EQ(m_owner.command98, 1);
    EXPECT_EQ(graph.IsReleased(), 0);
    // The next tick posts nothing, so nothing asks again.
    graph.OnTimer(kGraphNotifyTimer);
    // Delivers anything the tick posted before counting again.
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.MessageBoxCount(), 1);
    EXPECT_EQ(m_owner.command98, 1);
    // Linked output untouched: the handler stopped at the refusal.
    EXPECT_NE(Band(2, 8).GetGainIndex(), 60);
}

// Band 6 is bypassed on both outputs, by its own button 5326 or by the all-bands command 1976. A
// graph notice then shows it at 0.0 but must not store that on the linked band, so the second
// command brings back 260 on both outputs.
TEST_F(OutputEqTest, AGraphMessageKeepsTheStoredGainOfABypassedLinkedBand) {
    struct Case {
        const char* name;
        int command; // switches the bypass on and, the second time, off again
    };
    for (const Case& c : {Case{"band bypass", 5326}, Case{"all bands bypass", 1976}}) {
        SCOPED_TRACE(c.name);
        for (int k : {1, 2})
            for (int a = 0; a < COutputDlg::kBands; ++a)
                Band(k, a).SetGainIndex(a == 6 ? 260 : 230);
        Select(1);
        ScopedModalAnswerer answer(AnswerAll(IDYES));
        Command(c.command);
        ASSERT_NE(Band(2, 6).IsBypassedOrFlat(), 0);
        // A click on the graph reports band 6, shown at 0 dB while it is bypassed.
        Send(kMsgGraphNotify, 6, 768 + 1);
        EXPECT_EQ(m_page->BandGainEdit(6).text(), "0.0");
        Command(c.command);
        for (int k : {1, 2}) {
            EXPECT_EQ(Band(k, 6).IsBypassedOrFlat(), 0) << k;
            EXPECT_EQ(Band(k, 6).GetGainIndex(), 260) << k;
        }
    }
}

// Moving band 8's slider while band 3's gain field has focus moves the highlight and the focus to
// band 8's gain field and stores 250 on output 1.
TEST_F(OutputEqTest, ReleasingABandSliderFocusesThatBandsGainField) {
    m_page->show();
    m_page->activateWindow();
    (void)QTest::qWaitForWindowActive(m_page.get());
    Send(COutputDlg::kMsgGraphSelect, 3); // band 3's gain field highlighted and focused
    ASSERT_TRUE(m_page->BandGainEdit(3).hasFocus());
    m_page->BandSlider(8).SetPosByMode(250);
    m_page->OnMessage(CBitmapSlider::kMsgMoved, 5108, m_page->BandSlider(8).GetPos());
    EXPECT_EQ(m_page->HighlightedField(), &m_page->BandGainEdit(8));
    EXPECT_TRUE(m_page->BandGainEdit(8).hasFocus());
    EXPECT_EQ(Band(1, 8).GetGainIndex(), 250);
}

// Element 12 is a band, so its gain field is highlighted and its label turns red. Element 31, the
// high-pass handle in the crossover tests, leaves no band label highlighted.
TEST_F(OutputEqTest, SelectingAnElementFocusesItsField) {
    m_page->show();
    m_page->activateWindow();
    Send(COutputDlg::kMsgGraphSelect, 12);
    EXPECT_EQ(m_page->HighlightedField(), &m_page->BandGainEdit(12));
    EXPECT_EQ(m_page->BandLabel(12).GetTextColor(), QColor(255, 0, 0));
    Send(COutputDlg::kMsgGraphSelect, 31);
    EXPECT_EQ(m_page->HighlightedLabel(), nullptr);
}

// The same release rule as for the crossover handles: the first notice after a release clears the
// flag and focuses band 3's gain field.
TEST_F(OutputEqTest, AGraphMessageAfterTheButtonWasReleasedFocusesTheGainField) {
    m_page->show();
    m_page->activateWindow();
    (void)QTest::qWaitForWindowActive(m_page.get());
    // A click on the graph away from every handle: released.
    QTest::mousePress(&m_page->Graph(), Qt::LeftButton, {}, QPoint(900, 300));
    QTest::mouseRelease(&m_page->Graph(), Qt::LeftButton, {}, QPoint(900, 300));
    ASSERT_EQ(m_page->Graph().IsReleased(), 1);
    Send(kMsgGraphNotify, 3, 768 + 1);
    EXPECT_EQ(m_page->Graph().IsReleased(), 0);
    EXPECT_TRUE(m_page->BandGainEdit(3).hasFocus());
}
