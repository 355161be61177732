// The level and delay panel: its look in both languages, the texts of its strips, the master,
// output and source handlers, the strips by speaker type, the keyboard, and the delay map with
// its shared fields, linked groups, limits and units.

#include "DelaySteps.h"
#include "DynamicsFixture.h"
#include "GrabFile.h"
#include "InPutDlg.h"
#include "KTV_OutData.h"
#include "Level_Delay_Dlg.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "Music_InData.h"
#include "SkinCommon.h"
#include "SpeakerType.h"
#include "SpinBtn.h"

#include <QTest>
#include <cstring>

namespace {

using LevelDlg = CLevel_Delay_Dlg;

// Hosts the level and delay panel in a 1300x640 view, with an input page that the panel reports
// source changes to.
class LevelDelayTest : public DynamicsTest {
protected:
    // The globals that the panel reads are reset before it is built. The panel gets the recording
    // owner, the shared data and the input page before Create, and is then skinned and filled. The
    // view is shown and events are processed so that visibility and focus checks see a realised
    // window.
    void SetUp() override {
        DynamicsTest::SetUp();
        g_nInputSource = 0;
        g_nSourceMode = 0;
        g_nDelayMapUnit = 1;
        g_SourceEnableTable.Init();
        view.resize(1300, 640);
        input = std::make_unique<CInPutDlg>();
        input->Create();
        input->SetData(data.get());
        panel = std::make_unique<LevelDlg>(&view);
        panel->SetOwner(&owner);
        panel->SetData(data.get());
        panel->SetInputPage(input.get());
        panel->Create();
        panel->ApplyLanguage();
        panel->RefreshFromData();
        view.show();
        view.activateWindow();
        QApplication::processEvents();
    }
    // The panel goes before the input page it partners. The global partner pointer and the source
    // flag in system_data[4] are cleared so that no test sees another's state.
    void TearDown() override {
        panel.reset();
        input.reset();
        LevelDelayPanelPointer = nullptr;
        system_data[4] = 0;
        g_nInputSource = 0;
        g_nSourceMode = 0;
        g_nDelayMapUnit = 1;
        DynamicsTest::TearDown();
    }
    // Sends the control id as the command's WPARAM, then processes events so that any queued
    // follow-up lands before the checks.
    void Command(int id) {
        panel->OnMessage(WM_COMMAND, WPARAM(id), 0);
        QApplication::processEvents();
    }
    CKTV_OutData& Out(int o) { return *data->GetOutData(o); }
    // The speaker types of outputs 0.., the rest 0; the group map and the panel follow.
    void SetTypes(const std::vector<int>& types) {
        for (int o = 0; o < 12; ++o)
            ChannelType(o) = 0;
        int o = 0;
        for (int t : types)
            ChannelType(o++) = uint8_t(t);
        g_SpeakerGroupMap.Build();
        panel->RefreshFromData();
    }
    QWidget* Focused() { return QApplication::focusWidget(); }

    QWidget view;
    std::unique_ptr<CInPutDlg> input;
    std::unique_ptr<LevelDlg> panel;
};

TEST_F(LevelDelayTest, ThePanelLooksFinishedInBothLanguagesAndFollowsTheSubMode) {
    // Input strips 5 and 6 by sub-mode, shown or hidden; they stay disabled and read "OFF".
    const struct {
        int mode;
        bool fifth, sixth;
    } modes[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    for (const auto& m : modes) {
        g_nSourceMode = m.mode;
        panel->RefreshFromData();
        EXPECT_EQ(panel->InputSlider(4).isVisibleTo(panel.get()), m.fifth) << m.mode;
        EXPECT_EQ(panel->SourceButton(4).isVisibleTo(panel.get()), m.fifth) << m.mode;
        EXPECT_EQ(panel->InputEdit(5).isVisibleTo(panel.get()), m.sixth) << m.mode;
    }
    for (int k : {4, 5}) {
        EXPECT_FALSE(panel->InputEdit(k).isEnabled());
        EXPECT_FALSE(panel->SourceButton(k).isEnabled());
        EXPECT_EQ(panel->InputEdit(k).text(), "OFF");
    }
    // Both strips are back for the pictures, and output 0 gets a non-zero delay to draw.
    g_nSourceMode = 0;
    Out(0).SetDelay(480);
    for (const auto& [language, file] :
         {std::pair{0, "level-delay-en.png"}, std::pair{1, "level-delay-zh.png"}}) {
        g_nLanguage = language;
        panel->ApplyLanguage();
        panel->RefreshFromData();
        const QImage grab = panel->grab().toImage();
        // The assertion ends the test if a picture cannot be written, so no later check runs
        // against a missing file.
        ASSERT_TRUE(SaveGrab(grab, file));
        // The ground is drawn (no placeholder red), the sliders and the car are there.
        EXPECT_EQ(CountNear(grab, grab.rect(), QColor(160, 30, 30), 20), 0) << file;
        EXPECT_EQ(panel->MasterEdit().text(), "0dB");
        // The same on/off state has a different face id in each language.
        EXPECT_EQ(panel->MasterOn().CurrentFaceId(), language ? 4903u : 4893u); // on
        EXPECT_EQ(panel->TypeLabel(0).CurrentFaceId(), UINT((language ? 4230 : 4200) + 22));
        EXPECT_EQ(panel->UnitButton(1).CurrentFaceId(), language ? 4332u : 4322u);
    }
}

// The master text is whole dB relative to 60: 60 reads 0dB and 66 reads 6dB. An output reads
// tenths of a dB relative to 600: 1 gives (1-600)/10 = -59.9dB. Both read OFF at 0.
TEST_F(LevelDelayTest, StripTextsFromOffToFullScale) {
    const struct {
        bool master;
        int value;
        const char* en;
        const char* zh;
    } cases[] = {{true, 0, "OFF", "关闭"},         {true, 60, "0dB", "0dB"},
                 {true, 66, "6dB", "6dB"},         {false, 0, "OFF", "关闭"},
                 {false, 1, "-59.9dB", "-59.9dB"}, {false, 600, "0.0dB", "0.0dB"}};
    for (const auto& c : cases)
        for (int language : {0, 1}) {
            g_nLanguage = language;
            // Only the language global changes between rounds, with no ApplyLanguage, so
            // RefreshOffText alone has to choose the English or Chinese text.
            CNumSpin& spin = c.master ? panel->MasterSpin() : panel->OutputSpin(3);
            spin.SetPos(c.value);
            CNumEdit& edit = c.master ? panel->MasterEdit() : panel->OutputEdit(3);
            edit.RefreshOffText();
            EXPECT_EQ(edit.text(), QString::fromUtf8(language ? c.zh : c.en)) << c.value;
        }
}

TEST_F(LevelDelayTest, RaisingTheMasterSwitchesTheSystemOnAndFlagsTheSystemDataOncePerChange) {
    // The master starts switched off (system_data[6] = 0) at level 40, read and written as a word
    // at the start of system_data.
    system_data[6] = 0;
    WriteWord(system_data, 40);
    panel->RefreshFromData();
    EXPECT_EQ(panel->MasterOn().GetCheck(), 0);
    panel->MasterSpin().SetPos(50);
    // Committing 50 through the edit stores the level, switches the master on and raises the
    // system data flag once.
    Command(LevelDlg::IDC_MASTER_EDIT);
    EXPECT_EQ(ReadWord(system_data), 50);
    EXPECT_EQ(system_data[6], 1);
    EXPECT_EQ(panel->MasterOn().GetCheck(), 1);
    EXPECT_EQ(panel->MasterSlider().GetPosByMode(), 50);
    // The spin's id with an unchanged value must raise no second flag, so the owner still holds a
    // single entry.
    Command(LevelDlg::IDC_MASTER_SPIN); // the same value again: nothing to send
    EXPECT_EQ(owner.systemData, (std::vector<int>{1}));
    // The slider: the master follows, the edit shows it; the thumb rises to the right.
    const int left = panel->MasterSlider().ThumbRect().x();
    panel->MasterSlider().SetPosByMode(60);
    EXPECT_GT(panel->MasterSlider().ThumbRect().x(), left);
    // The moved message carries the slider's id in WPARAM and pushes the slider's position into
    // the master level, which raises the second flag.
    panel->OnMessage(CBitmapSlider::kMsgMoved, LevelDlg::IDC_MASTER_SLIDER, 0);
    EXPECT_EQ(ReadWord(system_data), 60);
    EXPECT_EQ(panel->MasterEdit().text(), "0dB");
    // The on switch toggles the master off and raises the third flag, one flag for each real
    // change.
    Command(LevelDlg::IDC_MASTER_ON);
    EXPECT_EQ(system_data[6], 0);
    EXPECT_EQ(panel->MasterOn().GetCheck(), 0);
    EXPECT_EQ(owner.systemData, (std::vector<int>{1, 1, 1}));
}

TEST_F(LevelDelayTest, AnOutputLevelSwitchesItsOutputOnAndRefreshesTheLinkedStrips) {
    Out(2).SetOn(0);
    panel->RefreshFromData();
    panel->OutputSpin(2).SetPos(300);
    // Output 2 starts off, so committing a level must both store the gain and turn the output and
    // its button on.
    Command(LevelDlg::IDC_OUTPUT_EDIT_FIRST + 2);
    EXPECT_EQ(Out(2).GetGain(), 300);
    EXPECT_EQ(Out(2).GetOn(), 1);
    EXPECT_EQ(panel->OnButton(2).GetCheck(), 1);
    EXPECT_EQ(panel->OutputSlider(2).GetPosByMode(), 300);

    // Output 5 is linked to output 2 (equal group ids): committing the same value leaves output
    // 5's gain but shows it again on its strip, and selects output 2.
    OutputLinkTable.group[5] = OutputLinkTable.group[2].load();
    // Output 5 is given a gain different from output 2, so its refresh can be told apart from a
    // copy of output 2's value.
    Out(5).SetGain(123);
    panel->RefreshFromData();
    panel->OutputSpin(5).SetPos(400);
    // The command carries output 2's spin id, so output 2's own value of 300 is committed. The 400
    // typed into strip 5 is dropped, and strip 5 shows its model's 123 again.
    Command(LevelDlg::IDC_OUTPUT_SPIN_FIRST + 2);
    EXPECT_EQ(Out(2).GetGain(), 300);
    EXPECT_EQ(Out(5).GetGain(), 123);
    EXPECT_EQ(panel->OutputSpin(5).GetPos(), 123);
    EXPECT_EQ(panel->SelectedOutput(), 2);
    EXPECT_EQ(panel->Icon(19).GetCheck(), 1); // output 5's type 17: icon 6059

    // Polarity toggles from 0 to 1 on output 2 and its button follows.
    Command(LevelDlg::IDC_POLARITY_FIRST + 2);
    EXPECT_EQ(Out(2).GetPolarity(), 1);
    EXPECT_EQ(panel->PolarityButton(2).GetCheck(), 1);
    Command(LevelDlg::IDC_ON_FIRST + 2);
    EXPECT_EQ(Out(2).GetOn(), 0);
    EXPECT_EQ(Out(5).GetOn(), 1); // on/off is set on output 2 alone
    panel->CopyOnToLinked(2, 1);  // the one routine that gives it to the linked outputs
    EXPECT_EQ(Out(5).GetOn(), 0);
    EXPECT_EQ(panel->OnButton(5).GetCheck(), 0);
}

TEST_F(LevelDelayTest, AnOutputWithoutSpeakerTypeIsCovered) {
    // Type 0 marks the output as untyped.
    ChannelType(3) = 0;
    panel->RefreshFromData();
    // Output 3 is untyped and output 4 typed. The cover replaces the lamp, edit, slider and on
    // button, while the type label stays visible for both.
    for (int i : {3, 4}) {
        const bool typed = i != 3;
        EXPECT_EQ(panel->Cover(i).isVisibleTo(panel.get()), !typed) << i;
        EXPECT_EQ(panel->Lamp(i).isVisibleTo(panel.get()), typed) << i;
        EXPECT_EQ(panel->OutputEdit(i).isVisibleTo(panel.get()), typed) << i;
        EXPECT_EQ(panel->OutputSlider(i).isVisibleTo(panel.get()), typed) << i;
        EXPECT_EQ(panel->OnButton(i).isVisibleTo(panel.get()), typed) << i;
        EXPECT_TRUE(panel->TypeLabel(i).isVisibleTo(panel.get())) << i;
    }
    EXPECT_EQ(panel->TypeLabel(3).CurrentFaceId(), 4200u);
    // An untyped output shows the same face id on its label and on its cover.
    EXPECT_EQ(panel->Cover(3).CurrentFaceId(), 4200u);
    EXPECT_EQ(panel->TypeLabel(4).CurrentFaceId(), 4214u);
}

TEST_F(LevelDelayTest, TabAndEnterWalkTheFieldsInTheirOrder) {
    // Focus is set and settled before the key. Several rounds of events run after it, so that
    // queued focus moves finish before the check.
    auto press = [](QWidget& field, Qt::Key key) {
        field.setFocus();
        QApplication::processEvents();
        QTest::keyClick(&field, key);
        for (int k = 0; k < 3; ++k)
            QApplication::processEvents();
    };
    press(panel->OutputEdit(7), Qt::Key_Tab); // last in the order: back to the master
    EXPECT_EQ(Focused(), &panel->MasterEdit());
    press(panel->MasterEdit(), Qt::Key_Return); // Enter acts as Tab
    EXPECT_EQ(Focused(), &panel->InputEdit(0));
    panel->MasterEdit().setFocus();
    // From the master edit, the navigate message with argument 37 moves focus to output 7's edit
    // and also selects output 7.
    panel->OnMessage(LevelDlg::kMsgNavigate, LevelDlg::IDC_MASTER_EDIT, 37);
    EXPECT_EQ(Focused(), &panel->OutputEdit(7));
    EXPECT_EQ(panel->SelectedOutput(), 7);
    // Strips 5 and 6 take no focus: from input 4 the walk goes on to the first delay field in use
    // (output 3's full-range front left, field 6001), which selects that output.
    press(panel->InputEdit(3), Qt::Key_Tab);
    EXPECT_EQ(Focused(), &panel->DelayEdit(1));
    EXPECT_EQ(panel->SelectedOutput(), 2);
}

TEST_F(LevelDelayTest, SourceButtonsTalkToTheInputPageAndTheDevice) {
    g_nInputSource = 1;
    // The layout is redone with source 1 current before the buttons are skinned.
    panel->Relayout();
    // The current source with the flag set: 1625 to the input page, the flag cleared and sent,
    // no source set, the checks as they were, the plain pictures back.
    system_data[4] = 1;
    // The flag is set before skinning so that the source buttons take their pictures from it.
    panel->SkinSourceButtons();
    input->MenuButton().SetCheck(1);
    Command(LevelDlg::IDC_SOURCE_FIRST + 1);
    EXPECT_EQ(input->MenuButton().GetCheck(), 0); // the input page heard the set flag
    EXPECT_EQ(system_data[4], 0);
    // The owner hears one command, the flag clear, and no source set.
    EXPECT_EQ(owner.commands, (std::vector<std::pair<int, int>>{{5, 0}}));
    EXPECT_EQ(panel->SourceButton(1).GetCheck(), 1);
    EXPECT_EQ(panel->SourceButton(1).CurrentFaceId(), 4831u);

    // A 1625 that tells what the panel already knows changes nothing.
    panel->OnMessage(LevelDlg::kMsgSourceExchange, 0, 1);
    EXPECT_EQ(panel->SourceButton(1).GetCheck(), 1);
    EXPECT_EQ(panel->SourceButton(1).CurrentFaceId(), 4831u);

    // Another source: checked, stored, sent and shown on the input page's source button.
    Command(LevelDlg::IDC_SOURCE_FIRST + 2);
    EXPECT_EQ(g_nInputSource.load(), 2);
    EXPECT_EQ(pc_source_set[0], 2);
    EXPECT_EQ(panel->SourceButton(2).GetCheck(), 1);
    EXPECT_EQ(panel->SourceButton(1).GetCheck(), 0);
    EXPECT_EQ(owner.commands.back(), (std::pair<int, int>{2, 0}));
    EXPECT_EQ(std::memcmp(g_SourceEnableTable.enable, g_SourceEnableTable.table6[2],
                          sizeof g_SourceEnableTable.enable),
              0);
    EXPECT_EQ(input->MenuButton().CurrentFaceId(), UINT(3120 + g_SourceEnableTable.currentSource));

    // Gone, the panel is no longer the input page's partner.
    EXPECT_EQ(LevelDelayPanelPointer, panel.get());
    // Destroying the panel clears the partner pointer. The input page can then still select source
    // 3 without calling into the panel.
    panel.reset();
    EXPECT_EQ(LevelDelayPanelPointer, nullptr);
    input->SelectSource(3, false);
    QApplication::processEvents();
    EXPECT_EQ(g_nInputSource.load(), 3);
}

TEST_F(LevelDelayTest, SlidersTakeTheirValueAndHandTheFocusToTheirEdit) {
    // Output 4 starts off, to show that moving its slider turns it on.
    Out(4).SetOn(0);
    panel->RefreshFromData();
    // Each case holds references to the slider and edit, and a lambda that reads the model value
    // the slider drives.
    const struct {
        int id;
        CBitmapSlider& slider;
        int value;
        std::function<int()> model;
        CNumEdit& edit;
    } cases[] = {
        {LevelDlg::IDC_MASTER_SLIDER, panel->MasterSlider(), 30,
         [] { return ReadWord(system_data); }, panel->MasterEdit()},
        {LevelDlg::IDC_INPUT_SLIDER_FIRST + 1, panel->InputSlider(1), 250,
         [this] { return data->GetMusicInData(1)->GetEffectiveGain(); }, panel->InputEdit(1)},
        {LevelDlg::IDC_OUTPUT_SLIDER_FIRST + 4, panel->OutputSlider(4), 350,
         [this] { return Out(4).GetGain(); }, panel->OutputEdit(4)},
    };
    for (const auto& c : cases) {
        // Focus starts on a unit button each round, so a move of focus to the strip's edit can be
        // seen.
        panel->UnitButton(1).setFocus();
        c.slider.SetPosByMode(c.value);
        // While moving, the model follows the slider but focus stays where it was. Only the moved
        // message hands focus to the edit.
        panel->OnMessage(CBitmapSlider::kMsgMoving, WPARAM(c.id), 0);
        EXPECT_EQ(c.model(), c.value) << c.id;
        EXPECT_NE(Focused(), &c.edit) << c.id;
        panel->OnMessage(CBitmapSlider::kMsgMoved, WPARAM(c.id), 0);
        EXPECT_EQ(Focused(), &c.edit) << c.id;
        EXPECT_EQ(c.edit.GetValue(), c.value) << c.id;
    }
    EXPECT_EQ(Out(4).GetOn(), 1);
    EXPECT_EQ(panel->OnButton(4).GetCheck(), 1);
}

TEST_F(LevelDelayTest, LampsMessagesAndTheInputColumns) {
    {
        // The source capability is written under the model lock, and the braces release the lock
        // before the panel reads the levels.
        ModelGuard guard(ModelLock());
        g_nSourceCaps[6] = 3;
    }
    panel->ShowLevels();
    // A level of 3 lights lamp 0 up to segment 2 but not segment 3, and ResetLamps turns segment 0
    // off too.
    EXPECT_TRUE(panel->Lamp(0).IsSegmentOn(2));
    EXPECT_FALSE(panel->Lamp(0).IsSegmentOn(3));
    panel->ResetLamps();
    EXPECT_FALSE(panel->Lamp(0).IsSegmentOn(0));
    {
        ModelGuard guard(ModelLock());
        g_nSourceCaps[6] = 0;
    }

    // 1624 re-checks the buttons only for the current source.
    g_nInputSource = 3;
    panel->SourceButton(0).SetCheck(1);
    // The current source is 3, so a source-set message naming 2 leaves button 0 checked. Naming 3
    // moves the check to button 3.
    panel->OnMessage(LevelDlg::kMsgSourceSet, 0, 2);
    EXPECT_EQ(panel->SourceButton(0).GetCheck(), 1);
    panel->OnMessage(LevelDlg::kMsgSourceSet, 0, 3);
    EXPECT_EQ(panel->SourceButton(0).GetCheck(), 0);
    EXPECT_EQ(panel->SourceButton(3).GetCheck(), 1);

    // The pointer over an on/off or polarity button selects its output; over others nothing.
    panel->OnMessage(kMsgMouseMoveNotify, 0, LevelDlg::IDC_POLARITY_FIRST + 4);
    EXPECT_EQ(panel->SelectedOutput(), 4);
    EXPECT_EQ(Focused(), &panel->PolarityButton(4));
    panel->OnMessage(kMsgMouseMoveNotify, 0, LevelDlg::IDC_UNIT_CM);
    EXPECT_EQ(panel->SelectedOutput(), 4);
    panel->EnsureFieldFocus(); // from a button: the master edit, the highlights gone
    EXPECT_EQ(Focused(), &panel->MasterEdit());
    EXPECT_EQ(panel->Icon(16).GetCheck(), 0); // output 4's type 14: icon 6056

    // The other column layout: strips 1 and 3 hidden, 2, 4, 5, 6 in columns 1..4.
    const QRect column1 = panel->InputSlider(0).geometry();
    const QRect column4 = panel->InputEdit(3).geometry();
    panel->Relayout();
    EXPECT_FALSE(panel->InputSlider(0).isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->SourceButton(2).isVisibleTo(panel.get()));
    EXPECT_EQ(panel->InputSlider(1).geometry(), column1);
    EXPECT_EQ(panel->InputEdit(5).geometry(), column4);
    EXPECT_EQ(panel->SourceButton(3).GetCheck(), 1);
}

// --- The delay map -----------------------------------------------------------------------------

TEST_F(LevelDelayTest, TheDelayMapsSharedFieldsGroupsLimitsAndUnits) {
    // DelayFieldOf gives the field that shows an output's delay. Two outputs may share one field.
    auto fieldOf = [this](int o) { return panel->DelayFieldOf(o); };
    // Icons and link buttons are looked up by control id less the first id of their range.
    auto icon = [this](int id) -> CBtnPng& { return panel->Icon(id - LevelDlg::IDC_ICON_FIRST); };
    auto link = [this](int id) -> CBtnPng& {
        return panel->LinkButton(id - LevelDlg::IDC_LINK_FIRST);
    };
    auto shown = [this](QWidget& w) { return w.isVisibleTo(panel.get()); };
    // The overlay spin shows only while a field is part of a linked group.
    auto overlay = [&](int o) { return shown(*fieldOf(o)->OverlaySpin()); };
    struct MapCase {
        const char* name;
        std::vector<int> types;
        std::function<void()> check;
    };
    const MapCase cases[] = {
        {"types 2 and 4 share field 6001, which shows output 2",
         {2, 4},
         [&] {
             // Outputs 0 and 1 share field 6001, and its tag names output 1, whose 222 it shows.
             // Delays are 111 times (output + 1).
             EXPECT_EQ(fieldOf(0), &panel->DelayEdit(1));
             EXPECT_EQ(fieldOf(1), &panel->DelayEdit(1));
             EXPECT_EQ(panel->DelaySpin(1).GetTag(), 1);
             EXPECT_TRUE(shown(icon(6041)) && shown(icon(6043)));
             EXPECT_EQ(panel->DelayEdit(1).GetValue(), 222);
             panel->DelaySpin(1).SetPos(100);
             // Committing 100 through the shared field writes only the tagged output 1, and output
             // 0 keeps 111.
             Command(6001);
             EXPECT_EQ(Out(1).GetDelay(), 100);
             EXPECT_EQ(Out(0).GetDelay(), 111);
             for (int id : {6041, 6043}) {
                 // The selection is cleared before each icon, so each click has to select output 1
                 // and focus the shared field again.
                 panel->SelectOutput(-1);
                 Command(id);
                 EXPECT_EQ(panel->SelectedOutput(), 1) << id;
                 EXPECT_EQ(Focused(), &panel->DelayEdit(1));
             }
         }},
        {"a linked front-left tweeter and woofer step together, in cm",
         {1, 3},
         [&] {
             EXPECT_TRUE(shown(link(6802)));
             EXPECT_FALSE(overlay(0));
             // The link button toggles the group: both fields become read-only and show overlays
             // until it is pressed again.
             Command(6802);
             EXPECT_EQ(link(6802).GetCheck(), 1);
             EXPECT_TRUE(fieldOf(0)->isReadOnly() && fieldOf(1)->isReadOnly());
             EXPECT_TRUE(overlay(0) && overlay(1));
             Command(LevelDlg::IDC_UNIT_CM);
             const QString before[] = {fieldOf(0)->text(), fieldOf(1)->text()};
             // Linked, one step in cm moves each member by one centimetre's worth of words from
             // its own delay, so 111 ends up between 112 and 114.
             panel->DelaySpin(0).OnDeltaPos(+1);
             QApplication::processEvents();
             // One centimetre up each, from each one's own delay (a centimetre is about three
             // words).
             EXPECT_GT(Out(0).GetDelay(), 111);
             EXPECT_LE(Out(0).GetDelay(), 114);
             EXPECT_GT(Out(1).GetDelay(), 222);
             EXPECT_LE(Out(1).GetDelay(), 225);
             EXPECT_NE(fieldOf(0)->text(), before[0]);
             EXPECT_NE(fieldOf(1)->text(), before[1]);
             // Output 1's field is 6002, and its spin follows the model after the linked step.
             EXPECT_EQ(panel->DelaySpin(2).GetPos(), Out(1).GetDelay());
             Command(6802);
             EXPECT_FALSE(fieldOf(0)->isReadOnly() || fieldOf(1)->isReadOnly());
             EXPECT_FALSE(overlay(0) || overlay(1));
         }},
        {"a linked step moves each member from its own delay, also where types 2 and 4 share a "
         "field",
         {2, 4},
         [&] {
             Command(6803); // the front-left group without a tweeter
             ASSERT_EQ(g_SpeakerGroupMap.frontLeft.mode, 1);
             for (int step : {+1, -1}) {
                 // A step of +1 takes the members to 112 and 223, and the following -1 returns
                 // them to 111 and 222. The shift is measured from the starting delays.
                 panel->DelaySpin(1).StepBy(step); // the overlay button's step
                 QApplication::processEvents();
                 const int shift = step > 0 ? 1 : 0;
                 EXPECT_EQ(Out(0).GetDelay(), 111 + shift) << step;
                 EXPECT_EQ(Out(1).GetDelay(), 222 + shift) << step;
                 // The shared field still shows output 2, whose output it names.
                 EXPECT_EQ(panel->DelaySpin(1).GetTag(), 1);
                 EXPECT_EQ(panel->DelayEdit(1).GetValue(), 222 + shift) << step;
             }
         }},
        {"linked members stay inside 0..960",
         {13, 14},
         [&] {
             // With the group linked, both members at 960 stepping up, and both at 0 stepping
             // down, stay where they are.
             Command(6808);
             for (int end : {960, 0}) {
                 for (int o : {0, 1})
                     Out(o).SetDelay(end);
                 panel->RefreshFromData();
                 panel->DelaySpin(8).OnDeltaPos(end ? +1 : -1);
                 QApplication::processEvents();
                 EXPECT_EQ(Out(0).GetDelay(), end);
                 EXPECT_EQ(Out(1).GetDelay(), end);
             }
         }},
        {"groups of one and of four have no link button",
         {1, 2, 3, 5, 13},
         [&] {
             EXPECT_EQ(g_SpeakerGroupMap.frontLeft.mode, -1);
             EXPECT_EQ(g_SpeakerGroupMap.rearLeft.mode, -1);
             for (int id = 6800; id <= 6811; ++id)
                 EXPECT_FALSE(shown(link(id))) << id;
         }},
        {"the centre tweeter and woofer show both icons and fields, the full range both icons",
         {19, 20},
         [&] {
             for (int id : {6052, 6053})
                 EXPECT_TRUE(shown(icon(id))) << id;
             EXPECT_TRUE(shown(panel->DelayEdit(6)) && shown(panel->DelayEdit(7)));
             // Switching to the full-range centre keeps all three centre icons but only one field,
             // 6007.
             SetTypes({21});
             EXPECT_TRUE(shown(icon(6052)) && shown(icon(6053)) && shown(icon(6054)));
             EXPECT_FALSE(shown(panel->DelayEdit(6)));
             EXPECT_TRUE(shown(panel->DelayEdit(7)));
         }},
        {"full-range types and the mono subwoofer never step others",
         {6, 12, 15, 18, 21, 24},
         [&] {
             // Every group is forced into mode 1. Even so, stepping the field of each of these
             // types moves only its own output, by one word.
             for (auto* g : {&g_SpeakerGroupMap.frontLeft.mode, &g_SpeakerGroupMap.frontRight.mode,
                             &g_SpeakerGroupMap.rearLeft.mode, &g_SpeakerGroupMap.rearRight.mode,
                             &g_SpeakerGroupMap.centre.mode, &g_SpeakerGroupMap.sub.mode})
                 *g = 1;
             for (int o = 0; o < 6; ++o) {
                 ASSERT_TRUE(fieldOf(o)) << o;
                 EXPECT_TRUE(shown(*fieldOf(o))) << o;
                 std::vector<int> before;
                 for (int k = 0; k < 12; ++k)
                     before.push_back(Out(k).GetDelay());
                 // The spin index is the field's control id less the first delay edit id.
                 const int k = ::GetDlgCtrlID(fieldOf(o)) - LevelDlg::IDC_DELAY_EDIT_FIRST;
                 panel->DelaySpin(k).OnDeltaPos(+1);
                 QApplication::processEvents();
                 EXPECT_EQ(Out(o).GetDelay(), before[size_t(o)] + 1) << o;
                 // The new value is recorded so that the loop below checks that every other output
                 // kept its delay.
                 before[size_t(o)] = Out(o).GetDelay();
                 for (int j = 0; j < 12; ++j)
                     EXPECT_EQ(Out(j).GetDelay(), before[size_t(j)]) << o << " " << j;
             }
         }},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int o = 0; o < 12; ++o)
            Out(o).SetDelay(o < 6 ? 111 * (o + 1) : 0);
        SetTypes(c.types);
        c.check();
        // Unit 1 is restored after each case, so a case that switches to cm does not carry it into
        // the next.
        panel->OnUnitButton(1);
    }
}

// Every step of a delay field in cm or inch shows: from every word, up and down, the stepped
// field and its linked partner move to the nearest word whose text differs, or stay at 0 or 960.
TEST_F(LevelDelayTest, EveryCmAndInchStepChangesTheShownTextOrStopsAtAnEnd) {
    SetTypes({1, 3}); // a front-left tweeter (field 6000) and woofer (field 6002), linked
    Command(6802);
    ASSERT_EQ(g_SpeakerGroupMap.frontLeft.mode, 1);
    CNumEdit& scratch = panel->DelayEdit(14); // a field no output uses, to read any word's text
    auto shown = [&](int word) {
        scratch.SetValue(word);
        return scratch.text();
    };
    // Each member pairs an output with the index of its delay field.
    const struct { int o, field; } members[] = {{0, 0}, {1, 2}};
    for (int unit : {LevelDlg::IDC_UNIT_CM, LevelDlg::IDC_UNIT_INCH}) {
        Command(unit);
        QStringList faults;
        for (int dir : {+1, -1})
            for (int word = 0; word <= 960; ++word) {
                for (const auto& m : members) {
                    // The model and the spin both start at the same word, so the step begins from
                    // a consistent field.
                    Out(m.o).SetDelay(word);
                    panel->DelaySpin(m.field).SetPos(word);
                }
                const QString before = shown(word);
                panel->DelaySpin(0).StepBy(dir);
                QApplication::processEvents();
                const int end = dir > 0 ? 960 : 0;
                for (const auto& m : members) {
                    const int now = Out(m.o).GetDelay();
                    const QString text = panel->DelayEdit(m.field).text();
                    // A correct step lands on the nearest word with new text. If words 100..102
                    // read alike and 103 differs, stepping up from 100 must give 103, because 102
                    // still reads like 100.
                    const bool moved = text != before && shown(now - dir) == before;
                    // At the end of the range, staying put with the text unchanged also counts.
                    const bool stopped = now == end && text == before;
                    // In every case the field has to show exactly the text of its own model value.
                    const bool ok = (moved || stopped) && text == shown(now);
                    if (!ok)
                        faults << QStringLiteral("%1 by %2: output %3 at %4 \"%5\"")
                                      .arg(word)
                                      .arg(dir)
                                      .arg(m.o + 1)
                                      .arg(now)
                                      .arg(text);
                }
            }
        // Faults are gathered across all 1922 steps and reported once, with the first five listed.
        EXPECT_TRUE(faults.isEmpty()) << unit << ": " << faults.size() << " faults, first "
                                      << faults.mid(0, 5).join("; ").toStdString();
    }
}

TEST_F(LevelDelayTest, AUnitChangesTextsAndStepsButNoDelay) {
    SetTypes({1, 7});
    Out(0).SetDelay(480);
    panel->RefreshFromData();
    const QString ms = panel->DelayEdit(0).text();
    // Output 0 is selected first, to show which unit changes drop the selection.
    Command(LevelDlg::IDC_ICON_FIRST);
    EXPECT_EQ(panel->Icon(0).GetCheck(), 1);
    Command(LevelDlg::IDC_UNIT_MS); // already ms: nothing, the selection stays
    EXPECT_EQ(panel->Icon(0).GetCheck(), 1);
    EXPECT_EQ(panel->UnitButton(1).GetCheck(), 1);
    Command(LevelDlg::IDC_UNIT_CM);
    EXPECT_EQ(panel->Icon(0).GetCheck(), 0);
    EXPECT_EQ(panel->UnitButton(1).GetCheck(), 0);
    EXPECT_EQ(panel->UnitButton(2).GetCheck(), 1);
    EXPECT_EQ(Out(0).GetDelay(), 480);
    EXPECT_NE(panel->DelayEdit(0).text(), ms);
    // The value type is the unit less one: ms is 0, cm 1 and inch 2.
    EXPECT_EQ(panel->DelayEdit(0).GetValueType(), 1);
    // The unit is the program's: a refresh keeps it.
    panel->RefreshFromData();
    EXPECT_EQ(panel->DelayEdit(3).GetValueType(), 1);

    // Every word below 960 reads as in the output page's delay field (range 0..1920), in each
    // unit; 960 reads full scale.
    CNumEdit page;
    CNumSpin pageSpin;
    pageSpin.SetBuddy(&page);
    pageSpin.SetRange32(0, 1920);
    for (int unit : {1, 2, 3}) {
        panel->OnUnitButton(unit);
        page.SetValueType(unit - 1, QString());
        for (int word : {0, 1, 480, 959}) {
            panel->DelaySpin(0).SetPos(word);
            pageSpin.SetPos(word);
            EXPECT_EQ(panel->DelayEdit(0).text(), page.text()) << unit << " " << word;
        }
    }
    panel->OnUnitButton(1);
    panel->DelaySpin(0).SetPos(960);
    // At full scale in ms, 960 words reads 20.000.
    EXPECT_EQ(panel->DelayEdit(0).text(), "20.000");
}

} // namespace
