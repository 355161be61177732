/*
 * Drives the output page's crossover controls through OnMessage, then checks the filters of the
 * selected output, its linked partner and an unlinked output, along with the page's fields and
 * graph highlight. The fixture links outputs 3 and 4 and leaves output 5 alone, so any change that
 * reaches output 5 shows a leak. It gives all three a 100 Hz high-pass and an 8000 Hz low-pass,
 * then selects output 3. Each test changes a filter or a control, sends the matching message and
 * reads the state back. The link table is global, so TearDown must put every output back into its
 * own group before the base teardown runs.
 */
#include "OutputDlgFixture.h"

#include "CFStatic.h"

#include <QTest>

// The crossover panel of the output page: the frequency fields with their clamp against the
// opposite filter, the family and slope lists by both paths, the hidden centre lists, the graph's
// crossover handles and the list notice clearing the label highlight.

namespace {
// Graph element indices of the two crossover handles, compared with the graph's highlight and
// passed as the element of graph notices.
constexpr int kHpf = 31, kLpf = 32;
} // namespace

class OutputCrossoverTest : public OutputPageTest {
protected:
    void SetUp() override {
        OutputPageTest::SetUp();
        // Outputs 3 and 4 share a group, so edits on 3 must reach 4, while 5 keeps the values set
        // below.
        Link({3, 4}, 20);
        for (int k : {3, 4, 5}) {
            Out(k).GetHPF()->SetFreq(100, 1);
            Out(k).GetLPF()->SetFreq(8000, 1);
        }
        // Output 3 is the edited output in every test of this file.
        Select(3);
    }
    void TearDown() override {
        // Without this reset the 3–4 link in the global table would carry into later tests.
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        OutputPageTest::TearDown();
    }
    void Send(UINT msg, WPARAM wParam, LPARAM lParam = 0) {
        m_page->OnMessage(msg, wParam, lParam);
    }
    // Marks the field modified before the command so the page gets a changed value, as after
    // typing.
    void Type(CNumEdit& edit, int id, int value) {
        edit.SetValue(value);
        edit.SetModify(true);
        Send(WM_COMMAND, WPARAM(id));
    }
    CFilter& Hpf(int k) { return *Out(k).GetHPF(); }
    CFilter& Lpf(int k) { return *Out(k).GetLPF(); }
};

// Each case resets both linked outputs, types into one field and expects the high-pass never above
// the low-pass. For example, 400 typed into the low-pass under a 500 Hz high-pass ends at 500 on
// the filter and in the field, while 3000 typed is kept.
TEST_F(OutputCrossoverTest, TypedFrequenciesKeepTheHighPassNotAboveTheLowPass) {
    struct Case {
        const char* name;
        int hpf, lpf; // before
        bool typeLow; // the field typed into
        int typed;
        int hpfAfter, lpfAfter, fieldAfter;
    };
    const Case cases[] = {
        {"low-pass below the high-pass", 500, 1000, true, 400, 500, 500, 500},
        {"high-pass above the low-pass", 500, 1000, false, 2000, 1000, 1000, 1000},
        {"high-pass equal to the low-pass", 500, 1000, false, 1000, 1000, 1000, 1000},
        {"low-pass equal to the high-pass", 500, 1000, true, 500, 500, 500, 500},
        {"an ordinary low-pass", 500, 1000, true, 3000, 500, 3000, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k : {3, 4}) {
            Hpf(k).SetFreq(c.hpf, 1);
            Lpf(k).SetFreq(c.lpf, 1);
        }
        Select(3);
        // Cleared so the check below shows that the commit itself set output 3's edited flag.
        OutputEditedFlags[3] = 0;
        CNumEdit& field = c.typeLow ? m_page->LpfFreqEdit() : m_page->HpfFreqEdit();
        // 1005 and 1004 are the command ids of the low-pass and high-pass fields, matching the
        // field chosen above.
        Type(field, c.typeLow ? 1005 : 1004, c.typed);
        EXPECT_EQ(Hpf(3).GetFreq(), c.hpfAfter);
        EXPECT_EQ(Lpf(3).GetFreq(), c.lpfAfter);
        EXPECT_EQ(field.GetValue(), c.fieldAfter);
        // The linked output takes the same value on the same filter.
        EXPECT_EQ(Hpf(4).GetFreq(), c.hpfAfter);
        EXPECT_EQ(Lpf(4).GetFreq(), c.lpfAfter);
        // Output 5 is outside the group and keeps the 100 Hz from SetUp.
        EXPECT_EQ(Hpf(5).GetFreq(), 100);
        EXPECT_EQ(OutputEditedFlags[3], 1);
        // The graph highlights the handle of the filter that was typed into.
        EXPECT_EQ(m_page->Graph().GetHighlight(), c.typeLow ? kLpf : kHpf);
    }
}

// Each list change is sent twice over, as a kMsgListSelect notice carrying the list's id and as a
// WM_COMMAND carrying the control id, and both must change only that attribute of that filter on
// outputs 3 and 4.
TEST_F(OutputCrossoverTest, FamilyAndSlopeListsReachTheSameFilterOfTheLinkedOutputs) {
    struct Case {
        const char* name;
        CComBoxBtn& (COutputDlg::*list)();
        int listId, controlId;
        int value;
        bool highPass, slope;
    };
    const Case cases[] = {
        {"high-pass slope OFF", &COutputDlg::HpfSlopeList, 1015, 1012, 8, true, true},
        {"low-pass slope 48dB/Oct", &COutputDlg::LpfSlopeList, 1017, 1013, 7, false, true},
        {"low-pass family", &COutputDlg::LpfFamilyList, 1016, 1011, 2, false, false},
        {"high-pass family", &COutputDlg::HpfFamilyList, 1014, 1010, 1, true, false},
    };
    for (bool byCommand : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byCommand ? " (command)" : " (notice)"));
            // Every filter starts at slope 3 and family 0, the untouched values checked below.
            for (int k : {3, 4, 5}) {
                for (CFilter* f : {&Hpf(k), &Lpf(k)}) {
                    f->SetSlope(3, 1);
                    f->SetFamily(0, 1);
                }
            }
            Select(3);
            OutputEditedFlags[3] = 0;
            ((*m_page).*c.list)().SetCurSel(c.value);
            // The high word 1 is the notification code of the WM_COMMAND, beside the control id.
            if (byCommand)
                Send(WM_COMMAND, MAKEWPARAM(c.controlId, 1));
            else
                Send(COutputDlg::kMsgListSelect, WPARAM(c.listId));
            // Reads the slope or the family, as the case asks, so one check serves both kinds.
            const auto value = [&](CFilter& f) { return c.slope ? f.GetSlope() : f.GetFamily(); };
            const int untouched = c.slope ? 3 : 0;
            for (int k : {3, 4}) {
                EXPECT_EQ(value(c.highPass ? Hpf(k) : Lpf(k)), c.value) << k;
                // The opposite filter on the same outputs must keep its start value.
                EXPECT_EQ(value(c.highPass ? Lpf(k) : Hpf(k)), untouched) << k;
            }
            EXPECT_EQ(value(c.highPass ? Hpf(5) : Lpf(5)), untouched);
            EXPECT_EQ(OutputEditedFlags[3], 1);
            EXPECT_EQ(m_page->Graph().GetHighlight(), c.highPass ? kHpf : kLpf);
        }
    }
}

TEST_F(OutputCrossoverTest, TheHiddenHighPassCentreListSetsTheFrequencyAndItsTwinNothing) {
    Lpf(3).SetFreq(400, 1);
    Select(3);
    const int spinBefore = m_page->HpfFreqEdit().GetValue();
    auto* centre = static_cast<CComBoxBtn*>(m_page->GetDlgItem(4703));
    ASSERT_NE(centre, nullptr);
    centre->SetCurSel(7); // 100 Hz
    // 1100 is this list's notice id and 4703 its control id; the two selections below use one path
    // each.
    Send(COutputDlg::kMsgListSelect, 1100);
    EXPECT_EQ(Hpf(3).GetFreq(), 100);
    centre->SetCurSel(14); // 500 Hz, above the low-pass: held at 400
    Send(WM_COMMAND, MAKEWPARAM(4703, 1));
    EXPECT_EQ(Hpf(3).GetFreq(), 400);
    EXPECT_EQ(Hpf(4).GetFreq(), 400);
    // This list does not rewrite the high-pass field, which still holds the value read before.
    EXPECT_EQ(m_page->HpfFreqEdit().GetValue(), spinBefore);

    auto* twin = static_cast<CComBoxBtn*>(m_page->GetDlgItem(4704));
    ASSERT_NE(twin, nullptr);
    // Selecting in the twin, by notice and then by command, leaves both filters of output 3 at
    // 400.
    twin->SetCurSel(3);
    Send(COutputDlg::kMsgListSelect, 1101);
    Send(WM_COMMAND, MAKEWPARAM(4704, 1));
    EXPECT_EQ(Lpf(3).GetFreq(), 400);
    EXPECT_EQ(Hpf(3).GetFreq(), 400);
}

// The graph moves the filter itself, and the notice then only mirrors it: the field shows 5000,
// partner 4 copies the low-pass but keeps its 100 Hz high-pass, output 5 keeps 8000, and, unlike a
// typed commit, the edited flag stays 0.
TEST_F(OutputCrossoverTest, AGraphDragOfTheLowPassUpdatesFieldLinkedOutputsAndHighlights) {
    OutputEditedFlags[3] = 0;
    Lpf(3).SetFreq(5000, 1); // the graph has moved the filter
    Send(kMsgGraphNotify, kLpf, 768 + 1);
    EXPECT_EQ(m_page->LpfFreqEdit().GetValue(), 5000);
    EXPECT_EQ(Lpf(4).GetFreq(), 5000);
    EXPECT_EQ(Hpf(4).GetFreq(), 100);
    EXPECT_EQ(Lpf(5).GetFreq(), 8000);
    EXPECT_EQ(m_page->Graph().GetHighlight(), kLpf);
    // The field takes the highlight, not a band label.
    EXPECT_EQ(m_page->HighlightedField(), &m_page->LpfFreqEdit());
    EXPECT_EQ(m_page->HighlightedLabel(), nullptr);
    EXPECT_EQ(OutputEditedFlags[3], 0);

    Hpf(3).SetFreq(250, 1);
    Send(kMsgGraphNotify, kHpf, 768 + 1);
    EXPECT_EQ(m_page->HpfFreqEdit().GetValue(), 250);
    EXPECT_EQ(Hpf(4).GetFreq(), 250);
    EXPECT_EQ(m_page->HighlightedField(), &m_page->HpfFreqEdit());
    // Moving to the high-pass handle takes the highlight off the low-pass field.
    EXPECT_FALSE(m_page->LpfFreqEdit().GetHighlight());
    EXPECT_EQ(OutputEditedFlags[3], 0);
}

// A press and release away from any handle sets the graph's released flag. The next notice takes
// it back to 0 and focuses the notified filter's field. The page must be shown and active for
// hasFocus to hold.
TEST_F(OutputCrossoverTest, AHandleMessageAfterTheButtonWasReleasedFocusesItsField) {
    m_page->show();
    m_page->activateWindow();
    (void)QTest::qWaitForWindowActive(m_page.get());
    QTest::mousePress(&m_page->Graph(), Qt::LeftButton, {}, QPoint(900, 300));
    QTest::mouseRelease(&m_page->Graph(), Qt::LeftButton, {}, QPoint(900, 300));
    ASSERT_EQ(m_page->Graph().IsReleased(), 1);
    Lpf(3).SetFreq(6000, 1);
    Send(kMsgGraphNotify, kLpf, 768 + 1);
    EXPECT_EQ(m_page->Graph().IsReleased(), 0);
    EXPECT_TRUE(m_page->LpfFreqEdit().hasFocus());
}

TEST_F(OutputCrossoverTest, EveryListNoticeClearsTheLabelHighlight) {
    // 1014 to 1017 are the family and slope lists, and 1100 and 1101 the centre lists. Each notice
    // must drop the band label set red just before it.
    for (int listId : {1014, 1015, 1016, 1017, 1100, 1101}) {
        m_page->HighlightBandLabel(5, true);
        ASSERT_NE(m_page->HighlightedLabel(), nullptr);
        Send(COutputDlg::kMsgListSelect, WPARAM(listId));
        EXPECT_EQ(m_page->HighlightedLabel(), nullptr) << listId;
    }
}

// Up and Down move between entries of a frequency table rather than by 1 Hz. From 1000 the next
// entry lies above 1000 and under 1060, and Down returns exactly to 1000.
TEST_F(OutputCrossoverTest, UpAndDownInAFrequencyFieldStepAlongTheDisplayFrequencies) {
    Hpf(3).SetFreq(1000, 1); // entry 136 of the display frequencies
    Select(3);
    QTest::keyClick(&m_page->HpfFreqEdit(), Qt::Key_Up);
    const int up = Hpf(3).GetFreq();
    EXPECT_GT(up, 1000);
    EXPECT_LT(up, 1060); // the next entry, about 1/24 octave higher
    EXPECT_EQ(m_page->HpfFreqEdit().GetValue(), up);
    EXPECT_EQ(Hpf(4).GetFreq(), up); // the linked output follows
    QTest::keyClick(&m_page->HpfFreqEdit(), Qt::Key_Down);
    EXPECT_EQ(Hpf(3).GetFreq(), 1000);
}
