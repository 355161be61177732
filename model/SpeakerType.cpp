#include "SpeakerType.h"

#include "LinkTable.h"

#include <cstring>
#include <utility>

uint8_t g_bySpeakerTypeTable[kSpeakerTableSize];
uint8_t g_bySavedSpeakerTypeTable[kSpeakerTableSize];
SpeakerPair MirrorPairList[kSpeakerPairCount];
SpeakerPair LeftRightPairList[kSpeakerPairCount];

constinit const std::array<TextPair, kSpeakerTypeCount> SpeakerTypeCaptions{{
    {u"空", u"NULL"},
    {u"前置左高频", u"FL-Tweeter"},
    {u"前置左中频", u"FL-Midrange"},
    {u"前置左低频", u"FL-Woofer"},
    {u"前置左中高频", u"FL-M && T"},
    {u"前置左中低频", u"FL-M && WF"},
    {u"前置左全频", u"FL-Full"},
    {u"前置右高频", u"FR-Tweeter"},
    {u"前置右中频", u"FR-Midrange"},
    {u"前置右低频", u"FR-Woofer"},
    {u"前置右中高频", u"FR-M && T"},
    {u"前置右中低频", u"FR-M && WF"},
    {u"前置右全频", u"FR-Full"},
    {u"后置左高频", u"RL-Tweeter"},
    {u"后置左低频", u"RL-Woofer"},
    {u"后置左全频", u"RL-Full"},
    {u"后置右高频", u"RR-Tweeter"},
    {u"后置右低频", u"RR-Woofer"},
    {u"后置右全频", u"RR-Full"},
    {u"中置高频", u"C-Tweeter"},
    {u"中置低频", u"C-Woofer"},
    {u"中置全频", u"C-Full"},
    {u"左超低频", u"L-Subwoofer"},
    {u"右超低频", u"R-Subwoofer"},
    {u"超低频", u"Subwoofer"},
}};

QString SpeakerTypeCaption(int type, int language) {
    return IsSpeakerType(type) ? SpeakerTypeCaptions[size_t(type)].Text(language) : QString();
}

namespace {

constexpr int kMirror[kSpeakerTypeCount] = {-1, 7,  8,  9,  10, 11, 12, 1,  2,  3,  4,  5, 6,
                                            16, 17, 18, 13, 14, 15, -1, -1, -1, 23, 22, -1};

bool IsOutput(int output) {
    return output >= 0 && output < kSpeakerOutputs;
}

// The positions, in blocks of kinds. A two-sided block has the same kinds on the left and the
// right; a kind taken on either side makes the kinds it excludes unavailable on both sides, so
// that the two sides keep the same layout, while the same kind on the other side stays available
// for the mirror output. Bit j of conflicts[k] says that kind k excludes kind j.
struct PositionBlock {
    int base[2]; // type of kind 0 on each side
    int sides;
    int kinds;
    const uint8_t* conflicts;
};

// Front kinds: tweeter, midrange, woofer, midrange and tweeter, midrange and woofer, full range.
constexpr uint8_t kFrontConflicts[6] = {0b101000, 0b111000, 0b110000, 0b110011, 0b101110, 0b011111};
// Rear, centre and subwoofer kinds: two speakers that work together, or one full-range speaker.
constexpr uint8_t kThreeKindConflicts[3] = {0b100, 0b100, 0b011};

constexpr PositionBlock kBlocks[] = {
    {{1, 7}, 2, 6, kFrontConflicts},
    {{13, 16}, 2, 3, kThreeKindConflicts},
    {{19, 0}, 1, 3, kThreeKindConflicts},
    {{22, 0}, 1, 3, kThreeKindConflicts},
};

// States of types 1..24 from the set of taken types (state 2): a taken type stays taken, a type
// excluded by a taken one is unavailable, every other type is available.
void RecomputeStates() {
    uint8_t* s = g_bySpeakerTypeTable;
    for (const PositionBlock& block : kBlocks) {
        unsigned taken = 0;
        for (int side = 0; side < block.sides; ++side)
            for (int k = 0; k < block.kinds; ++k)
                if (s[block.base[side] + k] == kSpeakerTaken) taken |= 1u << k;
        for (int side = 0; side < block.sides; ++side)
            for (int k = 0; k < block.kinds; ++k) {
                uint8_t& state = s[block.base[side] + k];
                if (state != kSpeakerTaken)
                    state = (block.conflicts[k] & taken) ? kSpeakerUnavailable : kSpeakerAvailable;
            }
    }
}

int BuildPairs(SpeakerPair* list) {
    for (int r = 0; r < kSpeakerPairCount; ++r)
        list[r].used = 0;
    int next = 0;
    for (int i = 0; i < kSpeakerOutputs - 1; ++i) {
        const int mirror = MirrorSpeakerType(ChannelType(i));
        if (mirror < 0) continue;
        for (int j = i + 1; j < kSpeakerOutputs; ++j) {
            if (ChannelType(j) != mirror) continue;
            if (next < kSpeakerPairCount) list[next++] = {i, j, 1};
            break;
        }
    }
    return next > 0 ? 1 : 0;
}

} // namespace

int MirrorSpeakerType(int type) {
    return IsSpeakerType(type) ? kMirror[type] : -1;
}

SpeakerSide SpeakerTypeSide(int type) {
    if ((type >= 1 && type <= 6) || (type >= 13 && type <= 15) || type == 22) return kSideLeft;
    if ((type >= 7 && type <= 12) || (type >= 16 && type <= 18) || type == 23) return kSideRight;
    return kSideNone;
}

SpeakerGroup SpeakerGroupOf(int type) {
    if (type >= 1 && type <= 5) return kGroupFrontLeft;
    if (type >= 7 && type <= 11) return kGroupFrontRight;
    if (type == 13 || type == 14) return kGroupRearLeft;
    if (type == 16 || type == 17) return kGroupRearRight;
    if (type == 19 || type == 20) return kGroupCentre;
    if (type == 22 || type == 23) return kGroupSub;
    return kGroupNone;
}

void ResetSpeakerTypeTable() {
    std::memset(g_bySpeakerTypeTable, kSpeakerAvailable, sizeof g_bySpeakerTypeTable);
}

void TakeSpeakerType(int type, int /*output*/) {
    if (!IsSpeakerType(type)) return;
    g_bySpeakerTypeTable[type] = kSpeakerTaken;
    if (type != 0) RecomputeStates();
}

void ReleaseSpeakerType(int type, int output) {
    if (!IsSpeakerType(type)) return;
    if (type == 0) {
        bool otherWithout = false;
        for (int j = 0; j < kSpeakerOutputs; ++j)
            if (j != output && ChannelType(j) == 0) otherWithout = true;
        g_bySpeakerTypeTable[0] = otherWithout ? kSpeakerTaken : kSpeakerAvailable;
        return;
    }
    g_bySpeakerTypeTable[type] = kSpeakerAvailable;
    RecomputeStates();
}

void ReapplySpeakerTypes() {
    for (int i = 0; i < kSpeakerOutputs; ++i)
        if (IsSpeakerType(ChannelType(i))) TakeSpeakerType(ChannelType(i), i);
}

void RebuildSpeakerTypeStates() {
    std::memset(g_bySpeakerTypeTable, kSpeakerAvailable, kChannelTypeBase);
    ReapplySpeakerTypes();
}

int HasAnySpeakerType() {
    for (int i = 0; i < kSpeakerOutputs; ++i)
        if (ChannelType(i) != 0) return 1;
    return 0;
}

int RemoveDuplicateSpeakerTypes() {
    int cleared = 0;
    for (int i = 0; i < kSpeakerOutputs - 1; ++i) {
        const uint8_t type = ChannelType(i);
        if (type == 0) continue;
        for (int j = i + 1; j < kSpeakerOutputs; ++j)
            if (ChannelType(j) == type) {
                ChannelType(j) = 0;
                cleared = 1;
            }
    }
    return cleared;
}

int BuildMirrorSpeakerPairs() {
    return BuildPairs(MirrorPairList);
}

int BuildLeftRightSpeakerPairs() {
    if (!BuildPairs(LeftRightPairList)) return 0;
    for (SpeakerPair& pair : LeftRightPairList)
        if (pair.used && SpeakerTypeSide(ChannelType(pair.first)) == kSideRight)
            std::swap(pair.first, pair.second);
    return 1;
}

int IsSpeakerOutputLinked(int output) {
    return IsOutputLinked(output);
}

int IsSameSpeakerKind(int outputA, int outputB) {
    if (!IsOutput(outputA) || !IsOutput(outputB)) return 0;
    const SpeakerGroup group = SpeakerGroupOf(ChannelType(outputA));
    return group != kGroupNone && group != kGroupSub &&
                   group == SpeakerGroupOf(ChannelType(outputB))
               ? 1
               : 0;
}
