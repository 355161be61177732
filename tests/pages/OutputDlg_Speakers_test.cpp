// The car picture's speaker icons and the choice of the current output: which icons show and
// light, what a click does to the view's strips and mixer markers, SelectOutput by link masks,
// and ToggleLinkView. Each change of the current output is told to the owner once.

#include "OutputDlgFixture.h"
#include "SpeakerType.h"

#include <QTest>

namespace {

// A strip of the view as the page sees it.
struct FakeStrip : COutputStrip {
    void SetSelectCheck(int flag) override { select = flag; }
    int GetSelectCheck() const override { return select; }
    void SetSpeakerButtonSelected(int flag) override { speaker = flag; }
    void SetLinkFields(int value) override { linkFields = value; }
    int LinkMask() const override { return mask; }
    void UpdateSpeakerCaption() override {}
    void SetInputRouted(int, int) override {}

    int select = 0, speaker = 0, linkFields = -1, mask = 0;
};

class StripOwner : public OwnerRecorder {
public:
    StripOwner() {
        for (int i = 0; i < 12; ++i)
            strips[size_t(i)].mask = 1 << i;
    }
    COutputStrip* OutputStrip(int i) override { return &strips[size_t(i)]; }
    void MixerChannelLeave(int) override { ++leaves; }
    void MixerChannelEnter(int) override { ++enters; }
    void InvalidateStripArea() override { ++repaints; }
    void SendOutputTypes(int n, int mode) override { typesSent.push_back({n, mode}); }
    void CurrentOutputChanged(int n) override { madeCurrent.push_back(n); }

    std::array<FakeStrip, 12> strips;
    int leaves = 0, enters = 0, repaints = 0;
    std::vector<int> madeCurrent; // the owner told of each new current output
    std::vector<std::pair<int, int>> typesSent;
};

// The outputs whose strip is marked (select button checked and speaker button selected).
std::vector<int> Marked(const StripOwner& owner) {
    std::vector<int> marked;
    for (int i = 0; i < 12; ++i) {
        const FakeStrip& s = owner.strips[size_t(i)];
        EXPECT_EQ(s.select, s.speaker) << i;
        if (s.select) marked.push_back(i);
    }
    return marked;
}

class SpeakerIconTest : public OutputPageTest {
protected:
    void SetUp() override {
        OutputPageTest::SetUp();
        m_page->m_pView = &m_strips;
        m_page->show();
    }
    void TearDown() override {
        g_bLRLink = 0;
        for (int i = 0; i < 12; ++i)
            OutputLinkTable.group[i] = i;
        OutputPageTest::TearDown();
    }
    CBtnPng& IconOf(int output) { return m_page->SpeakerIcon(ChannelType(output)); }
    void Click(int output) { QTest::mouseClick(&IconOf(output), Qt::LeftButton); }
    void Mark(std::initializer_list<int> outputs) {
        for (int i : outputs)
            m_strips.strips[size_t(i)].select = m_strips.strips[size_t(i)].speaker = 1;
    }

    StripOwner m_strips;
};

} // namespace

// The start-up types: outputs 0..8 at 22, 23, 6, 12, 14, 17, 13, 16, 21, outputs 9..11 none.
TEST_F(SpeakerIconTest, OneIconPerOutputWithAPositionTheCurrentOneLit) {
    std::vector<int> shown;
    for (int p = 1; p <= 24; ++p) {
        CBtnPng& icon = m_page->SpeakerIcon(p);
        if (!icon.isVisibleTo(m_page.get())) continue;
        shown.push_back(p);
        EXPECT_EQ(ChannelType(icon.GetTag()), p);
        EXPECT_EQ(icon.GetCheck(), icon.GetTag() == 0 ? 1 : 0) << p;
        // Each icon takes its picture's size at its place.
        EXPECT_EQ(icon.size(), p >= 22 ? QSize(22, 14) : QSize(20, 14)) << p;
    }
    EXPECT_EQ(shown, (std::vector<int>{6, 12, 13, 14, 16, 17, 21, 22, 23}));
    // An output of type 0 has no icon; positions outside 1..24 are ignored.
    ChannelType(2) = 0;
    m_page->RefreshSpeakerIcons();
    EXPECT_FALSE(m_page->SpeakerIcon(6).isVisibleTo(m_page.get()));
    for (int p : {0, 25, -1}) {
        m_page->ShowSpeakerIcon(p, 1, 3);
        m_page->HideSpeakerIcon(p);
        m_page->SetSpeakerIconCheck(p, 1);
    }
    int visible = 0;
    for (int p = 1; p <= 24; ++p)
        visible += m_page->SpeakerIcon(p).isVisibleTo(m_page.get()) ? 1 : 0;
    EXPECT_EQ(visible, 8);
    // A command from an icon never shown (position 20, no output) selects nothing.
    SendMessage(m_page.get(), WM_COMMAND, MAKEWPARAM(4600, 0), 0);
    EXPECT_EQ(CurrentOutput.load(), 0);
    EXPECT_EQ(m_strips.leaves, 0);
    // Positions 2 and 6, and 8 and 12, share a place (no allocation takes both).
    EXPECT_EQ(m_page->SpeakerIcon(2).pos(), m_page->SpeakerIcon(6).pos());
    EXPECT_EQ(m_page->SpeakerIcon(8).pos(), m_page->SpeakerIcon(12).pos());
}

TEST_F(SpeakerIconTest, IconClicks) {
    struct Case {
        const char* name;
        std::vector<int> linked; // one link group
        int current;
        int click;
        int expectCurrent;
        std::vector<int> marked;
        int hooks; // leave and enter calls each
    };
    const Case cases[] = {
        {"the lit icon of the current output", {}, 0, 0, 0, {}, 0},
        {"another output", {}, 0, 3, 3, {3}, 12},
        {"a member of the current output's group", {2, 5}, 2, 5, 5, {2, 5}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 12; ++i)
            OutputLinkTable.group[i] = i;
        for (int i : c.linked)
            OutputLinkTable.group[i] = c.linked.front();
        Select(c.current);
        m_page->RefreshSpeakerIcons();
        m_strips = StripOwner();
        // A change the page has not loaded shows only when the page reloads.
        const QString gainText = m_page->GainEdit().text();
        const int gain = Out(c.current).GetGain();
        Out(c.expectCurrent).SetGain(gain >= 300 ? gain - 123 : gain + 123);
        Click(c.click);
        EXPECT_EQ(CurrentOutput.load(), c.expectCurrent);
        EXPECT_EQ(Marked(m_strips), c.marked);
        EXPECT_EQ(m_strips.leaves, c.hooks);
        EXPECT_EQ(m_strips.enters, c.hooks);
        EXPECT_EQ(m_strips.repaints, c.hooks ? 1 : 0);
        EXPECT_EQ(m_strips.madeCurrent,
                  c.hooks ? std::vector<int>{c.expectCurrent} : std::vector<int>{});
        EXPECT_EQ(IconOf(c.click).GetCheck(), 1);
        if (c.hooks == 0) {
            EXPECT_EQ(m_page->GainEdit().text(), gainText);
            continue;
        }
        EXPECT_NE(m_page->GainEdit().text(), gainText);
        EXPECT_EQ(IconOf(c.current).GetCheck(), 0);
        EXPECT_EQ(m_page->IconChannel(), c.click);
        // The other members of the old group get their link fields cleared.
        for (int i : c.linked)
            EXPECT_EQ(m_strips.strips[size_t(i)].linkFields, i == c.current ? -1 : 0) << i;
    }
}

TEST_F(SpeakerIconTest, SelectOutputFollowsTheLinkMasks) {
    Select(2);
    m_strips.strips[2].mask = m_strips.strips[5].mask = (1 << 2) | (1 << 5);
    m_strips.strips[9].mask = m_strips.strips[10].mask = (1 << 9) | (1 << 10);
    Mark({2, 5});
    m_page->SelectOutput(9);
    EXPECT_EQ(CurrentOutput.load(), 9);
    EXPECT_EQ(Marked(m_strips), (std::vector<int>{9, 10}));
    EXPECT_EQ(m_strips.leaves + m_strips.enters, 0);
    EXPECT_EQ(IconOf(2).GetCheck(), 0); // the icons are left as they were
    // The current output again: nothing.
    m_page->SelectOutput(9);
    EXPECT_EQ(Marked(m_strips), (std::vector<int>{9, 10}));
    EXPECT_EQ(m_strips.madeCurrent, std::vector<int>{9});
}

TEST_F(SpeakerIconTest, ToggleLinkView) {
    struct Case {
        int flag;
        bool anyTypes;
        int current;
        int expectFlag;
        int expectCurrent;
    };
    const Case cases[] = {
        {0, false, 9, 0, 9}, // link mode off: nothing
        {1, false, 9, 0, 9}, // no speaker types: the mode ends, nothing is selected
        {1, true, 9, 1, 0},  // the current output has no type: the first output with one
        {1, true, 3, 1, 3},  // it has one: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << c.anyTypes << c.current);
        InitAllData();
        if (!c.anyTypes)
            for (int i = 0; i < 12; ++i)
                ChannelType(i) = 0;
        Select(c.current);
        m_strips = StripOwner();
        g_bLRLink = c.flag;
        CBitButton* picture = m_page->DelayUnitDialog().Button(CDelayDlg::IDC_PICTURE_2);
        picture->SetCheck(1);
        m_page->ToggleLinkView();
        EXPECT_EQ(g_bLRLink.load(), c.expectFlag);
        EXPECT_EQ(CurrentOutput.load(), c.expectCurrent);
        EXPECT_EQ(picture->GetCheck(), c.flag && !c.anyTypes ? 0 : 1);
        EXPECT_EQ(Marked(m_strips).size(), c.expectCurrent != c.current ? 1u : 0u);
    }
}

// Operations of the page that nothing in the program calls.
TEST_F(SpeakerIconTest, UncalledOperations) {
    // Output 8 gives the full-range centre up and output 9 takes the centre tweeter: table,
    // device block, allocation, a request to send each.
    m_page->SetOutputSpeakerType(8, 0);
    EXPECT_EQ(g_bySpeakerTypeTable[21], kSpeakerAvailable);
    m_page->SetOutputSpeakerType(9, 19);
    EXPECT_EQ(ChannelType(9), 19);
    EXPECT_EQ(system_spk_type[9], 19);
    EXPECT_EQ(g_bySpeakerTypeTable[19], kSpeakerTaken);
    EXPECT_EQ(g_bySpeakerTypeTable[21], kSpeakerUnavailable); // the full-range centre clashes
    EXPECT_EQ(m_strips.typesSent, (std::vector<std::pair<int, int>>{{8, 0}, {9, 0}}));
    m_page->SetOutputSpeakerType(9, 25); // no such type: nothing
    EXPECT_EQ(ChannelType(9), 19);
    // MarkLinkGroup marks the other members and lights their icons.
    Link({0, 3, 4}, 0);
    m_page->MarkLinkGroup(0);
    EXPECT_EQ(Marked(m_strips), (std::vector<int>{3, 4}));
    EXPECT_EQ(IconOf(3).GetCheck(), 1);
    EXPECT_EQ(IconOf(4).GetCheck(), 1);
    m_page->ShowSpeakerIconWindow(12, 0);
    EXPECT_FALSE(IconOf(3).isVisibleTo(m_page.get()));
}
