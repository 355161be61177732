/*
 * Tests the speaker-type bookkeeping. One byte table holds an availability state per type and,
 * from kChannelTypeBase on, the type assigned to each output. Taking or releasing a type changes
 * the states of the types that overlap it on the same side and on the mirrored side, and type 0
 * tracks the outputs that have no position. Further helpers built on the assignment are checked
 * here too: duplicate removal, mirror and left-right pairing, kind and link tests, mirror lookup,
 * and the captions.
 */
#include "LinkTable.h"
#include "SpeakerType.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The states of types 1..24 as digits, in blocks of six types.
std::string States() {
    // Types 0 and 25 are left out. After a reset plus "t5 r5" this gives "333333 333333 333333
    // 333333".
    std::string s;
    for (int t = 1; t <= 24; ++t) {
        s += static_cast<char>('0' + g_bySpeakerTypeTable[t]);
        if (t % 6 == 0 && t < 24) s += ' ';
    }
    return s;
}

// Runs "t6 t12 r6" (take 6, take 12, release 6) on a freshly reset table.
void RunOps(const char* ops) {
    // Each case begins from a reset table, so cases stay independent of one another.
    ResetSpeakerTypeTable();
    for (const QString& op : QString(ops).split(' ', Qt::SkipEmptyParts)) {
        const int type = op.mid(1).toInt();
        // Any op not starting with 't' counts as a release, and output 0 is passed for every op.
        if (op[0] == 't')
            TakeSpeakerType(type, 0);
        else
            ReleaseSpeakerType(type, 0);
    }
}

void SetChannelTypes(const std::vector<int>& types) {
    // Outputs past the given list get type 0, so no earlier assignment leaks into a test.
    for (int i = 0; i < kSpeakerOutputs; ++i)
        ChannelType(i) = static_cast<uint8_t>(i < static_cast<int>(types.size()) ? types[i] : 0);
}

} // namespace

TEST(SpeakerType, StatesAfterTakesAndReleases) {
    struct Case {
        const char* ops;
        const char* states; // 1 unavailable, 2 taken, 3 available
    };
    // Types 1..6 front left, 7..12 front right, 13..18 rear left and right, 19..24 centre and sub.
    const Case cases[] = {
        {"t6", "111112 111113 333333 333333"},
        {"t1", "233131 333131 333333 333333"},
        {"t1 t2 t3", "222111 333111 333333 333333"},
        {"t1 t2 t3 r2", "232111 333111 333333 333333"},
        {"t4 t3", "112211 113311 333333 333333"},
        {"t5 t1", "211121 311131 333333 333333"},
        {"t2 t7", "323111 233111 333333 333333"},
        {"t6 t12", "111112 111112 333333 333333"},
        {"t6 t12 r6", "111113 111112 333333 333333"},
        {"t5 r5", "333333 333333 333333 333333"},
        {"t4 r4", "333333 333333 333333 333333"},
        {"t13 t14", "333333 333333 221331 333333"},
        {"t15", "333333 333333 112113 333333"},
        {"t15 t18 r15", "333333 333333 113112 333333"},
        {"t13 t16 r13", "333333 333333 331231 333333"},
        {"t19 t20", "333333 333333 333333 221333"},
        {"t19 t20 r19", "333333 333333 333333 321333"},
        {"t21 r21", "333333 333333 333333 333333"},
        {"t22 t23", "333333 333333 333333 333221"},
        {"t24", "333333 333333 333333 333112"},
        // Taking and releasing the front-right midrange around a front-left tweeter must not
        // make the front-left midrange-and-tweeter position available while the tweeter is taken.
        {"t8 t1 r8", "233131 333131 333333 333333"},
        {"t8 t3 r8", "332311 333311 333333 333333"},
    };
    for (const Case& c : cases) {
        RunOps(c.ops);
        EXPECT_EQ(States(), c.states) << c.ops;
        // Entry 25 is not driven by any op here and must stay available in every case.
        EXPECT_EQ(g_bySpeakerTypeTable[25], 3) << c.ops;
    }
}

TEST(SpeakerType, TypeZeroTracksOutputsWithoutPosition) {
    ResetSpeakerTypeTable();
    // Outputs 2 and 3 start without a position.
    SetChannelTypes({1, 7, 0, 0, 2, 8, 3, 9, 19, 20, 22, 23});
    // Taking type 0 marks entry 0 as taken.
    TakeSpeakerType(0, 2);
    EXPECT_EQ(g_bySpeakerTypeTable[0], 2);
    ReleaseSpeakerType(0, 2); // output 3 still has none
    EXPECT_EQ(g_bySpeakerTypeTable[0], 2);
    // Output 2 still holds type 0, so a release only counts the other outputs. Once output 3 has
    // type 24, none of them is left without a position and entry 0 returns to available.
    ChannelType(3) = 24;
    ReleaseSpeakerType(0, 2); // the only output without a position
    EXPECT_EQ(g_bySpeakerTypeTable[0], 3);
}

TEST(SpeakerType, TypesOutsideTheTableChangeNothing) {
    ResetSpeakerTypeTable();
    SetChannelTypes({22, 23, 6, 12});
    // Reapplying takes each output's assigned type, so the snapshot below holds the states for
    // types 22, 23, 6 and 12.
    ReapplySpeakerTypes();
    uint8_t before[kSpeakerTableSize];
    std::memcpy(before, g_bySpeakerTypeTable, sizeof before);
    // Type 25 is ignored by take and release even though entry 25 exists; 200 and -1 check the
    // too-large and negative cases.
    for (int type : {25, 200, -1}) {
        TakeSpeakerType(type, 3);
        ReleaseSpeakerType(type, 3);
        EXPECT_EQ(std::memcmp(before, g_bySpeakerTypeTable, sizeof before), 0) << type;
    }
}

TEST(SpeakerType, PanelChangesMatchARebuildFromTheAssignment) {
    // A panel releases the old type, writes the new one and takes it; the states must equal those
    // of a reset and a re-take of the resulting assignment.
    const std::vector<int> start = {1, 7, 2, 8, 3, 9, 13, 16, 19, 20, 22, 23};
    // Each pair is (output, new type). The changes include clearing an output to 0, changing the
    // same output twice in a row, and moving an output to a centre or subwoofer type.
    const std::pair<int, int> changes[] = {{2, 0}, {0, 4},  {3, 0},  {5, 5},  {6, 0},  {6, 6},
                                           {0, 0}, {4, 10}, {4, 11}, {9, 24}, {10, 21}};
    ResetSpeakerTypeTable();
    SetChannelTypes(start);
    ReapplySpeakerTypes();
    for (const auto& [output, type] : changes) {
        // The old type is released while it is still written, and only then is the new type
        // written and taken.
        ReleaseSpeakerType(ChannelType(output), output);
        ChannelType(output) = static_cast<uint8_t>(type);
        TakeSpeakerType(type, output);
        const std::string incremental = States();
        uint8_t types[kSpeakerOutputs];
        // The assignment is copied out and back around the reset, so the rebuild starts from the
        // same types as the incremental result.
        std::memcpy(types, g_bySpeakerTypeTable + kChannelTypeBase, sizeof types);
        ResetSpeakerTypeTable();
        std::memcpy(g_bySpeakerTypeTable + kChannelTypeBase, types, sizeof types);
        ReapplySpeakerTypes();
        EXPECT_EQ(incremental, States()) << "output " << output << " type " << type;
    }
}

TEST(SpeakerType, RemoveDuplicatesKeepsTheFirstOutput) {
    SetChannelTypes({6, 6, 6, 0, 0, 7, 0, 7});
    // The result is 1 because something was cleared: outputs 1 and 2 lose their repeated 6 and
    // output 7 its repeated 7. Zeros are never treated as duplicates.
    EXPECT_EQ(RemoveDuplicateSpeakerTypes(), 1);
    const std::vector<uint8_t> types(g_bySpeakerTypeTable + kChannelTypeBase,
                                     g_bySpeakerTypeTable + kChannelTypeBase + 12);
    EXPECT_EQ(types, (std::vector<uint8_t>{6, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0}));
    // A second pass finds nothing left to clear and returns 0.
    EXPECT_EQ(RemoveDuplicateSpeakerTypes(), 0);
    EXPECT_EQ(HasAnySpeakerType(), 1);
    SetChannelTypes({});
    EXPECT_EQ(HasAnySpeakerType(), 0);
}

TEST(SpeakerType, LeftRightPairsStartWithTheLeftOutput) {
    SetChannelTypes({7, 0, 0, 1, 23, 22});
    // Types 7 and 1 mirror each other, as do 23 and 22, so outputs (0,3) and (4,5) pair and both
    // builders report 1.
    EXPECT_EQ(BuildMirrorSpeakerPairs(), 1);
    EXPECT_EQ(BuildLeftRightSpeakerPairs(), 1);
    const auto pair = [](const SpeakerPair& p) {
        return std::vector<int>{p.first, p.second, p.used};
    };
    EXPECT_EQ(pair(MirrorPairList[0]), (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(pair(MirrorPairList[1]), (std::vector<int>{4, 5, 1}));
    // Mirror pairs keep output order. Left-right pairs put the left-side output first: output 3
    // (type 1, front left) before output 0, and output 5 (type 22) before output 4.
    EXPECT_EQ(pair(LeftRightPairList[0]), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(pair(LeftRightPairList[1]), (std::vector<int>{5, 4, 1}));
    // Only two pairs exist here, so the third entry stays unused.
    EXPECT_EQ(LeftRightPairList[2].used, 0);

    // Centre and mono subwoofer types have no mirror, and type 6's mirror 12 is not assigned, so
    // no pair forms.
    SetChannelTypes({19, 21, 24, 6, 0});
    EXPECT_EQ(BuildMirrorSpeakerPairs(), 0);
    EXPECT_EQ(BuildLeftRightSpeakerPairs(), 0);
    EXPECT_EQ(LeftRightPairList[0].used, 0);
}

TEST(SpeakerType, PairsBeyondSixAreDropped) {
    // Alternating mirror types pair every output with the next: eleven pairs, six kept.
    SetChannelTypes({1, 7, 1, 7, 1, 7, 1, 7, 1, 7, 1, 7});
    EXPECT_EQ(BuildMirrorSpeakerPairs(), 1);
    for (int r = 0; r < kSpeakerPairCount; ++r) {
        // Pairs overlap: output r + 1 is the second member of pair r and the first member of pair
        // r + 1.
        EXPECT_EQ(MirrorPairList[r].first, r);
        EXPECT_EQ(MirrorPairList[r].second, r + 1);
        EXPECT_EQ(MirrorPairList[r].used, 1);
    }
}

TEST(SpeakerType, SameKindAndLinkTests) {
    SetChannelTypes({1, 3, 7, 13, 14, 19, 20, 22, 23, 6, 17, 0});
    struct Case {
        int a, b, expected;
    };
    // Worked cases: outputs 0 and 1 (types 1 and 3, both front left) give 1; outputs 0 and 2
    // (types 1 and 7) give 0. Outputs 0 and 9 (types 1 and 6) also give 0, although both are front
    // left. Type 0, output 12 and output -1 all give 0.
    const Case cases[] = {{0, 1, 1}, {0, 2, 0},  {3, 4, 1},   {5, 6, 1},  {7, 8, 0},
                          {0, 9, 0}, {4, 10, 0}, {11, 11, 0}, {0, 12, 0}, {-1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSameSpeakerKind(c.a, c.b), c.expected) << c.a << " " << c.b;

    for (int i = 0; i < 12; ++i)
        OutputLinkTable.group[i] = i;
    EXPECT_EQ(IsSpeakerOutputLinked(3), 0);
    OutputLinkTable.group[5] = 3;
    EXPECT_EQ(IsSpeakerOutputLinked(3), 1);
    OutputLinkTable.group[5] = 5;
}

TEST(SpeakerType, MirrorTypesAndSides) {
    // Mirroring swaps the side and keeps the part: 1 becomes 7 and 15 becomes 18. Centre type 19
    // and type 25 have no mirror and give -1.
    EXPECT_EQ(MirrorSpeakerType(1), 7);
    EXPECT_EQ(MirrorSpeakerType(12), 6);
    EXPECT_EQ(MirrorSpeakerType(15), 18);
    EXPECT_EQ(MirrorSpeakerType(23), 22);
    EXPECT_EQ(MirrorSpeakerType(19), -1);
    EXPECT_EQ(MirrorSpeakerType(25), -1);
    EXPECT_EQ(SpeakerTypeSide(22), kSideLeft);
    EXPECT_EQ(SpeakerTypeSide(18), kSideRight);
    EXPECT_EQ(SpeakerTypeSide(24), kSideNone);
}

// Every type's caption in both languages, as the speaker-position buttons show them.
TEST(SpeakerTypeCaptions, EveryTypeHasItsCaptionInBothLanguages) {
    struct Row {
        const char* english;
        const char* chinese;
    };
    // The doubled ampersand is how Qt button text shows a literal ampersand, so the buttons read
    // "FL-M & T".
    const Row rows[kSpeakerTypeCount] = {
        {"NULL", "空"},
        {"FL-Tweeter", "前置左高频"},
        {"FL-Midrange", "前置左中频"},
        {"FL-Woofer", "前置左低频"},
        {"FL-M && T", "前置左中高频"},
        {"FL-M && WF", "前置左中低频"},
        {"FL-Full", "前置左全频"},
        {"FR-Tweeter", "前置右高频"},
        {"FR-Midrange", "前置右中频"},
        {"FR-Woofer", "前置右低频"},
        {"FR-M && T", "前置右中高频"},
        {"FR-M && WF", "前置右中低频"},
        {"FR-Full", "前置右全频"},
        {"RL-Tweeter", "后置左高频"},
        {"RL-Woofer", "后置左低频"},
        {"RL-Full", "后置左全频"},
        {"RR-Tweeter", "后置右高频"},
        {"RR-Woofer", "后置右低频"},
        {"RR-Full", "后置右全频"},
        {"C-Tweeter", "中置高频"},
        {"C-Woofer", "中置低频"},
        {"C-Full", "中置全频"},
        {"L-Subwoofer", "左超低频"},
        {"R-Subwoofer", "右超低频"},
        {"Subwoofer", "超低频"},
    };
    for (int t = 0; t < kSpeakerTypeCount; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(SpeakerTypeCaption(t, 0), QString::fromUtf8(rows[t].english));
        EXPECT_EQ(SpeakerTypeCaption(t, 1), QString::fromUtf8(rows[t].chinese));
    }
    // Types outside 0..24 give empty captions in both languages.
    for (const int t : {-1, 25, 255}) {
        EXPECT_TRUE(SpeakerTypeCaption(t, 0).isEmpty()) << t;
        EXPECT_TRUE(SpeakerTypeCaption(t, 1).isEmpty()) << t;
    }
}
