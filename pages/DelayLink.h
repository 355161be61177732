#pragma once

#include "DelaySteps.h"
#include "NumEditTypes.h"

class CKTV_Data;

// The delay link of the speaker groups: a step of one of the output page's delay-triple spins
// (4013 ms, 4014 cm, 4015 inch) also moves the delays of the other outputs of the current
// output's speaker group while that group's delay link mode is 1.

// The delay link mode and member list of the group of a speaker type (front left 1..5, front
// right 7..11, rear left 13..14, rear right 16..17, centre 19..20, sub 22..23); both null for a
// type in no group.
struct SpeakerGroupRef {
    int* mode = nullptr;
    int* members = nullptr; // 12 entries: k when output k belongs to the group, else -1
};
SpeakerGroupRef SpeakerGroupOfType(CSpeakerGroupMap& map, int type);

// The delay-triple spins.
enum DelayTripleSpin : int { kSpinDelayMs = 4013, kSpinDelayCm = 4014, kSpinDelayInch = 4015 };

// The new delay of a linked output for a step of `steps` of the delay field `field` (its type and
// range): the same number of units as the field shows them, from the output's own delay
// (StepShownDelay); limited to 0..960.
int LinkedDelayAfterStep(int delay, const NumEditFields& field, int steps);

// Applies the step of `field` to every other member of the current output's group (speaker type
// from the speaker-type table) when the group's delay link mode is 1; sets a member's delay only
// when it changes. Returns the number of outputs changed.
int StepLinkedGroupDelays(CSpeakerGroupMap& map, CKTV_Data& data, int current,
                          const NumEditFields& field, int steps);
