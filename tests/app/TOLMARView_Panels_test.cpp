// The main view's handling of its panels' messages without a device: output selection through a
// strip, the linked gain, the speaker position, the master level, the source lists, the switch
// between output page and mixer, the language switch and the factory-default note over USB.

#include "AppTestSupport.h"
#include "GrabFile.h"
#include "HeldPositionIcons.h"
#include "KTVCommand.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkTable.h"
#include "MessageBoxSeam.h"
#include "ModelLock.h"
#include "Music_InData.h"
#include "Net_Socket.h"
#include "ParamImage.h"
#include "SpeakerType.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"
#include "ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

namespace {

constexpr int kPanelsScanOrderWord = 35;
constexpr int kPanelsBootMatchWord = 39;

// A strip that notes the input marks it is given.
class StandInStrip : public COutputStrip {
public:
    void SetSelectCheck(int) override {}
    int GetSelectCheck() const override { return 0; }
    void SetSpeakerButtonSelected(int) override {}
    void SetLinkFields(int) override {}
    int LinkMask() const override { return 0; }
    void UpdateSpeakerCaption() override {}
    void SetInputRouted(int k, int flag) override { marks.emplace_back(k, flag); }
    std::vector<std::pair<int, int>> marks;
};

// A view that, while it records, notes every strip it asks for and is given the stand-in: a strip
// asked for outside 0..11 is seen, never indexed.
class StripRecordingView : public CTOLMARView {
public:
    COutputStrip* OutputStrip(int i) override {
        if (!recording) return CTOLMARView::OutputStrip(i);
        asked.push_back(i);
        return &standIn;
    }
    bool recording = false;
    std::vector<int> asked;
    StandInStrip standIn;
};

class PanelViewTest : public ViewTest {
protected:
    void SetUp() override {
        for (auto& word : g_nStatus)
            word = 0;
        ViewTest::SetUp();
        StartView<StripRecordingView>();
    }
    void TearDown() override {
        m_view.reset();
        for (int k = 0; k < kOutCount; ++k)
            OutputLinkTable.group[k] = k;
        CurrentOutput = 0;
        g_bAutoSend = 0;
        for (auto& word : g_nStatus)
            word = 0;
        ViewTest::TearDown();
    }
    CTOLMARView& View() { return *m_view; }
    StripRecordingView& Recorder() { return static_cast<StripRecordingView&>(*m_view); }
    CKTV_OutData& Out(int k) { return *m_view->GetData()->GetOutData(k); }
    void Post(UINT msg, WPARAM w, LPARAM l = 0) {
        ::PostMessage(m_view.get(), msg, w, l);
        QCoreApplication::processEvents();
    }
    void Command(int id) { m_view->OnMessage(WM_COMMAND, WPARAM(id), 0); }
    // The source list's choice, as the list reports it.
    void PickSource(int entry) {
        View().SourceList().SetCurSel(entry);
        m_view->OnMessage(0x722, 2820, entry);
    }
};

} // namespace

TEST_F(PanelViewTest, StripChannelButtonSelectsAnOutputAndItsGroup) {
    OutputLinkTable.group[4] = 3;
    // The current output again: nothing changes.
    Post(CTOLMARView::kMsgSelectOutput, 0);
    EXPECT_EQ(CurrentOutput.load(), 0);
    EXPECT_TRUE(View().Strip(0).GetSelectCheck());
    Post(CTOLMARView::kMsgSelectOutput, 3);
    EXPECT_EQ(CurrentOutput.load(), 3);
    for (int i = 0; i < CTOLMARView::kOutputs; ++i) {
        EXPECT_EQ(View().Strip(i).GetSelectCheck() != 0, i == 3 || i == 4) << i;
        EXPECT_EQ(View().Strip(i).IsSpeakerButtonSelected(), i == 3 || i == 4) << i;
    }
    COutputDlg& page = View().OutputPage();
    EXPECT_EQ(page.SpeakerIcon(ChannelType(3)).GetCheck(), 1);
    EXPECT_EQ(page.SpeakerIcon(ChannelType(4)).GetCheck(), 1);
    EXPECT_EQ(page.SpeakerIcon(ChannelType(0)).GetCheck(), 0);
    // One checked select button checks its whole group; the others are unchecked.
    View().Strip(4).ChannelButton().SetCheck(0);
    View().SyncLinkedStripButtons(3, 3);
    EXPECT_EQ(View().Strip(4).GetSelectCheck(), 1);
    View().Strip(3).ChannelButton().SetCheck(0);
    View().Strip(4).ChannelButton().SetCheck(0);
    View().SyncLinkedStripButtons(4, 3);
    EXPECT_EQ(View().Strip(3).GetSelectCheck(), 0);
    Post(CTOLMARView::kMsgSelectOutput, 0);
    // The mixer's output follows (9056), an output outside 0..11 is ignored.
    Post(CMixInPutCom::kMsgSelectOutput, 5);
    Post(CMixInPutCom::kMsgSelectOutput, 12);
    EXPECT_EQ(CurrentOutput.load(), 5);
    EXPECT_FALSE(View().Strip(3).GetSelectCheck());
    // 1226 and 1231 reach the output page's on and polarity of the named output.
    const int polarity = Out(7).GetPolarity();
    Post(CTOLMARView::kMsgStripOnOff, 7, 0);
    Post(CTOLMARView::kMsgStripPolarity, 7, 1 - polarity);
    EXPECT_EQ(Out(7).GetOn(), 0);
    EXPECT_EQ(Out(7).GetPolarity(), 1 - polarity);
    // 9055: the mixer's input marks on the strips; outputs outside 0..11 and inputs outside 1..16
    // touch no strip (none is even asked for), write nothing and send nothing.
    const auto marks = [this] {
        std::vector<int> all;
        for (int o = 0; o < CTOLMARView::kOutputs; ++o)
            for (int k = 1; k <= 16; ++k)
                all.push_back(View().Strip(o).InputRouted(k));
        return all;
    };
    Post(CMixInPutCom::kMsgMixerLevel, PackMixChange({2, 16}), 1);
    EXPECT_EQ(View().Strip(2).InputRouted(16), 1);
    Post(CMixInPutCom::kMsgMixerLevel, PackMixChange({2, 16}), 0);
    const std::vector<int> before = marks();
    const std::vector<uint8_t> image(std::begin(g_byCurImage), std::end(g_byCurImage));
    const int queued = View().GetKTVCommand().GetQueueCount();
    Recorder().recording = true;
    const MixChange outside[] = {{2, 17}, {2, 0}, {0, 0}, {11, 17}, {12, 1}, {-1, 16}};
    for (const MixChange& change : outside)
        for (const LPARAM level : {0, 1})
            Post(CMixInPutCom::kMsgMixerLevel, PackMixChange(change), level);
    EXPECT_EQ(Recorder().asked, std::vector<int>{});
    EXPECT_TRUE(Recorder().standIn.marks.empty());
    EXPECT_EQ(std::vector<uint8_t>(std::begin(g_byCurImage), std::end(g_byCurImage)), image);
    EXPECT_EQ(View().GetKTVCommand().GetQueueCount(), queued);
    // The observation sees a change inside the range.
    Post(CMixInPutCom::kMsgMixerLevel, PackMixChange({11, 16}), 1);
    Recorder().recording = false;
    EXPECT_EQ(Recorder().asked, std::vector<int>{11});
    EXPECT_EQ(Recorder().standIn.marks, (std::vector<std::pair<int, int>>{{16, 1}}));
    EXPECT_EQ(marks(), before);
}

TEST_F(PanelViewTest, AConfirmedLinkGroupShowsItsFirstOutputsInputMarksOnTheOthers) {
    for (int i = 0; i < CTOLMARView::kOutputs; ++i)
        View().Strip(i).SetLinkMask(i >= 1 && i <= 3 ? 0b1110 : 1 << i);
    const int levels[6] = {100, 0, 40, 0, 0, 7};
    for (int k = 0; k < 6; ++k)
        Out(1).SetMixA(k, levels[k]);
    ::PostMessage(&View().OutputPage(), COutputDlg::kMsgLinkGroups, 1, 0);
    QCoreApplication::processEvents();
    for (int strip : {2, 3})
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(View().Strip(strip).InputRouted(k), levels[k - 1] != 0 ? 1 : 0)
                << "strip " << strip << ", input " << k;
}

TEST_F(PanelViewTest, LinkedGainKeepsTheGroupsDifferences) {
    struct GainCase {
        int start1, start2; // gain words of outputs 1 and 2
        bool loaded;        // the words came from a load (no strip ever saw them)
        int set, expect1, expect2;
    } const cases[] = {
        {500, 480, false, 520, 520, 500},
        {500, 590, false, 600, 600, 600}, // clamped
        {300, 250, true, 320, 320, 270},
        {100, 50, false, 0, 0, 0}, // clamped at 0; output 1 muted by a zero word
    };
    OutputLinkTable.group[2] = 1;
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.set);
        Out(1).SetGain(c.start1);
        Out(2).SetGain(c.start2);
        if (c.loaded) {
            // A load that changes both words: the difference is taken from them.
            Post(CTOLMARView::kMsgStripGain, 1, c.start1 + 7);
            Out(1).SetGain(c.start1);
            Out(2).SetGain(c.start2);
        }
        Out(1).SetOn(0);
        View().OutputPage().MuteButton().SetCheck(1);
        Post(CTOLMARView::kMsgStripGain, 1, c.set);
        EXPECT_EQ(Out(1).GetGainWord(), c.expect1);
        EXPECT_EQ(Out(2).GetGainWord(), c.expect2);
        EXPECT_EQ(Out(1).GetOn(), 1);
        EXPECT_EQ(View().OutputPage().MuteButton().GetCheck(), 0);
    }
    // An unchanged value leaves the on state and the mute button.
    Out(1).SetOn(0);
    View().OutputPage().MuteButton().SetCheck(1);
    Post(CTOLMARView::kMsgStripGain, 1, Out(1).GetGainWord());
    EXPECT_EQ(Out(1).GetOn(), 0);
    EXPECT_EQ(View().OutputPage().MuteButton().GetCheck(), 1);
}

TEST_F(PanelViewTest, SpeakerPositionFromTheStripMenu) {
    COutputDlg& page = View().OutputPage();
    for (int t : {13, 0}) {
        SCOPED_TRACE(t);
        const int old = ChannelType(10);
        for (int k = 0; k < 8; ++k) {
            Out(10).SetMixA(k, 77);
            Out(10).SetMixB(k, 77);
        }
        Post(CTOLMARView::kMsgStripSpeakerType, 10, t);
        // Output 10 takes the default mix of its new position, as output 11 would.
        View().Mixer().SetDefaultMix(11, t);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(Out(10).GetMixA(k), Out(11).GetMixA(k)) << k;
            EXPECT_EQ(Out(10).GetMixB(k), Out(11).GetMixB(k)) << k;
        }
        EXPECT_EQ(g_nStatus[kPanelsScanOrderWord].load(), t == 0 ? 1 : 0);
        EXPECT_EQ(ChannelType(10), t);
        {
            ModelGuard guard(ModelLock());
            EXPECT_EQ(system_spk_type[10], t);
        }
        EXPECT_EQ(Out(10).GetSpeakerType(), t);
        if (IsSpeakerType(old) && old != 0) {
            EXPECT_FALSE(page.SpeakerIcon(old).isVisibleTo(&page));
        }
        if (t != 0) {
            EXPECT_TRUE(page.SpeakerIcon(t).isVisibleTo(&page));
        }
        EXPECT_EQ(View().Strip(10).SpeakerButton().GetWindowText(), SpeakerTypeCaption(t, 0));
    }
    // The mixer's rows still edit the current output 0, not output 10 or 11.
    auto mix = [this](int n) {
        std::array<int, 16> m{};
        for (int k = 0; k < 8; ++k) {
            m[size_t(k)] = Out(n).GetMixA(k);
            m[size_t(8 + k)] = Out(n).GetMixB(k);
        }
        return m;
    };
    const auto mix0 = mix(0), mix10 = mix(10), mix11 = mix(11);
    View().Mixer().LevelEdit(0).SetValue(mix0[0] == 55 ? 56 : 55);
    View().Mixer().OnLevelEdited(0);
    EXPECT_NE(mix(0), mix0);
    EXPECT_EQ(mix(10), mix10);
    EXPECT_EQ(mix(11), mix11);
}

// A refresh of the panels from the data, as a load makes it, shows the car icon of every position
// an output holds, output 12's too: tagged with its output and lit for the current one only.
TEST_F(PanelViewTest, ARefreshShowsTheIconOfEveryHeldPositionOutputTwelvesToo) {
    COutputDlg& page = View().OutputPage();
    // Outputs 1..9 keep their start-up positions; output 12 gets the centre tweeter as a load
    // gives it, without a menu showing its icon.
    ChannelType(11) = 19;
    {
        ModelGuard guard(ModelLock());
        system_spk_type[11] = 19;
    }
    ASSERT_FALSE(page.SpeakerIcon(19).isVisibleTo(&page));
    for (const int current : {0, 11}) {
        SCOPED_TRACE(testing::Message() << "current output " << current);
        CurrentOutput = current;
        ASSERT_TRUE(View().RefreshPanelsFromData());
        ExpectIconsOfTheHeldPositions(page);
    }
}

TEST_F(PanelViewTest, MasterLevelFromTheGainStrip) {
    struct LevelCase {
        int source, value;
        bool stores, sends;
    } const cases[] = {{3, 40, true, true}, {5, 30, false, true}, {5, 0, false, false}};
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.source);
        {
            ModelGuard guard(ModelLock());
            pc_source_set[0] = uint8_t(c.source);
            pc_source_set[5] = 10;
            system_data[6] = 0;
        }
        View().GainStrip().MuteButton().SetCheck(1);
        g_nStatus[40] = 0;
        View().KillTimer(CTOLMARView::kHoldOffTimer);
        View().GainStrip().SetValue(c.value);
        Post(CGainDlg::kMsgValueChanged, 737, c.value);
        ModelGuard guard(ModelLock());
        EXPECT_EQ(pc_source_set[5], c.stores ? c.value : 10);
        EXPECT_EQ(system_data[6], c.sends ? 1 : 0);
        EXPECT_EQ(View().GainStrip().MuteButton().GetCheck(), c.sends ? 0 : 1);
        EXPECT_EQ(g_nStatus[40].load(), 1); // the hold-off runs in every case
    }
}

TEST_F(PanelViewTest, SourceListAndBootSourceMatch) {
    {
        ModelGuard guard(ModelLock());
        pc_source_set[0] = 0;
        pc_source_set[5] = 33;
        pc_source_set[6] = 44;
        system_play_type[4] = 3;
    }
    View().SelectInputSource(0, 0);
    EXPECT_EQ(g_nStatus[kPanelsBootMatchWord].load(), 0);
    // "AUX" (entry 2) from S/PDIF: code 3, the hold-off, the level of byte 5, the boot match.
    PickSource(2);
    EXPECT_EQ(CTOLMARView::CurrentSourceCode(), 3);
    EXPECT_EQ(g_nInputSource.load(), 3);
    EXPECT_EQ(g_nStatus[40].load(), 1);
    EXPECT_EQ(View().GainStrip().GetValue(), 33);
    EXPECT_EQ(g_nStatus[kPanelsBootMatchWord].load(), 1);
    // The current entry again: no hold-off.
    g_nStatus[40] = 0;
    PickSource(2);
    EXPECT_EQ(g_nStatus[40].load(), 0);
    // A stored code 4 keeps the list's entry; the strip shows byte 6.
    {
        ModelGuard guard(ModelLock());
        pc_source_set[0] = 4;
    }
    View().SelectInputSource(4, 0);
    EXPECT_EQ(View().SourceList().GetCurSel(), 2);
    EXPECT_EQ(View().GainStrip().GetValue(), 44);
    // 255 ("off") never matches, even a stored source 255.
    for (int source : {4, 255}) {
        {
            ModelGuard guard(ModelLock());
            pc_source_set[0] = uint8_t(source);
            system_play_type[4] = 255;
        }
        View().SelectInputSource(source, 0);
        EXPECT_EQ(g_nStatus[kPanelsBootMatchWord].load(), 0) << source;
        EXPECT_EQ(View().BootSourceList().GetCurSel(), 4);
    }
    // The hidden boot list: "Phone" (entry 1) stores code 2.
    View().BootSourceList().SetCurSel(1);
    View().OnMessage(0x722, 1310, 1);
    ModelGuard guard(ModelLock());
    EXPECT_EQ(system_play_type[4], 2);
}

TEST_F(PanelViewTest, PanelToggleAndTheLockPicture) {
    Command(CTOLMARView::kCmdPanelToggle);
    EXPECT_TRUE(View().Mixer().isVisibleTo(&View()));
    EXPECT_FALSE(View().OutputPage().isVisibleTo(&View()));
    Command(CTOLMARView::kCmdPanelToggle);
    EXPECT_FALSE(View().Mixer().isVisibleTo(&View()));
    EXPECT_TRUE(View().OutputPage().isVisibleTo(&View()));
    // Locked: the lock picture stays whatever the toggle shows.
    View().LockButton().SetCheck(1);
    for (int i = 0; i < 2; ++i) {
        const int before = View().PanelToggleButton().GetCheck();
        Command(CTOLMARView::kCmdPanelToggle);
        EXPECT_EQ(View().PanelToggleButton().GetCheck(), 1 - before);
        EXPECT_TRUE(View().LockPicture().isVisibleTo(&View()));
        EXPECT_FALSE(View().Mixer().isVisibleTo(&View()));
        EXPECT_FALSE(View().OutputPage().isVisibleTo(&View()));
    }
}

// The mixer as the program shows it, in the page area (607 pixels high): with ten Hi-Level inputs
// Hi.Level 7..10 lie below it. No key of the panel focuses a control out of sight, so no level
// is typed where nobody sees it.
TEST_F(PanelViewTest, TheMixersKeysNeverFocusARowOutOfSight) {
    View().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
    Command(CTOLMARView::kCmdPanelToggle);
    CMixInPutCom& mixer = View().Mixer();
    ASSERT_TRUE(mixer.isVisible());
    const QWidget& area = View().PageContainer();
    const auto inSight = [&area](const QWidget* w) {
        return area.isAncestorOf(w) &&
               area.rect().contains(QRect(w->mapTo(&area, QPoint(0, 0)), w->size()));
    };
    ASSERT_EQ(g_nProductVariant.load(), 2);
    for (int k = 6; k <= 9; ++k)
        ASSERT_FALSE(inSight(&mixer.LevelEdit(k))) << "row " << k;
    struct Case {
        int entry; // in the source list
        std::vector<int> cycle;
    };
    const Case cases[] = {{3, {0, 1, 2, 3, 4, 5}}, {2, {10, 11}}}; // Hi.Level, AUX
    for (const Case& c : cases) {
        PickSource(c.entry);
        const int n = int(c.cycle.size());
        for (const Qt::Key key :
             {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Right, Qt::Key_Return, Qt::Key_Left}) {
            const int step = key == Qt::Key_Left ? n - 1 : 1;
            mixer.LevelEdit(c.cycle[0]).setFocus();
            for (int press = 1; press <= n + 1; ++press) {
                SCOPED_TRACE(testing::Message()
                             << "entry " << c.entry << " key " << key << " press " << press);
                QWidget* from = QApplication::focusWidget();
                ASSERT_NE(from, nullptr);
                QTest::keyClick(from, key);
                QCoreApplication::processEvents();
                QWidget* focus = QApplication::focusWidget();
                ASSERT_TRUE(focus && inSight(focus));
                EXPECT_EQ(focus, &mixer.LevelEdit(c.cycle[size_t(press * step % n)]));
            }
        }
        // Esc gives the panel the focus; Tab there moves nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::keyClick(&mixer, key);
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), &mixer) << key;
        }
    }
}

// Seen: 25 typed into Hi.Level 5, then the source AUX: the row, display-only now, read its old
// level while its display slider stood at 25.
TEST_F(PanelViewTest, ALevelTypedBeforeTheSourceChangesShowsOnItsDisplayOnlyRow) {
    View().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
    Command(CTOLMARView::kCmdPanelToggle);
    PickSource(3); // Hi.Level
    CMixInPutCom& mixer = View().Mixer();
    CNumEdit& edit = mixer.LevelEdit(4);
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "25");
    QTest::keyClick(&edit, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(Out(0).GetMixA(4), 25);
    PickSource(2); // AUX
    ASSERT_TRUE(edit.isHidden());
    ASSERT_TRUE(mixer.LevelLabel(4).isVisible());
    EXPECT_EQ(mixer.LevelLabel(4).text(), "25");
    EXPECT_EQ(mixer.ShowSlider(4).GetPos(), 25);
    EXPECT_EQ(mixer.OnOffMark(4).CurrentFaceId(), CMixInPutCom::kMarkOn);
}

namespace {

// What the language switch sets, as one comparable text.
QStringList LanguageSnapshot(CTOLMARView& view) {
    QStringList s;
    for (int id : {2561, 2562, 2563, 1415, 4703, 4704, 2823, 4702, 4700, 4701})
        for (QWidget* child : view.findChildren<CBitButton*>(Qt::FindDirectChildrenOnly))
            if (GetDlgCtrlID(child) == id)
                s << QString::number(static_cast<CBitButton*>(child)->CurrentFaceId());
    s << QString::number(view.ConnectButton().CurrentFaceId()) << view.LinkIndicator().text()
      << view.SourceList().GetWindowText() << view.PresetNameButton().GetWindowText();
    for (int i = 0; i < CTOLMARView::kOutputs; ++i)
        s << QString::number(view.Strip(i).BackgroundId())
          << QString::number(view.Strip(i).LinkButton().CurrentFaceId())
          << view.Strip(i).SpeakerButton().GetWindowText();
    for (QMenu* menu : {&view.PresetMenu(), &view.SettingsMenu()})
        for (const QAction* action : menu->actions())
            s << action->text();
    return s;
}

} // namespace

TEST_F(PanelViewTest, LanguageSwitchTwiceRestoresEverything) {
    g_bAutoSend = 1;
    View().SetConnected(1);
    View().PresetNameButton().SetWindowText("Custom");
    View().Strip(1).LinkButton().SetCheck(1);
    OutputLinkTable.group[1] = LinkGroupId(1);
    {
        ModelGuard guard(ModelLock());
        pc_source_set[0] = 3;
    }
    View().SelectInputSource(3, 0);
    View().SwitchLanguage(0);
    const QStringList english = LanguageSnapshot(View());
    const QImage englishStrip = View().GainStrip().Background();
    const QString stored = Value(Settings::kDspMcu, "Language");
    View().OnMessage(WM_COMMAND, CTOLMARView::kCmdLanguage, 0);
    const QStringList chinese = LanguageSnapshot(View());
    EXPECT_EQ(Value(Settings::kDspMcu, "Language"), "Chinese");
    EXPECT_EQ(View().SourceList().GetWindowText(), QString::fromUtf8("低电平"));
    EXPECT_EQ(View().PresetNameButton().GetWindowText(), QString::fromUtf8("自定义"));
    EXPECT_EQ(View().LinkIndicator().text(), QString::fromUtf8("已连接设备"));
    EXPECT_EQ(View().ConnectButton().CurrentFaceId(), 8741u);
    EXPECT_EQ(View().Strip(5).BackgroundId(), 1151u);
    EXPECT_EQ(View().Strip(0).LinkButton().CurrentFaceId(), 1018u);
    EXPECT_EQ(View().Strip(1).LinkButton().CurrentFaceId(), View().Strip(1).GroupPicture(1, 1));
    View().SetConnected(0);
    View().Mixer().show();
    View().OutputPage().hide();
    ASSERT_TRUE(SaveGrab(View().grab().toImage(), "main-view-switched-zh.png"));
    View().SetConnected(1);
    View().OnMessage(WM_COMMAND, CTOLMARView::kCmdLanguage, 0);
    View().Mixer().hide();
    View().OutputPage().show();
    ASSERT_TRUE(SaveGrab(View().grab().toImage(), "main-view-switched-en.png"));
    EXPECT_EQ(LanguageSnapshot(View()), english);
    EXPECT_EQ(View().GainStrip().Background(), englishStrip);
    EXPECT_NE(chinese, english);
    EXPECT_EQ(Value(Settings::kDspMcu, "Language"), stored);
    for (int id : {2561, 2562, 2563, 2776})
        for (QWidget* child : View().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (GetDlgCtrlID(child) == id) {
                EXPECT_FALSE(child->isVisibleTo(&View())) << id;
            }
    // Data not read back: the caption stays.
    g_bAutoSend = 0;
    View().SwitchLanguage(1);
    EXPECT_EQ(View().PresetNameButton().GetWindowText(), "Custom");
    // The connection, not the read-back flag, picks the connect faces.
    View().SetConnected(0);
    g_bAutoSend = 1;
    View().SwitchLanguage(0);
    EXPECT_EQ(View().LinkIndicator().text(), QString::fromUtf8("未连接设备"));
    EXPECT_EQ(View().ConnectButton().CurrentFaceId(), 8751u);
}

TEST_F(PanelViewTest, WorkAreaChangeResetsTheTitle) {
    for (UINT flags : {0x2Fu, 0u, 0x30u}) {
        View().window()->setWindowTitle("other");
        View().OnSettingChange(flags);
        EXPECT_EQ(View().window()->windowTitle(), flags == 0x30u ? "other" : "ORVEKR9Z") << flags;
    }
}

TEST_F(PanelViewTest, FactoryDefaultNoteOverUsb) {
    g_nLinkType = kLinkUsb;
    for (int language : {0, 1})
        for (LPARAM result : {1, 0}) {
            LanguageGuard guard(language);
            MessageBoxSeam boxes([](CMessageBox&) { return IDOK; });
            g_bTransfer = 1;
            Post(kMsgConfirmResult, 0, result);
            ASSERT_EQ(boxes.seen.size(), 1u);
            const char* texts[2][2] = {
                {"Load WIFI factory default failure", "Load WIFI factory default success"},
                {"恢复WIFI出厂设置失败", "恢复WIFI出厂设置成功"}};
            EXPECT_EQ(boxes.seen[0].text, QString::fromUtf8(texts[language][result]));
            EXPECT_EQ(boxes.seen[0].code, 2000);
            EXPECT_EQ(g_bTransfer.load(), 0);
        }
    g_nLinkType = 0;
}

TEST_F(PanelViewTest, HiddenCommandsAndTheInputEqReset) {
    // Sound-field group 2: the old group's latch goes, the new one is not latched.
    auto latch = [this](int id) {
        for (CXPButton* b : View().findChildren<CXPButton*>(Qt::FindDirectChildrenOnly))
            if (GetDlgCtrlID(b) == id) return b;
        return static_cast<CXPButton*>(nullptr);
    };
    ASSERT_NE(latch(2066), nullptr);
    latch(2066)->SetChecked(1);
    const int newLatch = latch(2068)->GetChecked();
    Command(2068);
    EXPECT_EQ(latch(2066)->GetChecked(), 0);
    EXPECT_EQ(latch(2068)->GetChecked(), newLatch);
    {
        ModelGuard guard(ModelLock());
        EXPECT_EQ(g_bySoundFieldTable[96], 2);
    }
    // 9050 and 2819 choose the panel; 1325 and the page buttons the page.
    Post(CTOLMARView::kMsgShowPanel, 0, 1);
    EXPECT_TRUE(View().Mixer().isVisibleTo(&View()));
    Command(2819);
    EXPECT_TRUE(View().Mixer().isVisibleTo(&View()));
    Command(2819);
    EXPECT_TRUE(View().OutputPage().isVisibleTo(&View()));
    Post(1325, 0);
    EXPECT_EQ(View().CurrentPage(), 2);
    Command(2561);
    EXPECT_EQ(View().CurrentPage(), 1);
    // The input EQ: fifteen bands of their own, then the output's centres from 630 Hz.
    CMusic_InData& in = *View().GetData()->GetMusicInData(2);
    in.GetBand(3)->SetGainIndex(260);
    View().ResetInputEqFreqs(2);
    const int expected[] = {20, 87, 12210, 20000, 630, 20000};
    const int bands[] = {0, 3, 13, 14, 15, 30};
    for (size_t i = 0; i < std::size(bands); ++i)
        EXPECT_EQ(in.GetBand(bands[i])->GetFreq(), expected[i]) << bands[i];
    EXPECT_EQ(in.GetBand(3)->GetGainIndex(), 200);
}
