#include "ViewLinkFixture.h"

#include "All_Link_Dlg.h"
#include "Filter.h"
#include "GrabFile.h"
#include "HeldPositionIcons.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkTable.h"
#include "MenuEntries.h"
#include "ModalSeam.h"
#include "PopupMenu.h"
#include "ReMap_Dlg.h"
#include "SpeakerType.h"
#include "SpeakerTypeMenu.h"
#include "TOLMAR.h"

#include <QTest>
#include <algorithm>
#include <map>

// The left/right link (4701), the output map reset (4702), the play-settings switch (4700), the
// EQ copies between outputs, the link groups confirmed on the output page (1326) and the numbered
// groups of the strips' link buttons (1244). The view is
// marked connected where a case says so; no thread runs, so the queue is looked at as it was left.

namespace {

constexpr int kLrLinkImageByte = kOutBase + 289;

// What a map reset gives an output: the default mix of its position (rows at a level, ten
// Hi-Level inputs) and its type's crossover frequencies.
struct ResetOutput {
    std::vector<int> rows;
    int level;
    int hpf, lpf;
};
constexpr int kSub[2] = {27, 55}, kFull[2] = {70, 20000}, kWoofer[2] = {70, 320},
              kTweeter[2] = {3400, 20000}, kNoCrossover[2] = {20, 20000};
const std::vector<int> kLeftRows{0, 10, 12, 14}, kRightRows{1, 11, 13, 15},
    kRearLeftRows{2, 10, 12, 14}, kRearRightRows{3, 11, 13, 15},
    kCentreRows{0, 1, 10, 11, 12, 13, 14, 15};
// Outputs 0..11 after "Default": types 22, 23, 6, 12, 14, 17, 13, 16, 21, 0, 0, 0.
const ResetOutput kDefaultMap[12] = {
    {kLeftRows, 100, kSub[0], kSub[1]},
    {kRightRows, 100, kSub[0], kSub[1]},
    {kLeftRows, 100, kFull[0], kFull[1]},
    {kRightRows, 100, kFull[0], kFull[1]},
    {kRearLeftRows, 100, kWoofer[0], kWoofer[1]},
    {kRearRightRows, 100, kWoofer[0], kWoofer[1]},
    {kRearLeftRows, 100, kTweeter[0], kTweeter[1]},
    {kRearRightRows, 100, kTweeter[0], kTweeter[1]},
    {kCentreRows, 50, kFull[0], kFull[1]},
    {{}, 0, kNoCrossover[0], kNoCrossover[1]},
    {{}, 0, kNoCrossover[0], kNoCrossover[1]},
    {{}, 0, kNoCrossover[0], kNoCrossover[1]},
};
const ResetOutput kEmptiedOutput{{}, 0, kNoCrossover[0], kNoCrossover[1]};

class LrLinkTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        CurrentOutput = 0;
        g_nLinkMode = 0;
        g_bLRLink = 0;
        system_play_type[2] = 0;
    }
    void TearDown() override {
        g_nLinkMode = 0;
        g_bLRLink = 0;
        system_play_type[2] = 0;
        CurrentOutput = 0;
        ViewLinkTest::TearDown();
    }
    CKTV_OutData& Out(int i) { return *view->GetData()->GetOutData(i); }
    // Every output's mix and crossover set to values no reset gives.
    void OddMixesAndCrossovers() {
        for (int i = 0; i < 12; ++i) {
            for (int k = 0; k < 8; ++k) {
                Out(i).SetMixA(k, 37);
                Out(i).SetMixB(k, 37);
            }
            Out(i).GetHPF()->SetFreq(777, 0);
            Out(i).GetLPF()->SetFreq(7777, 0);
            Out(i).GetHPF()->SetSlope(3, 0);
        }
    }
    // Output i's mix levels 1..16 and crossover against what a reset gives it.
    void ExpectResetOutput(int i, const ResetOutput& expected) {
        SCOPED_TRACE(testing::Message() << "output " << i);
        for (int k = 0; k < 16; ++k) {
            const bool mixed = std::count(expected.rows.begin(), expected.rows.end(), k) != 0;
            EXPECT_EQ(k < 8 ? Out(i).GetMixA(k) : Out(i).GetMixB(k - 8), mixed ? expected.level : 0)
                << "row " << k;
        }
        EXPECT_EQ(Out(i).GetHPF()->GetFreq(), expected.hpf);
        EXPECT_EQ(Out(i).GetLPF()->GetFreq(), expected.lpf);
        EXPECT_EQ(Out(i).GetHPF()->GetSlope(), 1);
        EXPECT_EQ(Out(i).GetLPF()->GetFamily(), kFamilyBessel);
    }
    // Strip i's speaker-position menu opened by its button and answered with `choice` (0: none).
    std::map<int, MenuEntryState> OpenSpeakerMenu(int i, UINT choice = 0) {
        std::map<int, MenuEntryState> entries;
        ScopedPopupMenuAnswerer answer([&](QMenu& menu, const QPoint&) {
            CollectMenuEntries(menu, entries);
            return choice;
        });
        QTest::mouseClick(&view->Strip(i).SpeakerButton(), Qt::LeftButton);
        QCoreApplication::processEvents(); // the command to the strip
        QCoreApplication::processEvents(); // the position to the view
        return entries;
    }
    // Every output without a position but outputs 1 and 2 (front-left and front-right tweeter).
    void TweeterPair() {
        for (int i = 0; i < 12; ++i)
            SetType(i, i == 1 ? 1 : i == 2 ? 7 : 0);
    }
    void SetType(int i, int type) {
        ChannelType(i) = uint8_t(type);
        system_spk_type[i] = uint8_t(type);
        Out(i).SetSpeakerTypeKeepFreqs(type);
    }
    void Command(UINT id) { view->OnMessage(WM_COMMAND, id, 0); }
    int LinkCheck() { return view->LrLinkButton().GetCheck(); }
    bool SpeakerButtonsEnabled(bool enabled) {
        for (int i = 0; i < 12; ++i)
            if (view->Strip(i).SpeakerButton().isEnabled() != enabled) return false;
        return true;
    }
    // The L/R link switched on with the dialog answered (direction 0 or 1, or Cancel with -1).
    std::vector<ModalRequest> LinkWith(int direction) {
        ScopedModalAnswerer answer([direction](const ModalRequest& request) {
            auto* dialog = dynamic_cast<CAll_Link_Dlg*>(request.dialog);
            if (!dialog) return IDOK;
            if (direction == 1) QTest::mouseClick(&dialog->RightToLeft(), Qt::LeftButton);
            return direction < 0 ? IDCANCEL : IDOK;
        });
        Command(4701);
        return answer.Requests();
    }
};

bool IsGeneralUnit(const Queued& q, int channel, int on) {
    return q.Command() == kCommandWrite && q.Class() == kClassOutput && q.Channel() == channel &&
           q.Unit() == CKTV_OutData::kGeneralUnit && q.Payload(0) == on;
}

bool IsOutputBlock(const Queued& q, int channel) {
    return q.Command() == kCommandWrite && q.Class() == kClassOutput && q.Channel() == channel &&
           static_cast<int>(q.frame.size()) == RecordFrameSize(kClassOutput) + 16;
}

} // namespace

TEST_F(LrLinkTest, LinkLeftRightCopiesEachPairInTheChosenDirection) {
    struct LrLinkCase {
        int direction; // -1: Cancel
        int gainOf1, gainOf2;
    };
    const LrLinkCase cases[] = {{-1, 6, -4}, {0, 6, 6}, {1, -4, -4}};
    for (const LrLinkCase& c : cases) {
        SCOPED_TRACE(c.direction);
        view->UndoLeftRightLink();
        TweeterPair();
        CurrentOutput = 1;
        Out(1).GetBand(4)->SetGain(6.0);
        Out(2).GetBand(4)->SetGain(-4.0);
        LinkWith(c.direction);
        EXPECT_EQ(Out(1).GetBand(4)->GetGain(), c.gainOf1);
        EXPECT_EQ(Out(2).GetBand(4)->GetGain(), c.gainOf2);
        const bool linked = c.direction >= 0;
        EXPECT_EQ(LinkCheck(), linked ? 1 : 0);
        EXPECT_EQ(g_nLinkMode.load(), linked ? 1 : 0);
        EXPECT_EQ(g_byCurImage[kLrLinkImageByte], linked ? 1 : 0);
        EXPECT_TRUE(SpeakerButtonsEnabled(!linked));
        EXPECT_EQ(IsOutputLinked(1), linked ? 1 : 0);
        EXPECT_EQ(OutputLinkTable.group[c.direction == 1 ? 1 : 2].load(), c.direction == 1   ? 2
                                                                          : c.direction == 0 ? 1
                                                                                             : 2);
    }
    // Unlinking clears the stored setting and gives the speaker-position buttons back.
    Command(4701);
    EXPECT_EQ(LinkCheck(), 0);
    EXPECT_EQ(g_byCurImage[kLrLinkImageByte], 0);
    EXPECT_TRUE(SpeakerButtonsEnabled(true));
    EXPECT_EQ(IsOutputLinked(1), 0);
    EXPECT_EQ(Out(0).GetName(), QString::fromLatin1(CTOLMARView::kModelName));
}

TEST_F(LrLinkTest, LinkWithoutMirrorPairOnlyTellsTheUser) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        for (int i = 0; i < 12; ++i)
            SetType(i, i == 3 ? 1 : 0);
        const auto requests = LinkWith(0);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].IsMessageBox());
        EXPECT_EQ(requests[0].text, language ? QString::fromUtf8("没有左右通道可以联调!")
                                             : QStringLiteral("No link L&R output !"));
        EXPECT_EQ(requests[0].helpId, language ? -2 : -3);
        EXPECT_EQ(LinkCheck(), 0);
        EXPECT_EQ(g_nLinkMode.load(), 0);
    }
}

TEST_F(LrLinkTest, LinkingWhileTheCurrentOutputHasNoPositionSelectsTheFirstThatHasOne) {
    TweeterPair();
    CurrentOutput = 0;
    LinkWith(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentOutput.load(), 1);
}

TEST_F(LrLinkTest, MapResetEmptiesOrRestoresAndEndsTheLink) {
    struct MapResetCase {
        int button; // 0 close box, 1 Emptied, 2 Default
        int status35;
    };
    const uint8_t defaults[12] = {22, 23, 6, 12, 14, 17, 13, 16, 21, 0, 0, 0};
    for (const MapResetCase c : {MapResetCase{1, 1}, MapResetCase{2, 0}, MapResetCase{0, 7}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(OpenLink(Transport::Hid));
        TakeQueue();
        TweeterPair();
        LinkWith(0);
        ASSERT_EQ(g_nLinkMode.load(), 1);
        system_play_type[2] = 1;
        view->UpdateOutput2Switch();
        g_nStatus[35] = 7;
        OddMixesAndCrossovers();
        TakeQueue();
        ScopedModalAnswerer answer([&c](const ModalRequest& request) {
            auto* dialog = dynamic_cast<CReMap_Dlg*>(request.dialog);
            if (!dialog) return IDCANCEL;
            QPushButton* buttons[] = {nullptr, &dialog->EmptyButton(), &dialog->DefaultButton()};
            if (c.button == 0)
                dialog->close();
            else
                QTest::mouseClick(buttons[c.button], Qt::LeftButton);
            return c.button == 0 ? IDCANCEL : IDOK;
        });
        Command(4702);
        const auto queue = TakeQueue();
        view->SetConnected(0);
        EXPECT_EQ(g_nStatus[35].load(), c.status35);
        if (c.button == 0) {
            EXPECT_EQ(g_nLinkMode.load(), 1);
            EXPECT_EQ(ChannelType(1), 1);
            EXPECT_TRUE(queue.empty());
            EXPECT_EQ(Out(5).GetMixA(0), 37);
            EXPECT_EQ(Out(5).GetHPF()->GetFreq(), 777);
            continue;
        }
        for (int i = 0; i < 12; ++i) {
            const int type = c.button == 1 ? 0 : defaults[i];
            ExpectResetOutput(i, c.button == 1 ? kEmptiedOutput : kDefaultMap[i]);
            EXPECT_EQ(ChannelType(i), type) << i;
            EXPECT_EQ(system_spk_type[i], type) << i;
            EXPECT_EQ(Out(i).GetSpeakerType(), type) << i;
            EXPECT_EQ(OutputLinkTable.group[i].load(), i);
        }
        ExpectIconsOfTheHeldPositions(view->OutputPage());
        EXPECT_EQ(g_nLinkMode.load(), 0);
        EXPECT_EQ(g_bLRLink.load(), 0);
        EXPECT_EQ(g_byCurImage[kLrLinkImageByte], 0);
        EXPECT_EQ(LinkCheck(), 0);
        EXPECT_TRUE(SpeakerButtonsEnabled(true));
        EXPECT_EQ(view->PlaySettingsButton().GetCheck(), 1);
        EXPECT_EQ(system_play_type[2], 1);
        int six = 0, seven = 0;
        for (const Queued& q : queue) {
            six += q.IsItem(kCommandWrite, 6) ? 1 : 0;
            seven += q.IsItem(kCommandWrite, 7) ? 1 : 0;
        }
        EXPECT_EQ(six, 1);
        EXPECT_EQ(seven, 1);
    }
    // Not connected, the map still changes but nothing is queued.
    g_nStatus[35] = 0;
    ScopedModalAnswerer answer([](const ModalRequest&) { return IDOK; });
    Command(4702);
    EXPECT_EQ(g_nStatus[35].load(), 1);
    EXPECT_TRUE(TakeQueue().empty());
}

// The two subwoofers swapped through the strips' menus, then "Default": output by output, output
// 1 gives up the left subwoofer that output 0 has just taken back. Afterwards no position an
// output holds is offered as free, every output's allocation follows its final type, and the car
// picture shows the icon of each held position, output 0's left subwoofer among them.
TEST_F(LrLinkTest, TheDefaultMapOffersNoHeldPositionAsFree) {
    constexpr UINT kMenuNone = 4100, kLeftSub = 4122, kRightSub = 4123;
    ASSERT_EQ(OpenSpeakerMenu(0, kMenuNone).size(), size_t(kSpeakerTypeCount));
    OpenSpeakerMenu(1, kLeftSub);
    OpenSpeakerMenu(0, kRightSub);
    ASSERT_EQ(ChannelType(0), 23);
    ASSERT_EQ(ChannelType(1), 22);
    ScopedModalAnswerer answer([](const ModalRequest& request) {
        if (auto* dialog = dynamic_cast<CReMap_Dlg*>(request.dialog))
            QTest::mouseClick(&dialog->DefaultButton(), Qt::LeftButton);
        return IDOK;
    });
    Command(4702);
    ASSERT_EQ(ChannelType(0), 22);
    ASSERT_EQ(ChannelType(1), 23);
    ExpectIconsOfTheHeldPositions(view->OutputPage());
    const auto entries = OpenSpeakerMenu(10);
    for (int i = 0; i < 12; ++i) {
        const int type = ChannelType(i);
        if (type == 0) continue;
        EXPECT_EQ(g_bySpeakerTypeTable[type], kSpeakerTaken) << "output " << i;
        const MenuEntryState entry = entries.at(kSpeakerTypeCommandBase + type);
        EXPECT_FALSE(entry.enabled && !entry.checked) << "output " << i << "'s type " << type;
    }
}

TEST_F(LrLinkTest, CopyByTypeMakesATweeterCrossoverUsable) {
    struct TweeterCase {
        int type, hpf, slope, lpf;
        int wantHpf, wantSlope, wantLpf;
    };
    const TweeterCase cases[] = {
        {1, 2000, kSlopeOff, 20000, 2000, 1, 20000},     // off high-pass: on with slope 1
        {7, 15, 3, 10, 20, 3, 20000},                    // 15 Hz: 20 Hz, a low-pass below 20 too
        {2, 15, kSlopeOff, 10000, 15, kSlopeOff, 10000}, // no tweeter: as copied
    };
    for (const TweeterCase& c : cases) {
        SCOPED_TRACE(c.type);
        SetType(4, c.type);
        Out(3).GetHPF()->SetFreq(c.hpf, 0);
        Out(3).GetHPF()->SetSlope(c.slope, 0);
        Out(3).GetLPF()->SetFreq(c.lpf, 0);
        view->CopyOutputEqByType(3, 4);
        EXPECT_EQ(Out(4).GetHPF()->GetFreq(), c.wantHpf);
        EXPECT_EQ(Out(4).GetHPF()->GetSlope(), c.wantSlope);
        EXPECT_EQ(Out(4).GetLPF()->GetFreq(), c.wantLpf);
    }
}

TEST_F(LrLinkTest, PlaySettingsByteLocksOutputOne) {
    CurrentOutput = 1;
    ASSERT_TRUE(OpenLink(Transport::Hid));
    TakeQueue();
    Command(4700);
    EXPECT_EQ(system_play_type[2], 1);
    EXPECT_EQ(CurrentOutput.load(), 0);
    EXPECT_FALSE(view->Strip(1).ChannelButton().isEnabled());
    EXPECT_FALSE(view->Strip(1).SpeakerButton().isEnabled());
    EXPECT_EQ(view->PlaySettingsButton().GetCheck(), 1);
    auto queue = TakeQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_TRUE(queue[0].IsItem(kCommandWrite, 8));
    CurrentOutput = 2;
    Command(4700);
    EXPECT_EQ(system_play_type[2], 0);
    EXPECT_TRUE(view->Strip(1).ChannelButton().isEnabled());
    EXPECT_EQ(CurrentOutput.load(), 2);
    EXPECT_EQ(view->PlaySettingsButton().GetCheck(), 0);
}

// Under Play Set output 2 cannot be selected: a click on its car icon (the right subwoofer) leaves
// output 1 current and the icon as it was; without Play Set the same click selects output 2.
TEST_F(LrLinkTest, UnderPlaySettingsTheCarIconDoesNotSelectOutputTwo) {
    COutputDlg& page = view->OutputPage();
    ASSERT_EQ(ChannelType(1), 23);
    CBtnPng& icon = page.SpeakerIcon(23);
    ASSERT_FALSE(icon.isHidden());
    ASSERT_EQ(icon.GetTag(), 1);
    for (const bool playSet : {true, false}) {
        SCOPED_TRACE(playSet ? "Play Set" : "Play Set off again");
        QTest::mouseClick(&view->PlaySettingsButton(), Qt::LeftButton, {}, QPoint(4, 4));
        QCoreApplication::processEvents();
        ASSERT_EQ(view->Strip(1).ChannelButton().isEnabled(), !playSet);
        QTest::mouseClick(&icon, Qt::LeftButton);
        QCoreApplication::processEvents();
        const int current = playSet ? 0 : 1;
        EXPECT_EQ(CurrentOutput.load(), current);
        EXPECT_FALSE(icon.isHidden());
        EXPECT_EQ(icon.GetCheck(), current == 1 ? 1 : 0);
        EXPECT_EQ(page.SpeakerIcon(ChannelType(0)).GetCheck(), current == 0 ? 1 : 0);
        EXPECT_EQ(view->Strip(0).GetSelectCheck(), current == 0 ? 1 : 0);
        EXPECT_EQ(view->Strip(1).GetSelectCheck(), current == 1 ? 1 : 0);
    }
}

// Play Set pressed on the view disables output 2's channel button; its face still reads "CH2",
// greyed, rather than turning into an empty field above the strip.
TEST_F(LrLinkTest, PlaySettingsKeepOutputTwosChannelCaption) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        view->SwitchLanguage(0); // no toggle: the view takes the flag as set
        QTest::mouseClick(&view->PlaySettingsButton(), Qt::LeftButton, {}, QPoint(4, 4));
        QCoreApplication::processEvents();
        ASSERT_FALSE(view->Strip(1).ChannelButton().isEnabled());
        const QImage face = view->Strip(1).ChannelButton().grab().toImage();
        SaveGrab(view->grab(view->StripArea()).toImage(),
                 QString("strips-play-set-%1.png").arg(language ? "zh" : "en"));
        // The caption is the only light ink on the dark disabled face.
        int lightest = 0;
        const QRect middle = face.rect().adjusted(face.width() / 4, 3, -face.width() / 4, -3);
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                lightest = std::max(lightest, face.pixelColor(x, y).lightness());
        EXPECT_GT(lightest, 90) << "language " << language;
        QTest::mouseClick(&view->PlaySettingsButton(), Qt::LeftButton, {}, QPoint(4, 4));
        QCoreApplication::processEvents();
        EXPECT_TRUE(view->Strip(1).ChannelButton().isEnabled());
    }
}

TEST_F(LrLinkTest, ReadBackWithTheStoredSettingRelinksUntilTheTypesArrive) {
    g_byCurImage[kLrLinkImageByte] = 1;
    view->OnSlotRead(0);
    EXPECT_EQ(LinkCheck(), 1);
    EXPECT_TRUE(SpeakerButtonsEnabled(false));
    EXPECT_EQ(IsOutputLinked(0), 1); // the sub pair 22 / 23 on outputs 0 and 1
    EXPECT_EQ(OutputLinkTable.group[1].load(), 0);
    g_bLRLink = 1;
    view->OnMessage(kMsgSpeakerTypes, 1, 0);
    EXPECT_EQ(LinkCheck(), 0);
    EXPECT_EQ(g_byCurImage[kLrLinkImageByte], 0);
    EXPECT_TRUE(SpeakerButtonsEnabled(true));
    EXPECT_EQ(IsOutputLinked(0), 0);
}

TEST_F(LrLinkTest, ConfirmedGroupsAreMutedAroundTheCopyAndRestored) {
    COutputDlg& page = view->OutputPage();
    for (int i = 0; i < 12; ++i)
        view->Strip(i).SetLinkMask(i >= 1 && i <= 3 ? 0b1110 : 1 << i);
    Out(1).GetBand(2)->SetGain(5.0);
    Out(3).SetOn(0);
    Out(5).GetBand(2)->SetGain(-2.0);
    // Without a device: nothing is sent and every on/off state stays.
    page.OnLinkGroupsChanged(1);
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(Out(3).GetBand(2)->GetGain(), 5.0);
    EXPECT_EQ(Out(1).GetOn(), 1);
    EXPECT_EQ(Out(3).GetOn(), 0);

    Out(2).GetBand(2)->SetGain(0.0);
    ASSERT_TRUE(OpenLink(Transport::Hid));
    TakeQueue();
    g_bAutoSend = 1;
    page.OnMessage(COutputDlg::kMsgLinkGroups, 1, 0);
    // The output frames in their order (the hold-off around each copy adds system items).
    std::vector<Queued> queue;
    for (const Queued& q : TakeQueue())
        if (q.Class() == kClassOutput) queue.push_back(q);
    ASSERT_EQ(queue.size(), 8u);
    EXPECT_TRUE(IsGeneralUnit(queue[0], 1, 0));
    EXPECT_TRUE(IsGeneralUnit(queue[1], 2, 0));
    EXPECT_TRUE(IsGeneralUnit(queue[2], 3, 0));
    EXPECT_TRUE(IsOutputBlock(queue[3], 2));
    EXPECT_TRUE(IsOutputBlock(queue[4], 3));
    EXPECT_TRUE(IsGeneralUnit(queue[5], 1, 1));
    EXPECT_TRUE(IsGeneralUnit(queue[6], 2, 1));
    EXPECT_TRUE(IsGeneralUnit(queue[7], 3, 0));
    EXPECT_EQ(Out(2).GetBand(2)->GetGain(), 5.0);
    EXPECT_EQ(Out(5).GetBand(2)->GetGain(), -2.0); // a word of its own bit only
    EXPECT_EQ(Out(5).GetOn(), 1);
    EXPECT_EQ(g_nLinkMode.load(), 1);
    // One kind of id in the table: outputs 2..4 share their lowest member's index, every other
    // output keeps its own.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(OutputLinkTable.group[i].load(), i >= 1 && i <= 3 ? 1 : i) << i;
}

TEST_F(LrLinkTest, DialogsAndLinkedStripsInBothLanguages) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        const char* suffix = language ? "zh" : "en";
        CAll_Link_Dlg link(view.get());
        link.Create();
        link.show();
        EXPECT_EQ(link.windowTitle(), language ? QString::fromUtf8("提示") : "Prompting");
        EXPECT_TRUE(link.LeftToRight().isChecked());
        SaveGrab(link.grab().toImage(), QString("lr-link-%1.png").arg(suffix));
        CReMap_Dlg remap(view.get());
        remap.Create();
        remap.show();
        EXPECT_EQ(remap.m_nResult, 1);
        EXPECT_EQ(remap.EmptyButton().text(), language ? QString::fromUtf8("清空") : "Emptied");
        SaveGrab(remap.grab().toImage(), QString("map-reset-%1.png").arg(suffix));
        view->SwitchLanguage(0);
        TweeterPair();
        CurrentOutput = 1;
        view->UndoLeftRightLink();
        LinkWith(0);
        SaveGrab(view->grab(view->StripArea()).toImage(),
                 QString("strips-linked-%1.png").arg(suffix));
    }
}

// The strips' link buttons, clicked through message 1244: single 513, double 515, right 516.
TEST_F(LrLinkTest, LinkButtonClicksFormJoinLeaveAndRejoinNumberedGroups) {
    CTOLMARApp app; // holds the group bookkeeping
    const LinkGroupTables& book = app.LinkGroups();
    g_nLanguage = 0;
    view->SwitchLanguage(0);
    ASSERT_TRUE(OpenLink(Transport::Hid));
    TakeQueue();
    auto click = [this](int o, int code) {
        view->Strip(o).OnMessage(COutRoute_Dlg::kMsgLinkButton, WPARAM(code), 0);
    };
    auto linkFlag = [](int o, int unit) {
        return int(BuildParamFrame(kClassOutput, o, unit)->GetData()[kFrameLink]);
    };
    auto groupByte = [](int o) { return int(g_byCurImage[kOutBase + kOutSize * o + 287]); };
    auto id = [](int o) { return OutputLinkTable.group[o].load(); };
    // The initial table links nothing: no band, crossover, mix-A or whole-record frame is flagged.
    for (int o = 0; o < 12; ++o)
        for (int unit : {0, 30, 32, 33})
            EXPECT_EQ(linkFlag(o, unit), 0) << o << " " << unit;
    EXPECT_EQ(BuildBlockFrame(0, kClassOutput, 4, 1, 1)->GetData()[kFrameLink], 0);

    // A right click on an output in no group does nothing at all.
    click(5, 516);
    EXPECT_EQ(id(5), 5);
    EXPECT_EQ(view->Strip(5).LinkClickMode(), 0);
    EXPECT_FALSE(Out(5).IsLimiterDirty());

    // Double clicks found groups 1 and 2, each founder becoming the current output.
    click(1, 515);
    click(2, 515);
    EXPECT_EQ(id(1), LinkGroupId(1));
    EXPECT_EQ(id(2), LinkGroupId(2));
    EXPECT_EQ(CurrentOutput.load(), 2);
    EXPECT_EQ(view->Strip(2).GetSelectCheck(), 1);
    EXPECT_EQ(view->Strip(1).GetSelectCheck(), 0);
    EXPECT_EQ(view->Strip(2).LinkButton().CurrentFaceId(), 1029u); // "Link" in group 2's colour
    EXPECT_FALSE(view->Strip(2).LinkButton().isVisibleTo(&view->Strip(2)));
    EXPECT_EQ(g_nStatus[kStatusLinkForming].load(), 1);
    EXPECT_EQ(book.starter, 2);
    EXPECT_EQ(IsOutputLinked(1), 0);
    EXPECT_EQ(IsOutputLinked(0), 0);
    EXPECT_TRUE(TakeQueue().empty());

    // A single click on 3 with 2 current joins group 2: 3 takes 2's EQ and its whole record is
    // sent; from then on the EQ frames of 2 and 3 are flagged as linked.
    Out(2).GetBand(4)->SetGain(4.0);
    Out(3).GetBand(4)->SetGain(-3.0);
    Out(3).SetGain(300);
    click(3, 513);
    EXPECT_EQ(id(3), LinkGroupId(2));
    EXPECT_EQ(Out(3).GetBand(4)->GetGain(), 4.0);
    EXPECT_EQ(Out(3).GetGainWord(), 300);          // only the EQ is taken
    EXPECT_EQ(view->Strip(3).GetSelectCheck(), 1); // the group's channel buttons share a check
    EXPECT_EQ(g_nLinkMode.load(), 1);
    EXPECT_EQ(book.memberCounts[1], 2);
    EXPECT_EQ(book.memberMasks[1], 0b1100);
    auto queue = TakeQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_TRUE(IsOutputBlock(queue[0], 3));
    EXPECT_EQ(queue[0].frame[kFrameLink], 1);
    for (int o : {2, 3})
        EXPECT_EQ(linkFlag(o, 4), 1) << o;
    EXPECT_EQ(linkFlag(1, 4), 0);
    EXPECT_EQ(linkFlag(3, CKTV_OutData::kGeneralUnit), 0);

    // The send loop carries each changed output's group number in its limiter unit, unflagged.
    std::vector<std::pair<int, int>> limiterUnits; // output, payload byte 7
    for (int n = 0; n < 12; ++n) {
        SendDataPtr frame = view->GetData()->SendNextChange();
        const uint8_t* f = frame->GetData();
        if (f[kFrameClass] != kClassOutput || f[kFrameUnit] != 35) continue;
        EXPECT_EQ(f[kFrameLink], 0);
        limiterUnits.emplace_back(f[kFrameChannel], f[kFramePayload + 7]);
    }
    EXPECT_EQ(limiterUnits, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 2}}));

    // A right click on group 1's last member frees number 1 for the next group founded; the
    // output is then linked with nobody, output 0 included.
    click(1, 516);
    EXPECT_EQ(view->Strip(1).LinkButton().GetCheck(), 0);
    EXPECT_EQ(book.inUse[0], 0);
    EXPECT_EQ(groupByte(1), 0);
    EXPECT_EQ(IsOutputLinked(1), 0);
    click(4, 515);
    EXPECT_EQ(id(4), LinkGroupId(1));
    EXPECT_EQ(groupByte(4), 1);
    EXPECT_EQ(CurrentOutput.load(), 4);

    // 3 steps out with a single click; not edited since, it re-joins group 2 (not the current
    // output's group 1) and takes the group's EQ again.
    click(3, 513);
    EXPECT_EQ(id(3), 3);
    EXPECT_EQ(groupByte(3), 0);
    EXPECT_EQ(book.rejoin[3].flag, 1);
    Out(2).GetBand(4)->SetGain(7.0);
    click(3, 513);
    EXPECT_EQ(id(3), LinkGroupId(2));
    EXPECT_EQ(groupByte(3), 2);
    EXPECT_EQ(Out(3).GetBand(4)->GetGain(), 7.0);

    // Edited on the output page after stepping out, it follows the current output instead.
    click(3, 513);
    OutputEditedFlags[3] = 1;
    Out(4).GetBand(4)->SetGain(-6.0);
    click(3, 513);
    EXPECT_EQ(id(3), LinkGroupId(1));
    EXPECT_EQ(Out(3).GetBand(4)->GetGain(), -6.0);
    EXPECT_EQ(OutputEditedFlags[3].load(), 1);
    EXPECT_EQ(book.memberCounts[0], 2);
    EXPECT_EQ(book.memberCounts[1], 1);

    // With no group forming and the current output in none, a single click founds a group
    // without touching the current output or the channel buttons.
    CurrentOutput = 0;
    click(6, 513);
    EXPECT_EQ(id(6), LinkGroupId(3));
    EXPECT_EQ(CurrentOutput.load(), 0);
    EXPECT_EQ(view->Strip(6).GetSelectCheck(), 0);
    EXPECT_EQ(view->Strip(6).LinkButton().CurrentFaceId(), 1030u);
}
