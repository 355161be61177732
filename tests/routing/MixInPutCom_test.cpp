// The mixer panel: row layout by source, default mix by speaker position, tool tips, the level
// controls and their exact effects, the row switches, the refresh with out-of-range levels and
// the keyboard.

#include "MixerFixture.h"

#include <QApplication>
#include <QTest>
#include <string>

namespace {

// Posting this message to the panel with a slider's id stands for the end of a drag on that
// slider.
constexpr UINT kSliderReleased = CBitmapSlider::kMsgMoved;

// E editable, D display-only, H hidden, ? a mixture.
char FormOf(CMixInPutCom& m, int k) {
    // A row is E only when all three editable controls show and no display control does. It is D
    // in the mirror case, and H when nothing shows. Any other mix, such as an edit shown beside a
    // hidden slider, gives '?'.
    const bool e =
        !m.LevelEdit(k).isHidden() && !m.LevelSlider(k).isHidden() && !m.OnOffButton(k).isHidden();
    const bool d =
        !m.LevelLabel(k).isHidden() && !m.ShowSlider(k).isHidden() && !m.OnOffMark(k).isHidden();
    const bool anyE =
        !m.LevelEdit(k).isHidden() || !m.LevelSlider(k).isHidden() || !m.OnOffButton(k).isHidden();
    const bool anyD =
        !m.LevelLabel(k).isHidden() || !m.ShowSlider(k).isHidden() || !m.OnOffMark(k).isHidden();
    if (e && !anyD) return 'E';
    if (d && !anyE) return 'D';
    if (!anyE && !anyD) return 'H';
    return '?';
}

// Gives one letter per row, so each expected string in the cases is 16 letters long.
std::string Forms(CMixInPutCom& m) {
    std::string forms;
    for (int k = 0; k < CMixInPutCom::kRows; ++k)
        forms += FormOf(m, k);
    return forms;
}

} // namespace

TEST_F(MixerTest, EachSourceShowsItsRowsInTheirForms) {
    struct Case {
        int configuration, source;
        const char* forms;
    };
    // Configuration 0 hides rows 10 and 11, while configuration 2 shows them as display-only. Each
    // source makes a different run of rows editable.
    const Case cases[] = {
        {2, 0, "DDDDDDDDDDDDEEDD"}, {2, 1, "EEEEEEEEEEDDDDDD"}, {2, 2, "DDDDDDDDDDDDDDEE"},
        {2, 3, "DDDDDDDDDDEEDDDD"}, {2, 4, "DDDDDDDDDDDDEEDD"}, {2, 5, "DDDDDDDDDDDDDDEE"},
        {0, 0, "DDDDDDDDDDHHEEDD"}, {0, 1, "EEEEEEDDDDHHDDDD"}, {0, 2, "DDDDDDDDDDHHDDEE"},
        {0, 3, "DDDDDDEEEEHHDDDD"}, {0, 4, "DDDDDDDDDDHHEEDD"}, {0, 5, "DDDDDDDDDDHHDDEE"},
    };
    for (const Case& c : cases) {
        // The configuration is set before ShowLayout, because the layout depends on it.
        g_nProductVariant = c.configuration;
        mixer->ShowLayout(c.source);
        EXPECT_EQ(Forms(*mixer), c.forms)
            << "configuration " << c.configuration << " source " << c.source;
        // Source 6 must keep the layout the previous source left, so the same expected string is
        // checked again.
        mixer->ShowLayout(6);
        EXPECT_EQ(Forms(*mixer), c.forms) << "source 6 changes nothing";
    }
}

TEST_F(MixerTest, ASpeakerPositionGivesItsDefaultMix) {
    // The standard mixes by group of positions, with ten Hi-Level inputs (configurations 2 and 3:
    // rows 10, 11 are AUX1, AUX2) and with six (any other: rows 6..11 are AUX1..6).
    enum Group { None, Left, Right, RearLeft, RearRight, Centre, Sub, kGroups };
    struct Mix {
        int level;
        std::vector<int> rows;
    };
    const Mix tenHiLevel[kGroups] = {
        {0, {}},
        {100, {0, 10, 12, 14}},
        {100, {1, 11, 13, 15}},
        {100, {2, 10, 12, 14}},
        {100, {3, 11, 13, 15}},
        {50, {0, 1, 10, 11, 12, 13, 14, 15}},
        {100, {0, 1, 10, 11, 12, 13, 14, 15}},
    };
    const Mix sixHiLevel[kGroups] = {
        {0, {}},
        {100, {0, 6, 12, 14}},
        {100, {1, 7, 13, 15}},
        {100, {2, 8, 12, 14}},
        {100, {3, 9, 13, 15}},
        {50, {0, 1, 6, 7, 12, 13, 14, 15}},
        {100, {0, 1, 6, 7, 12, 13, 14, 15}},
    };
    // Every position with its group: 1-6 front left, 7-12 front right, 13-15 rear left, 16-18
    // rear right, 19-21 centre, 22 left and 23 right subwoofer (mixed as their side), 24
    // subwoofer; 0 and above 24 none.
    const Group groupOf[] = {
        None,                                                 // 0
        Left,      Left,      Left,      Left,  Left,  Left,  // 1-6
        Right,     Right,     Right,     Right, Right, Right, // 7-12
        RearLeft,  RearLeft,  RearLeft,                       // 13-15
        RearRight, RearRight, RearRight,                      // 16-18
        Centre,    Centre,    Centre,                         // 19-21
        Left,      Right,     Sub,                            // 22-24
        None,                                                 // 25
    };
    struct Case {
        int configuration, position, level;
        std::vector<int> rows;
    };
    std::vector<Case> cases;
    for (int configuration : {0, 1, 2, 3}) {
        // Configurations 2 and 3 use the ten-input table, and 0 and 1 use the six-input table.
        // Position 20 in configuration 0 maps to Centre, which gives level 50 on rows 0, 1, 6, 7
        // and 12..15 and 0 everywhere else.
        const bool ten = configuration == 2 || configuration == 3;
        for (int position = 0; position < int(std::size(groupOf)); ++position) {
            const Mix& mix = (ten ? tenHiLevel : sixHiLevel)[groupOf[position]];
            cases.push_back({configuration, position, mix.level, mix.rows});
        }
    }
    pc_source_set[0] = 1;
    for (const Case& c : cases) {
        g_nProductVariant = c.configuration;
        mixer->ShowLayout(1);
        // Every row starts at 77, so the rows that a mix leaves out must be seen to drop to 0.
        SetLevels(0, 77);
        // The mix is applied to output 0, which the panel shows, so all of its controls must
        // reflect the new levels.
        mixer->SetDefaultMix(0, c.position);
        for (int k = 0; k < CMixInPutCom::kRows; ++k) {
            const bool set = std::find(c.rows.begin(), c.rows.end(), k) != c.rows.end();
            const int expected = set ? c.level : 0;
            SCOPED_TRACE(testing::Message() << "configuration " << c.configuration << " position "
                                            << c.position << " row " << k);
            EXPECT_EQ(Level(0, k), expected);
            EXPECT_EQ(mixer->LevelEdit(k).GetValue(), expected);
            EXPECT_EQ(mixer->LevelSlider(k).GetPos(), expected);
            EXPECT_EQ(mixer->ShowSlider(k).GetPos(), expected);
            EXPECT_EQ(mixer->LevelLabel(k).text(), QString::number(expected));
            EXPECT_EQ(mixer->OnOffButton(k).GetCheck(), expected != 0 ? 1 : 0);
            EXPECT_EQ(mixer->OnOffMark(k).CurrentFaceId(),
                      expected != 0 ? CMixInPutCom::kMarkOn : CMixInPutCom::kMarkOff);
            // The value label shows only in display-only rows, so its visibility must follow the
            // row's form.
            EXPECT_EQ(mixer->LevelLabel(k).isHidden(), FormOf(*mixer, k) != 'D');
        }
    }
    EXPECT_TRUE(TakeLevelMessages().empty()) << "a default mix announces nothing";
}

TEST_F(MixerTest, ADefaultMixMarksOnlyWhileAutoSendIsOnAndShowsOnlyTheCurrentOutput) {
    SetLevels(3, 77);
    // Position 7 is on the right, so output 3 gets row 1 at 100 and row 0 at 0. With auto-send
    // off, no mix unit is marked.
    mixer->SetDefaultMix(3, 7); // not current, auto-send off
    EXPECT_EQ(Level(3, 1), 100);
    EXPECT_EQ(Level(3, 0), 0);
    EXPECT_FALSE(Out(3).IsMixADirty());
    EXPECT_FALSE(Out(3).IsMixBDirty());
    EXPECT_EQ(mixer->LevelEdit(0).GetValue(), 100) << "the panel keeps showing output 0";
    g_bAutoSend = 1;
    // Position 1 sets row 0 (mix A) and rows 12 and 14 (mix B), so with auto-send on both mix
    // units are marked.
    mixer->SetDefaultMix(3, 1);
    EXPECT_TRUE(Out(3).IsMixADirty());
    EXPECT_TRUE(Out(3).IsMixBDirty());
    EXPECT_EQ(mixer->LevelEdit(1).GetValue(), 100);
    EXPECT_EQ(ImageByte(3, 0), 0) << "no image byte is written";
}

TEST_F(MixerTest, ToolTipsNameTheInputsByConfigurationAndLanguage) {
    struct Case {
        int configuration, language, row;
        const char16_t* name;
    };
    const Case cases[] = {
        {2, 0, 6, u"Hi.Level7"},    {2, 0, 10, u"AUX1"},      {0, 0, 6, u"AUX1"},
        {0, 0, 10, u"AUX5"},        {3, 0, 9, u"Hi.Level10"}, {2, 1, 6, u"高电平7"},
        {2, 1, 12, u"光纤/同轴左"}, {0, 1, 15, u"蓝牙右"},    {0, 1, 11, u"AUX6"},
    };
    for (const Case& c : cases) {
        g_nProductVariant = c.configuration;
        g_nLanguage = c.language;
        // A new panel is built for each case, since the names are chosen from the configuration
        // and language at InitPanel.
        CMixInPutCom panel(&owner);
        panel.Create();
        panel.InitPanel();
        const auto& tools = panel.ToolTip().Tools();
        // There are two tools per row for 16 rows. The edit is at 2*row and the slider at 2*row+1,
        // so row 6 uses tools 12 and 13.
        ASSERT_EQ(tools.size(), 32u);
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(tools[size_t(2 * c.row)].window, &panel.LevelEdit(c.row));
        EXPECT_EQ(tools[size_t(2 * c.row + 1)].window, &panel.LevelSlider(c.row));
        EXPECT_EQ(panel.LevelEdit(c.row).toolTip(), name);
        EXPECT_EQ(panel.LevelSlider(c.row).toolTip(), name);
    }
}

// --- Level controls -------------------------------------------------------------------------

TEST_F(MixerTest, TheLevelControlsApplyALevelEverywhereAndAnnounceIt) {
    enum Control { Drag, Focus, Type, Up, Down, Minus, Plus };
    struct Case {
        const char* what;
        int row, start;
        Control control;
        int arg;
        int level;         // the level after the change
        bool onOffFollows; // switch and mark show the new level
        bool labelCopied;  // the value label takes the edit's text
    };
    // Minus and Plus leave the switch and mark at the starting level, so "plus from 0" reaches 1
    // with the switch still off. A typed level leaves the value label with its old text.
    const Case cases[] = {
        {"drag to 0", 3, 60, Drag, 0, 0, true, true},
        {"drag to 1", 3, 0, Drag, 1, 1, true, true},
        {"focus only", 4, 35, Focus, 0, 35, true, true},
        {"typed 150", 5, 20, Type, 150, 100, true, false},
        {"typed 42", 6, 20, Type, 42, 42, true, false},
        {"Up at 100", 7, 100, Up, 0, 100, true, true},
        {"Down at 0", 7, 0, Down, 0, 0, true, true},
        {"minus from 0", 9, 0, Minus, 0, 0, false, true},
        {"plus from 0", 9, 0, Plus, 0, 1, false, true},
        {"plus from 99", 9, 99, Plus, 0, 100, false, true},
        {"row 8 through mix B", 8, 10, Drag, 70, 70, true, true},
    };
    // The Focus, Type and Up/Down cases depend on keyboard focus, which an inactive window does
    // not get.
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    CurrentOutput = 2;
    // Every case with auto-send off, then on.
    const size_t count = std::size(cases);
    // Runs each case twice: runs 0..10 with auto-send off and runs 11..21 with it on. Run 13, for
    // example, is "focus only" with auto-send on.
    for (size_t run = 0; run < 2 * count; ++run) {
        const int autoSend = int(run / count);
        const Case& c = cases[run % count];
        SCOPED_TRACE(testing::Message() << c.what << (autoSend ? ", auto-send on" : ""));
        // Auto-send stays off while the state is prepared, so the refresh and setup mark nothing.
        // It is switched to the case's value only just before the action.
        g_bAutoSend = 0;
        SetLevels(2, 0);
        SetLevel(2, c.row, c.start);
        ASSERT_TRUE(mixer->UpdateFromData());
        // The dirty flags are cleared after the refresh, so only the action can set them.
        Out(2).SetMixADirty(0);
        Out(2).SetMixBDirty(0);
        // Plants 0xEE (238), which is outside 0..100, in this row's image byte. Any level the
        // action writes therefore shows up in the byte check.
        g_byCurImage[kOutBase + kOutSize * 2 + 264 + c.row] = 0xEE;
        mixer->setFocus();
        // Drains the messages left from setup, so seen holds only this change's announcement.
        TakeLevelMessages();
        g_bAutoSend = autoSend;
        const QString oldLabel = mixer->LevelLabel(c.row).text();
        // The drag case posts its release message with this slider's id.
        const int sliderId = CMixInPutCom::kRowIds[size_t(c.row)].slider;
        switch (c.control) {
        case Drag:
            mixer->LevelSlider(c.row).SetPos(c.arg);
            ::PostMessage(mixer, kSliderReleased, WPARAM(sliderId), 0);
            break;
        case Focus:
            mixer->LevelSlider(c.row).setFocus();
            break;
        case Type:
            mixer->LevelEdit(c.row).setFocus();
            mixer->LevelEdit(c.row).selectAll();
            QTest::keyClicks(&mixer->LevelEdit(c.row), QString::number(c.arg));
            mixer->setFocus();
            break;
        case Up:
        case Down:
            mixer->LevelEdit(c.row).setFocus();
            QTest::keyClick(&mixer->LevelEdit(c.row), c.control == Up ? Qt::Key_Up : Qt::Key_Down);
            break;
        case Minus:
            mixer->LevelDownButton(c.row).click();
            break;
        case Plus:
            mixer->LevelUpButton(c.row).click();
            break;
        }
        const auto seen = TakeLevelMessages();
        EXPECT_EQ(Level(2, c.row), c.level);
        EXPECT_EQ(ImageByte(2, c.row), c.level);
        EXPECT_EQ(mixer->LevelSlider(c.row).GetPos(), c.level);
        EXPECT_EQ(mixer->ShowSlider(c.row).GetPos(), c.level);
        EXPECT_EQ(mixer->LevelSpin(c.row).Position(), c.level);
        EXPECT_EQ(mixer->LevelEdit(c.row).GetValue(), c.level);
        EXPECT_EQ(mixer->RememberedLevel(c.row), c.level);
        // With Minus and Plus the switch and mark keep showing the starting level; every other
        // control shows the new one.
        const int shown = c.onOffFollows ? c.level : c.start;
        EXPECT_EQ(mixer->OnOffButton(c.row).GetCheck(), shown != 0 ? 1 : 0);
        EXPECT_EQ(mixer->OnOffMark(c.row).CurrentFaceId(),
                  shown != 0 ? CMixInPutCom::kMarkOn : CMixInPutCom::kMarkOff);
        EXPECT_EQ(mixer->LevelLabel(c.row).text(),
                  c.labelCopied ? QString::number(c.level) : oldLabel);
        // Only a level that differs marks its mix unit, and only while auto-send is on.
        const bool marked = autoSend == 1 && c.level != c.start;
        EXPECT_EQ(bool(Out(2).IsMixADirty()), marked && c.row < 8);
        EXPECT_EQ(bool(Out(2).IsMixBDirty()), marked && c.row >= 8);
        // Even a change that leaves the level as it was, such as Up at 100, is announced once.
        ASSERT_EQ(seen.size(), 1u) << "one 9055 per change";
        const MixChange change = UnpackMixChange(seen[0].wParam);
        EXPECT_EQ(change.output, 2);
        // Inputs are numbered from 1, so row 3 is announced as input 4.
        EXPECT_EQ(change.input, c.row + 1);
        EXPECT_EQ(int(seen[0].lParam), c.level);
    }
}

TEST_F(MixerTest, ALevelChangeMarksItsMixUnitWhileAutoSendIsOn) {
    g_bAutoSend = 1;
    // Rows 7 and 8 sit on either side of the split: rows below 8 belong to mix A and rows from 8
    // up to mix B.
    const std::pair<int, bool> rows[] = {{7, true}, {8, false}}; // row, mix A
    for (const auto& [row, mixA] : rows) {
        SetLevels(0, 100);
        mixer->LevelSlider(row).SetPos(30);
        mixer->OnLevelSliderReleased(CMixInPutCom::kRowIds[size_t(row)].slider);
        EXPECT_EQ(bool(Out(0).IsMixADirty()), mixA);
        EXPECT_EQ(bool(Out(0).IsMixBDirty()), !mixA);
    }
    // A slider that only re-applies its level marks nothing.
    SetLevels(0, 100);
    ASSERT_TRUE(mixer->UpdateFromData());
    // The slider already stands at 100, so moving it re-applies the same level and marks nothing.
    mixer->OnLevelSliderMoving(CMixInPutCom::kRowIds[2].slider);
    EXPECT_FALSE(Out(0).IsMixADirty());
    // No messages were taken since the loop, so the count covers the loop's two releases as well
    // as this call.
    EXPECT_EQ(TakeLevelMessages().size(), 3u);
}

// Two changes posted before the loop runs each write their own byte and announce their own row.
TEST_F(MixerTest, TwoChangesPostedBeforeTheLoopRunsKeepTheirOwnOutputAndInput) {
    CurrentOutput = 1;
    // Output 1 is made current and its levels are loaded into the panel, so both releases belong
    // to output 1.
    mixer->UpdateFromData();
    mixer->LevelSlider(0).SetPos(11);
    mixer->OnLevelSliderReleased(CMixInPutCom::kRowIds[0].slider);
    mixer->LevelSlider(12).SetPos(22);
    mixer->OnLevelSliderReleased(CMixInPutCom::kRowIds[12].slider);
    // Both releases are taken together, so each message must keep its own input and level: 11 for
    // input 1 and 22 for input 13.
    const auto seen = TakeLevelMessages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(ImageByte(1, 0), 11);
    EXPECT_EQ(ImageByte(1, 12), 22);
    EXPECT_EQ(UnpackMixChange(seen[0].wParam).input, 1);
    EXPECT_EQ(seen[0].lParam, 11);
    EXPECT_EQ(UnpackMixChange(seen[1].wParam).input, 13);
    EXPECT_EQ(UnpackMixChange(seen[1].wParam).output, 1);
    EXPECT_EQ(seen[1].lParam, 22);
}

TEST_F(MixerTest, UnknownIdsAndInputsChangeNothing) {
    // Snapshots of the whole image and of every level are taken, so any write by the calls below
    // can be detected.
    const std::vector<uint8_t> image(g_byCurImage, g_byCurImage + kImageSize);
    const auto levels = [this] {
        std::vector<int> all;
        for (int o = 0; o < kOutCount; ++o)
            for (int k = 0; k < CMixInPutCom::kRows; ++k)
                all.push_back(Level(o, k));
        return all;
    };
    const std::vector<int> before = levels();
    mixer->OnLevelSliderMoving(2930); // a display slider
    // Inputs 17 and 0 would write the neighbours of the mix bytes (bytes 280 and 263), output 12
    // the record after the last and output -1 the bytes before the first.
    const MixChange outside[] = {{0, 17}, {0, 0}, {12, 1}, {-1, 16}};
    for (const MixChange& change : outside)
        ::PostMessage(mixer, CMixInPutCom::kMsgLevelChanged, PackMixChange(change), 5);
    ::SendMessage(mixer, WM_COMMAND, MAKEWPARAM(2819, 0), 0); // a hidden small button
    ::SendMessage(mixer, WM_COMMAND, MAKEWPARAM(2837, 0), 0); // a level slider's command
    // All four out-of-range changes are still passed on, while the image and the levels stay the
    // same.
    EXPECT_EQ(TakeLevelMessages().size(), 4u) << "forwarded to the view, which ignores them";
    EXPECT_TRUE(std::equal(image.begin(), image.end(), g_byCurImage)) << "no image byte written";
    EXPECT_EQ(levels(), before);
    // 9053 reaches the view as 9056 with its parameters.
    ::PostMessage(mixer, CMixInPutCom::kMsgSelectOutputRequest, 4, 9);
    // The request arrives at the owner as the select message with its wParam of 4.
    ASSERT_TRUE(owner.WaitFor(CMixInPutCom::kMsgSelectOutput, 1));
    EXPECT_EQ(owner.Of(CMixInPutCom::kMsgSelectOutput)[0].wParam, 4u);
}

// --- Switches -------------------------------------------------------------------------------

TEST_F(MixerTest, ARowSwitchTurnsTheLevelOffAndBack) {
    // Row 4 holds 64, row 5 holds 0 and row 15 holds 30.
    SetLevel(0, 4, 64);
    SetLevel(0, 5, 0);
    SetLevel(0, 15, 30);
    ASSERT_TRUE(mixer->UpdateFromData());
    TakeLevelMessages();
    mixer->OnOffButton(15).click(); // the last row's switch works alike
    EXPECT_EQ(Level(0, 15), 0);
    EXPECT_EQ(mixer->LevelEdit(15).GetValue(), 0);
    mixer->OnOffButton(4).click(); // off
    EXPECT_EQ(Level(0, 4), 0);
    EXPECT_EQ(mixer->LevelEdit(4).GetValue(), 0);
    EXPECT_EQ(mixer->LevelSpin(4).Position(), 0);
    EXPECT_EQ(mixer->LevelSlider(4).GetPos(), 0);
    EXPECT_EQ(mixer->OnOffButton(4).GetCheck(), 0);
    EXPECT_EQ(mixer->OnOffMark(4).CurrentFaceId(), CMixInPutCom::kMarkOff);
    // Switching off clears the stored level and the edit, slider and spin controls. The display
    // slider and label keep 64, and the label is greyed with no background fill.
    EXPECT_EQ(mixer->ShowSlider(4).GetPos(), 64) << "until the next refresh";
    EXPECT_EQ(mixer->LevelLabel(4).text(), "64");
    EXPECT_EQ(mixer->LevelLabel(4).palette().color(QPalette::WindowText), QColor(126, 128, 130));
    EXPECT_FALSE(mixer->LevelLabel(4).autoFillBackground());
    // Switching back on restores the remembered 64 and turns the switch and mark back on.
    mixer->OnOffButton(4).click(); // on again
    EXPECT_EQ(Level(0, 4), 64);
    EXPECT_EQ(mixer->LevelSlider(4).GetPos(), 64);
    EXPECT_EQ(mixer->OnOffButton(4).GetCheck(), 1);
    EXPECT_EQ(mixer->OnOffMark(4).CurrentFaceId(), CMixInPutCom::kMarkOn);
    // This call's argument is one above the row index. The remembered level is 0, so switching on
    // gives 100 instead.
    mixer->OnRowSwitch(6); // row 5, remembered 0
    EXPECT_EQ(Level(0, 5), 100);
    EXPECT_EQ(mixer->LevelEdit(5).GetValue(), 100);
    // A switch changes the stored level but announces nothing and writes no image byte.
    EXPECT_TRUE(TakeLevelMessages().empty());
    EXPECT_EQ(ImageByte(0, 4), 0) << "the image is not written";
}

// A typed level and a row's switch leave the value label, the display slider and the mark
// behind; once the source makes the row display-only it shows the level the row holds.
TEST_F(MixerTest, ARowTurningDisplayOnlyShowsTheLevelItHolds) {
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    // The fixture starts rows at 100, which is why row 6 expects 100 below and the label of row 4
    // still reads 100.
    mixer->ShowLayout(1); // Hi.Level: rows 0..9 editable
    SetLevel(0, 5, 64);
    ASSERT_TRUE(mixer->UpdateFromData());
    mixer->LevelEdit(4).setFocus();
    mixer->LevelEdit(4).selectAll();
    QTest::keyClicks(&mixer->LevelEdit(4), "25");
    mixer->setFocus();
    mixer->OnOffButton(5).click(); // off
    TakeLevelMessages();
    ASSERT_EQ(Level(0, 4), 25);
    ASSERT_EQ(Level(0, 5), 0);
    ASSERT_EQ(mixer->LevelLabel(4).text(), "100") << "the label lags behind a typed level";

    // Source 3 makes rows 0..9 display-only. The label, display slider and mark must now show the
    // held levels of 25, 0 and 100.
    mixer->ShowLayout(3);                                           // AUX: rows 0..9 display-only
    const std::pair<int, int> rows[] = {{4, 25}, {5, 0}, {6, 100}}; // row, level
    for (const auto& [row, level] : rows) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        ASSERT_EQ(FormOf(*mixer, row), 'D');
        EXPECT_EQ(mixer->LevelLabel(row).text(), QString::number(level));
        EXPECT_EQ(mixer->ShowSlider(row).GetPos(), level);
        EXPECT_EQ(mixer->OnOffMark(row).CurrentFaceId(),
                  level != 0 ? CMixInPutCom::kMarkOn : CMixInPutCom::kMarkOff);
    }
}

// --- Levels out of range --------------------------------------------------------------------

TEST_F(MixerTest, ARefreshWithLevelsAboveTheRangeAsksOnce) {
    // Rows 2 and 9 are stored at 120, above the 0..100 range.
    SetLevel(0, 2, 120);
    SetLevel(0, 9, 120);
    SetLevel(0, 12, 55);
    answer = IDNO;
    // With IDNO the refresh goes on: the edit and spin show 100, the model keeps 120, and the
    // thumb stays within the slider.
    EXPECT_TRUE(mixer->UpdateFromData());
    ASSERT_EQ(questions.size(), 1u) << "one question for the whole refresh";
    EXPECT_EQ(questions[0], "Data exception, do you want to restore the default data?");
    for (const int k : {2, 9}) {
        EXPECT_EQ(mixer->LevelEdit(k).GetValue(), 100);
        EXPECT_EQ(mixer->LevelSpin(k).Position(), 100);
        EXPECT_EQ(Level(0, k), 120) << "the model keeps the stored level";
        const QRect thumb = mixer->LevelSlider(k).ThumbRect();
        EXPECT_LE(thumb.right(), mixer->LevelSlider(k).width()) << "drawn at the slider's end";
    }
    // A No answer must not increment the counter that a Yes answer raises.
    EXPECT_EQ(owner.command98, 0);

    questions.clear();
    // Processing events ends the load, so the next refresh may ask again.
    QCoreApplication::processEvents(); // the load is over: the next one may ask again
    SetLevel(0, 12, 33);
    answer = IDYES;
    // With IDYES the refresh returns false and raises the counter. Row 12 was set to 33 but still
    // shows 55, because the refresh stops at the first out-of-range row.
    EXPECT_FALSE(mixer->UpdateFromData());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(owner.command98, 1);
    EXPECT_EQ(mixer->LevelEdit(12).GetValue(), 55) << "the rows after it keep their values";
}

TEST_F(MixerTest, ASliderStandingAboveTheRangeAsksTheQuestion) {
    SetLevel(0, 3, 120);
    answer = IDNO;
    mixer->UpdateFromData();
    TakeLevelMessages();
    questions.clear();
    const int slider = CMixInPutCom::kRowIds[3].slider;

    answer = IDYES;
    // A moving slider over a stored 120 asks the question; IDYES leaves the level as stored and
    // announces nothing.
    mixer->OnLevelSliderMoving(slider);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(owner.command98, 1);
    EXPECT_EQ(Level(0, 3), 120);
    EXPECT_TRUE(TakeLevelMessages().empty());

    answer = IDNO;
    // The release asks again. With IDNO it announces the stored 120, while the edit shows the
    // clamped 100.
    mixer->OnLevelSliderReleased(slider);
    EXPECT_EQ(questions.size(), 2u);
    const auto seen = TakeLevelMessages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].lParam, 120);
    EXPECT_EQ(Level(0, 3), 120);
    EXPECT_EQ(mixer->LevelEdit(3).GetValue(), 100);
}

// --- Keyboard -------------------------------------------------------------------------------

TEST_F(MixerTest, KeysMoveAroundTheCycleOfLevelEdits) {
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    struct Case {
        int fromRow;
        Qt::Key key;
        int toRow; // -1: the panel
    };
    // Left and Right wrap between rows 0 and 15, and Tab and Return also move forward. Escape
    // hands focus back to the panel itself.
    const Case cases[] = {
        {0, Qt::Key_Left, 15},   {15, Qt::Key_Right, 0},  {15, Qt::Key_Tab, 0},
        {15, Qt::Key_Return, 0}, {4, Qt::Key_Right, 5},   {4, Qt::Key_Left, 3},
        {9, Qt::Key_Tab, 10},    {7, Qt::Key_Escape, -1},
    };
    for (const Case& c : cases) {
        mixer->LevelEdit(c.fromRow).setFocus();
        // Events are processed after setting focus, so the key goes to the widget that actually
        // holds focus.
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), c.key);
        QCoreApplication::processEvents();
        QWidget* expected = c.toRow < 0 ? static_cast<QWidget*>(mixer) : &mixer->LevelEdit(c.toRow);
        EXPECT_EQ(QApplication::focusWidget(), expected) << "row " << c.fromRow << " key " << c.key;
    }
    // The toolkit gives no focus to a hidden control: the move skips the display-only rows.
    mixer->ShowLayout(1); // rows 10..15 display-only
    // With rows 10..15 display-only, Left from row 0 wraps to row 9 and Right from row 9 wraps
    // back to row 0.
    mixer->LevelEdit(0).setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &mixer->LevelEdit(9));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &mixer->LevelEdit(0));
    // A row that lies outside the part of the panel its window shows is passed over like a hidden
    // one: here the window ends above Hi.Level 7..10 (rows 6..9).
    mixer->ShowLayout(1);
    // A 700-pixel height cuts the window off below row 5, so rows 6..9 count as unreachable. Every
    // clipped key then lands on row 5 - row: row 5 goes to 0 and row 0 goes to 5.
    owner.resize(1300, 700);
    ASSERT_LT(owner.height(), mixer->LevelEdit(6).geometry().bottom());
    ASSERT_GT(owner.height(), mixer->LevelEdit(5).geometry().bottom());
    const std::pair<int, Qt::Key> clipped[] = {
        {5, Qt::Key_Right}, {5, Qt::Key_Tab}, {5, Qt::Key_Backtab}, {0, Qt::Key_Left}};
    for (const auto& [row, key] : clipped) {
        mixer->LevelEdit(row).setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), &mixer->LevelEdit(5 - row)) << row << " " << key;
    }
    // The toolkit's own tab order never runs: Tab on the panel itself moves nothing.
    mixer->setFocus();
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(mixer, key);
        EXPECT_EQ(QApplication::focusWidget(), mixer) << key;
    }
    // Restoring the height makes every row reachable again for the checks that follow.
    owner.resize(1300, 900);
    // An id that is not a level edit moves nothing; 1725 moves on.
    mixer->LevelEdit(2).setFocus();
    mixer->OnNavigate(2837, 39);
    mixer->OnNavigate(2822, 38);
    // Neither direct call moves focus away from row 2.
    EXPECT_EQ(QApplication::focusWidget(), &mixer->LevelEdit(2));
    ::PostMessage(mixer, CMixInPutCom::kMsgNavigateNext, 2822, 0);
    // The posted next-row message moves focus from row 2 to row 3.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &mixer->LevelEdit(3));
}
