/*
 * Converts delay steps to distances and moves a step to the next whole centimetre or inch. It also
 * snaps compressor ratio indexes, clears the link words and fills the program-wide records for
 * speaker groups, enabled sources and output marks. Both distance searches share SearchNextUnit,
 * which rounds the distance at each candidate step until it changes or a bound is hit. Build
 * resets every group before counting outputs, so its result depends only on the current channel
 * types.
 */
#include "DelaySteps.h"

#include "LinkState.h"
#include "SpeakerType.h"

#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstring>

std::atomic<int> g_nUsbLinkWords[3];
std::atomic<int> g_nNetLinkWords[2];
CSpeakerGroupMap g_SpeakerGroupMap;
CSourceEnableTable g_SourceEnableTable;
CChannelMarkSet g_ChannelMarkSet;

namespace {

constexpr double kStepsPerMs = 48.0;
constexpr double kSpeedOfSound = 331.0 + 0.6 * (75 - 50);     // m/s
// This is 346.4 m/s; the inch conversion uses it only at step 960 and when landing on a whole
// inch.
constexpr double kSpeedOfSoundFine = 331.4 + 0.6 * (75 - 50); // m/s, used at the 20 ms bound
constexpr double kInchesPerMetre = 3.2808 * 12;

// Steps are 64-bit inside the search so that a large spin step cannot overflow the walk.
using Step = long long;

double StepMs(Step step) {
    return step == kMaxDelayStep ? 20.0 : double(step) / kStepsPerMs;
}

// Whole units as the distance is shown: rounded half away from zero.
long WholeCm(Step step) {
    // Example: step 100 is 2.0833 ms; at 346 m/s that is 72.08 cm, shown as 72.
    return std::lround(StepMs(step) * kSpeedOfSound / 1000 * 100);
}

long WholeInches(Step step) {
    const double speed = step == kMaxDelayStep ? kSpeedOfSoundFine : kSpeedOfSound;
    // Example: step 100 is 0.7208 m, which times 39.37 inches per metre is 28.38 inches, shown as
    // 28.
    return std::lround(StepMs(step) * speed / 1000 * kInchesPerMetre);
}

struct SearchResult {
    Step step;
    long units;   // whole units at the step found
    bool atBound; // the search ran into 0 or 960
};

// Walks from `step` in direction dir until the shown value has moved by at least one unit.
SearchResult SearchNextUnit(int step, int dir, long (*units)(Step)) {
    const long start = units(step);
    // The loop has no end test of its own. It returns once the rounded value has moved by one
    // unit, or just before stepping past 960 or below 0. At a bound it returns that bound with
    // units 0 and atBound set.
    for (Step s = Step(step) + dir;; s += dir) {
        const long now = units(s);
        if ((dir > 0 && now - start >= 1) || (dir < 0 && now - start <= -1)) return {s, now, false};
        // Moving up from 959 without a change returns 960 directly; the units at 960 are never
        // evaluated in this path.
        if (s + dir >= kMaxDelayStep) return {kMaxDelayStep, 0, true};
        if (s + dir < 0) return {0, 0, true};
    }
}

bool AtEnd(int step, int dir) {
    return (dir > 0 && step == kMaxDelayStep) || (dir < 0 && step == 0);
}

int ClampStep(Step step) {
    return int(std::clamp<Step>(step, 0, kMaxDelayStep));
}

void ResetGroup(CSpeakerGroupMap::Group& group) {
    group.mode = -1;
    std::fill(std::begin(group.members), std::end(group.members), -1);
}

void ResetGroup(CSpeakerGroupMap::FrontGroup& group) {
    group.mode = -1;
    group.subMode = -1;
    std::fill(std::begin(group.memberTypes), std::end(group.memberTypes), -1);
    std::fill(std::begin(group.members), std::end(group.members), -1);
}

int ModeOf(int count) {
    return count == 2 || count == 3 ? 0 : -1;
}

// Modes of a front group from its member count and the types of its first members.
void SetFrontModes(CSpeakerGroupMap::FrontGroup& group, int count, int tweeter, int woofer) {
    group.mode = ModeOf(count);
    if (count == 3) group.subMode = 4;
    if (count != 2) return;
    const int a = group.memberTypes[0];
    const int b = group.memberTypes[1];
    if (a == tweeter || b == tweeter)
        group.subMode = (a == woofer || b == woofer) ? 2 : 1;
    else
        group.subMode = 3;
}

constexpr int kTable6[6][CSourceEnableTable::kColumns] = {
    {0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 1},
    {1, 1, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1},
};
constexpr int kTable5[5][CSourceEnableTable::kColumns] = {
    {0, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0, 1},
    {1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 0, 1},
};
constexpr int kTable4[4][CSourceEnableTable::kColumns] = {
    {0, 1, 1, 1, 0, 0, 1},
    {1, 0, 1, 0, 0, 0, 1},
    {1, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 0, 1},
};

} // namespace

int StepDelayToNextCm(int step, int dir) {
    if (dir == 0 || AtEnd(step, dir)) return step;
    return ClampStep(SearchNextUnit(step, dir, WholeCm).step);
}

int StepDelayToNextInch(int step, int dir) {
    if (dir == 0 || AtEnd(step, dir)) return step;
    const SearchResult found = SearchNextUnit(step, dir, WholeInches);
    if (found.atBound || found.step <= 0 || found.step >= kMaxDelayStep)
        return ClampStep(found.step);
    // Land exactly on the whole inch found.
    const double ms = found.units / kInchesPerMetre * 1000 / kSpeedOfSoundFine;
    if (ms >= 20.0) return kMaxDelayStep;
    return ClampStep(static_cast<int>(ms * kStepsPerMs + 0.5));
}

int SnapRatioIndex(int index) {
    if (index <= 11) return index;
    const int tenth = (index - 1) % 10;
    // Example: index 23 has (23 - 1) % 10 = 2, so it becomes 26 (3.5:1), while 21 and 26 stay.
    // Index 200 gives 206, which the limit then cuts to 191.
    if (tenth != 0 && tenth != 5) index = index / 10 * 10 + 6;
    return std::min(index, 191);
}

int SnapRatioIndexForEdit(int index) {
    return SnapRatioIndex(index);
}

void ClearLinkWords() {
    ClearUsbLinkWords();
    ClearNetLinkReady();
}

void ClearUsbLinkWords() {
    for (auto& word : g_nUsbLinkWords)
        word.store(0);
}

void ClearNetLinkReady() {
    g_bNetReady.store(0);
    for (auto& word : g_nNetLinkWords)
        word.store(0);
}

void CSpeakerGroupMap::Build(QObject* dialog) {
    for (Group* group : {&centre, &rearLeft, &rearRight, &sub})
        ResetGroup(*group);
    ResetGroup(frontLeft);
    ResetGroup(frontRight);

    // counts is indexed by the SpeakerGroup value, so every group other than kGroupNone must lie
    // in 0..5.
    int counts[6] = {};
    for (int k = 0; k < kSpeakerOutputs; ++k) {
        const int type = ChannelType(k);
        const SpeakerGroup kind = SpeakerGroupOf(type);
        if (kind == kGroupNone) continue;
        const int n = counts[kind]++;
        if (kind == kGroupFrontLeft || kind == kGroupFrontRight) {
            FrontGroup& front = kind == kGroupFrontLeft ? frontLeft : frontRight;
            // members is indexed by output number, which requires kSpeakerOutputs to be at most
            // 12.
            front.members[k] = k;
            if (n < 3) front.memberTypes[n] = type; // room for three; later types are not needed
            continue;
        }
        Group& group = kind == kGroupCentre      ? centre
                       : kind == kGroupRearLeft  ? rearLeft
                       : kind == kGroupRearRight ? rearRight
                                                 : sub;
        group.members[k] = k;
    }

    centre.mode = ModeOf(counts[kGroupCentre]);
    rearLeft.mode = ModeOf(counts[kGroupRearLeft]);
    rearRight.mode = ModeOf(counts[kGroupRearRight]);
    sub.mode = ModeOf(counts[kGroupSub]);
    SetFrontModes(frontLeft, counts[kGroupFrontLeft], 1, 3);
    SetFrontModes(frontRight, counts[kGroupFrontRight], 7, 9);

    // The dialog is hidden through its "visible" property rather than a widget call, so any
    // QObject can be passed.
    if (dialog) dialog->setProperty("visible", false);
}

void CSourceEnableTable::Init() {
    currentSource = kNoSource;
    std::memcpy(table6, kTable6, sizeof table6);
    std::memcpy(table5, kTable5, sizeof table5);
    std::memcpy(table4, kTable4, sizeof table4);
    // The enable row starts as row 0 of the six-source table, in which source 0 is disabled.
    std::memcpy(enable, table6[0], sizeof enable);
}

bool CSourceEnableTable::SelectRow(int configuration, int row) {
    const int rows[] = {6, 5, 4};
    if (configuration < 0 || configuration > 2 || row < 0 || row >= rows[configuration])
        return false;
    const int* source = configuration == 0   ? table6[row]
                        : configuration == 1 ? table5[row]
                                             : table4[row];
    std::memcpy(enable, source, sizeof enable);
    // A current source of 6 (none) reads enable[6], which every row of all three tables sets to 1,
    // so "none" stays "none".
    if (currentSource < 0 || currentSource >= kColumns || enable[currentSource] == 0)
        currentSource = kNoSource;
    return true;
}

void CChannelMarkSet::Reset() {
    current = -1;
    std::fill(std::begin(marks), std::end(marks), 0);
}
