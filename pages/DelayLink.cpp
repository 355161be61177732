/*
 * Links delay steps across a speaker group. SpeakerGroupOfType maps a speaker type to pointers
 * into CSpeakerGroupMap, and StepLinkedGroupDelays uses them to apply a delay step to the group's
 * other outputs in CKTV_Data.
 */
#include "DelayLink.h"

#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "SpeakerType.h"

#include <algorithm>

// The returned pointers point into map, so the caller reads the live mode and members. kGroupNone
// and any unmatched group give both null.
SpeakerGroupRef SpeakerGroupOfType(CSpeakerGroupMap& map, int type) {
    switch (SpeakerGroupOf(type)) {
    case kGroupCentre:
        return {&map.centre.mode, map.centre.members};
    case kGroupFrontLeft:
        return {&map.frontLeft.mode, map.frontLeft.members};
    case kGroupFrontRight:
        return {&map.frontRight.mode, map.frontRight.members};
    case kGroupRearLeft:
        return {&map.rearLeft.mode, map.rearLeft.members};
    case kGroupRearRight:
        return {&map.rearRight.mode, map.rearRight.members};
    case kGroupSub:
        return {&map.sub.mode, map.sub.members};
    case kGroupNone:
        break;
    }
    return {};
}

int LinkedDelayAfterStep(int delay, const NumEditFields& field, int steps) {
    // The step is applied first and the result clamped; a step below 0 gives 0.
    return std::clamp(StepShownDelay(field, delay, steps), 0, kMaxDelayStep);
}

int StepLinkedGroupDelays(CSpeakerGroupMap& map, CKTV_Data& data, int current,
                          const NumEditFields& field, int steps) {
    // An out-of-range index, a type in no group or a mode other than 1 changes nothing and returns
    // 0.
    if (current < 0 || current >= kSpeakerOutputs) return 0;
    const SpeakerGroupRef group = SpeakerGroupOfType(map, ChannelType(current));
    if (!group.mode || *group.mode != 1) return 0;
    int changed = 0;
    for (int k = 0; k < kSpeakerOutputs; ++k) {
        const int member = group.members[k];
        // Skips entries of -1 and the current output itself.
        if (member < 0 || member == current) continue;
        CKTV_OutData* out = data.GetOutData(member);
        if (!out) continue;
        const int delay = LinkedDelayAfterStep(out->GetDelay(), field, steps);
        // An unchanged delay, such as 960 stepped up, is neither written nor counted.
        if (delay == out->GetDelay()) continue;
        out->SetDelay(delay);
        ++changed;
    }
    return changed;
}
