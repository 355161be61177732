/*
 * Tests the delay-step helpers that move a step in 0..960 to the next step showing another whole
 * centimetre or inch, the snapping of ratio indices, the clearing of link words, and the tables
 * built from output channel types: the speaker group map, the source enable table and the channel
 * mark set. ShownCm and ShownInches recompute the displayed distance here, so stepping can be
 * checked against every step of the range. SetChannelTypes writes the type byte of every speaker
 * output before each group map build, because Build reads those bytes.
 */
#include "DelaySteps.h"
#include "LinkState.h"
#include "SpeakerType.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// Whole units shown for a step, computed here from the distance formulas.
long ShownCm(int step) {
    // A step is step/48 ms; at 346 m/s that is step/48 * 346 mm, divided by 10 for centimetres,
    // e.g. step 48 gives 34.6, shown as 35.
    return std::lround(step / 48.0 * 346.0 / 10.0);
}
long ShownInches(int step) {
    // Step 960 is already 20 ms, so only the speed changes to 346.4 there. Metres become inches by
    // 39.3696, e.g. step 4: 0.0833 ms, 0.0288 m, 1.135 inches, shown as 1.
    const double ms = step == 960 ? 20.0 : step / 48.0;
    return std::lround(ms * (step == 960 ? 346.4 : 346.0) / 1000.0 * 39.3696);
}

} // namespace

// dir above zero steps up, below zero steps down, and zero leaves the step; results stay in
// 0..960. From 1 up the answer is 3 because step 2 still shows 1 cm, as 1 does.
TEST(DelaySteps, CentimetreStepExamples) {
    struct Case {
        int step;
        int dir;
        int expected;
    };
    const Case cases[] = {
        {0, -1, 0},     {960, 1, 960}, {0, 1, 1},     {1, 1, 3},
        {960, -1, 959}, {958, 1, 960}, {500, 0, 500}, {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepDelayToNextCm(c.step, c.dir), c.expected) << c.step << " dir " << c.dir;

    // Steps far beyond the range end at a bound instead of overflowing the walk.
    const Case extremes[] = {
        {5, INT_MAX, 960}, {5, INT_MIN, 0}, {INT_MAX, 1, 960}, {INT_MIN, -1, 0}};
    for (const Case& c : extremes) {
        EXPECT_EQ(StepDelayToNextCm(c.step, c.dir), c.expected) << c.step << " dir " << c.dir;
        EXPECT_EQ(StepDelayToNextInch(c.step, c.dir), c.expected) << c.step << " dir " << c.dir;
    }
}

// The expected answer is found by walking until the shown centimetre changes, stopping at 0 or 960
// even if it never does.
TEST(DelaySteps, CentimetreStepIsTheFirstStepShowingAnotherCentimetre) {
    for (int step = 0; step < 960; ++step) {
        const int up = StepDelayToNextCm(step, 1);
        int expected = step + 1;
        while (expected < 960 && ShownCm(expected) == ShownCm(step))
            ++expected;
        ASSERT_EQ(up, expected) << step;
    }
    for (int step = 1; step <= 960; ++step) {
        const int down = StepDelayToNextCm(step, -1);
        int expected = step - 1;
        while (expected > 0 && ShownCm(expected) == ShownCm(step))
            --expected;
        ASSERT_EQ(down, expected) << step;
    }
}

// Each move must land exactly one shown inch away unless it reaches a bound; 960 down gives 957
// and 0 down stays at 0.
TEST(DelaySteps, InchStepLandsOnTheNextWholeInch) {
    EXPECT_EQ(StepDelayToNextInch(0, 1), 4); // 1 inch
    EXPECT_EQ(StepDelayToNextInch(4, 1), 7);
    EXPECT_EQ(StepDelayToNextInch(4, -1), 0);
    EXPECT_EQ(StepDelayToNextInch(0, -1), 0);
    EXPECT_EQ(StepDelayToNextInch(960, 1), 960);
    EXPECT_EQ(StepDelayToNextInch(959, 1), 960);
    EXPECT_EQ(StepDelayToNextInch(960, -1), 957);
    EXPECT_EQ(StepDelayToNextInch(300, 0), 300);
    for (int step = 0; step < 960; ++step) {
        const int up = StepDelayToNextInch(step, 1);
        ASSERT_GT(up, step);
        if (up < 960) {
            ASSERT_EQ(ShownInches(up), ShownInches(step) + 1) << step;
        }
    }
    for (int step = 1; step <= 960; ++step) {
        const int down = StepDelayToNextInch(step, -1);
        ASSERT_LT(down, step);
        if (down > 0) {
            ASSERT_EQ(ShownInches(down), ShownInches(step) - 1) << step;
        }
    }
}

// Both snap functions must agree on every case: indices below 12 and ones such as 21, 31, 186 and
// 191 stay, others move to a neighbouring index, e.g. 12 to 16, 20 to 26 and 195 to 191.
TEST(DelaySteps, RatioSnapping) {
    struct Case {
        int index;
        int expected;
    };
    const Case cases[] = {{1, 1},   {11, 11}, {12, 16},   {16, 16},   {19, 16},
                          {20, 26}, {21, 21}, {23, 26},   {26, 26},   {29, 26},
                          {30, 36}, {31, 31}, {186, 186}, {191, 191}, {195, 191}};
    for (const Case& c : cases) {
        EXPECT_EQ(SnapRatioIndex(c.index), c.expected) << c.index;
        EXPECT_EQ(SnapRatioIndexForEdit(c.index), c.expected) << c.index;
    }
}

// Each single clear is checked against the other link's words, so clearing one link must leave the
// other set; ClearLinkWords clears both.
TEST(DelaySteps, LinkWordsClearByLink) {
    const auto setAll = [] {
        for (auto& w : g_nUsbLinkWords)
            w = 1;
        for (auto& w : g_nNetLinkWords)
            w = 1;
        g_bNetReady = 1;
    };
    const auto usbClear = [] {
        return !g_nUsbLinkWords[0] && !g_nUsbLinkWords[1] && !g_nUsbLinkWords[2];
    };
    const auto netClear = [] { return !g_bNetReady && !g_nNetLinkWords[0] && !g_nNetLinkWords[1]; };
    setAll();
    ClearUsbLinkWords();
    EXPECT_TRUE(usbClear());
    EXPECT_FALSE(netClear());
    setAll();
    ClearNetLinkReady();
    EXPECT_TRUE(netClear());
    EXPECT_FALSE(usbClear());
    setAll();
    ClearLinkWords();
    EXPECT_TRUE(usbClear());
    EXPECT_TRUE(netClear());
}

namespace {

// Expected mode and sub-mode of the front-left and front-right groups and the centre mode; -1
// means no group formed.
struct GroupCase {
    std::vector<int> types; // channel types of outputs 0.., the rest 0
    int flMode, flSubMode;
    int frMode, frSubMode;
    int centreMode;
};

// Outputs past the list are written as 0, so a previous case's types never leak into the next
// build.
void SetChannelTypes(const std::vector<int>& types) {
    for (int i = 0; i < kSpeakerOutputs; ++i)
        ChannelType(i) = static_cast<uint8_t>(i < static_cast<int>(types.size()) ? types[i] : 0);
}

} // namespace

// One map is rebuilt for every case, so Build must reset groups it no longer fills. Front-left
// sub-mode follows the types present: 1 with 3 gives 2, 1 with 2 gives 1, 2 with 3 gives 3, all
// three give 4; a fourth member or a lone type 5 leaves -1.
TEST(DelaySteps, GroupModesFollowTheMembers) {
    const GroupCase cases[] = {
        {{1, 3}, 0, 2, -1, -1, -1},
        {{3, 1}, 0, 2, -1, -1, -1},
        {{1, 2}, 0, 1, -1, -1, -1},
        {{2, 3}, 0, 3, -1, -1, -1},
        {{1, 2, 3}, 0, 4, -1, -1, -1},
        {{1, 2, 3, 5}, -1, -1, -1, -1, -1}, // more than three
        {{5}, -1, -1, -1, -1, -1},
        {{7, 9, 6, 12}, -1, -1, 0, 2, -1}, // full-range speakers belong to no group
        {{8, 9}, -1, -1, 0, 3, -1},
        {{19}, -1, -1, -1, -1, -1}, // a single centre output
        {{19, 20}, -1, -1, -1, -1, 0},
        {{19, 20, 19, 20}, -1, -1, -1, -1, -1},
    };
    CSpeakerGroupMap map;
    for (const GroupCase& c : cases) {
        SetChannelTypes(c.types);
        map.Build();
        SCOPED_TRACE(::testing::PrintToString(c.types));
        EXPECT_EQ(map.frontLeft.mode, c.flMode);
        EXPECT_EQ(map.frontLeft.subMode, c.flSubMode);
        EXPECT_EQ(map.frontRight.mode, c.frMode);
        EXPECT_EQ(map.frontRight.subMode, c.frSubMode);
        EXPECT_EQ(map.centre.mode, c.centreMode);
    }
}

TEST(DelaySteps, GroupMembersAndMemberTypes) {
    // Five front-left outputs: every member is listed, the member types stop at three.
    SetChannelTypes({3, 22, 1, 5, 2, 13, 4, 23, 2, 16, 14, 17});
    CSpeakerGroupMap map;
    map.Build();
    const std::vector<int> fl(map.frontLeft.members, map.frontLeft.members + 12);
    // members is indexed by output: an output in the group holds its own index and every other
    // output -1.
    EXPECT_EQ(fl, (std::vector<int>{0, -1, 2, 3, 4, -1, 6, -1, 8, -1, -1, -1}));
    const std::vector<int> types(map.frontLeft.memberTypes, map.frontLeft.memberTypes + 3);
    // Member types are taken in output order, so outputs 0, 2 and 3 give 3, 1 and 5, and the
    // group's mode stays -1.
    EXPECT_EQ(types, (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(map.frontLeft.mode, -1);
    // Outputs 1 and 7, types 22 and 23, form the sub group.
    EXPECT_EQ(map.sub.mode, 0);
    EXPECT_EQ(map.sub.members[1], 1);
    EXPECT_EQ(map.sub.members[7], 7);
    EXPECT_EQ(map.rearLeft.mode, 0);  // 13 and 14
    EXPECT_EQ(map.rearRight.mode, 0); // 16 and 17
    EXPECT_EQ(map.rearRight.members[9], 9);
    EXPECT_EQ(map.rearRight.members[10], -1);
}

// A plain QObject with a dynamic visible property is enough: Build is checked to set that property
// to false.
TEST(DelaySteps, GroupMapBuildHidesTheDialog) {
    SetChannelTypes({});
    QObject dialog;
    dialog.setProperty("visible", true);
    g_SpeakerGroupMap.Build(&dialog);
    EXPECT_FALSE(dialog.property("visible").toBool());
}

// Init selects source 6 with source 0 off; the three rows checked are the values row 4 of table6,
// row 3 of table5 and row 2 of table4 must hold.
TEST(DelaySteps, SourceEnableTable) {
    CSourceEnableTable table;
    table.Init();
    EXPECT_EQ(table.currentSource, 6);
    EXPECT_EQ(std::vector<int>(table.enable, table.enable + 7),
              (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(std::vector<int>(table.table6[4], table.table6[4] + 7),
              (std::vector<int>{1, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(std::vector<int>(table.table5[3], table.table5[3] + 7),
              (std::vector<int>{1, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(std::vector<int>(table.table4[2], table.table4[2] + 7),
              (std::vector<int>{1, 1, 0, 0, 0, 0, 1}));

    // SelectRow copies a table row into enable, the first argument picking the table (1 gives
    // table5, 2 table4, as the enable row shows); when the current source ends up disabled it
    // falls back to 6. Rows past the table, or a first argument of 3, return false.
    table.currentSource = 1;
    ASSERT_TRUE(table.SelectRow(2, 2)); // enables source 1
    EXPECT_EQ(table.currentSource, 1);
    ASSERT_TRUE(table.SelectRow(1, 3)); // disables source 1
    EXPECT_EQ(table.currentSource, 6);
    EXPECT_EQ(std::vector<int>(table.enable, table.enable + 7),
              (std::vector<int>{1, 0, 0, 0, 1, 0, 1}));
    EXPECT_FALSE(table.SelectRow(2, 4));
    EXPECT_FALSE(table.SelectRow(3, 0));
}

// Reset sets current to -1 and clears every mark.
TEST(DelaySteps, ChannelMarkSetReset) {
    CChannelMarkSet set;
    set.current = 4;
    set.marks[11] = 1;
    set.Reset();
    EXPECT_EQ(set.current, -1);
    for (int mark : set.marks)
        EXPECT_EQ(mark, 0);
}
