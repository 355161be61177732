#pragma once

#include "Texts.h"

#include <QString>
#include <array>
#include <cstdint>

// Speaker-type allocation. Every output drives one speaker position (type 1..24) or none (type 0).
// A position serves one output, and some positions exclude others (an output that plays the
// front-left midrange and tweeter together excludes a separate front-left tweeter). The
// speaker-type table keeps for every type whether it is available, taken or unavailable, and the
// speaker types of the twelve outputs (the channel types). The user-interface thread alone uses
// the table and the pair lists.
//
// Types: 1..6 front left (tweeter, midrange, woofer, midrange and tweeter, midrange and woofer,
// full range), 7..12 the same front right, 13..15 rear left (tweeter, woofer, full range), 16..18
// the same rear right, 19..21 centre (tweeter, woofer, full range), 22 left subwoofer, 23 right
// subwoofer, 24 subwoofer.

constexpr int kSpeakerTypeCount = 25; // types 0..24
constexpr int kSpeakerTableSize = 38; // the states of types 0..24, a spare byte, 12 channel types
constexpr int kChannelTypeBase = 26;  // channel type of output i at byte 26 + i
constexpr int kSpeakerOutputs = 12;

constexpr bool IsSpeakerType(int type) {
    return type >= 0 && type < kSpeakerTypeCount;
}
// The tweeter positions: 1, 7, 13, 16 and 19.
constexpr bool IsTweeterType(int type) {
    return type == 1 || type == 7 || type == 13 || type == 16 || type == 19;
}

// The captions of the types, as the speaker-position buttons and the channel map show them:
// entry t holds strings 6300 + t (Chinese) and 6200 + t (English).
extern const std::array<TextPair, kSpeakerTypeCount> SpeakerTypeCaptions;
// The caption of a type in a language (1 Chinese, else English); empty outside 0..24.
QString SpeakerTypeCaption(int type, int language);

// States of types 1..24 (bytes 1..24). Byte 0 is 2 while some output has no position, else 3.
enum SpeakerState : uint8_t {
    kSpeakerUnavailable = 1,
    kSpeakerTaken = 2,
    kSpeakerAvailable = 3,
};

extern uint8_t g_bySpeakerTypeTable[kSpeakerTableSize];
// The copy of the table that the start-up defaults keep; a command of the main view restores the
// channel types from it.
extern uint8_t g_bySavedSpeakerTypeTable[kSpeakerTableSize];

// Channel type of output 0..11.
inline uint8_t& ChannelType(int output) {
    return g_bySpeakerTypeTable[kChannelTypeBase + output];
}

// The mirror type of a type (front left <-> front right, rear left <-> rear right, left <-> right
// subwoofer); -1 when it has none or the type is not 0..24.
int MirrorSpeakerType(int type);

// Side of a type.
enum SpeakerSide : int { kSideNone = 0, kSideLeft = 1, kSideRight = 2 };
SpeakerSide SpeakerTypeSide(int type);

// The output groups of the speaker group map: front left 1..5, front right 7..11, rear left 13 and
// 14, rear right 16 and 17, centre 19 and 20, sub 22 and 23; every other type is in none.
enum SpeakerGroup : int {
    kGroupNone = -1,
    kGroupCentre = 0,
    kGroupFrontLeft,
    kGroupFrontRight,
    kGroupRearLeft,
    kGroupRearRight,
    kGroupSub,
};
SpeakerGroup SpeakerGroupOf(int type);

// A pair of outputs {first, second, used}.
struct SpeakerPair {
    int first;
    int second;
    int used;
};
constexpr int kSpeakerPairCount = 6;
extern SpeakerPair MirrorPairList[kSpeakerPairCount];
extern SpeakerPair LeftRightPairList[kSpeakerPairCount];

// All 38 bytes := 3, the channel types included; the caller sets the channel types afterwards.
void ResetSpeakerTypeTable();

// Records that an output took `type`, then recomputes the states of types 1..24 from the whole set
// of taken types. Type 0 sets byte 0 to 2. Types outside 0..24 change nothing; the output plays no
// part.
void TakeSpeakerType(int type, int output);

// Records that `output` gave `type` up, then recomputes the states from the types still taken. For
// type 0, byte 0 := 2 when another output has channel type 0, else 3. Types outside 0..24 change
// nothing.
void ReleaseSpeakerType(int type, int output);

// TakeSpeakerType of every output's channel type in output order (types above 24 skipped).
void ReapplySpeakerTypes();

// The states of types 0..24 rebuilt from the twelve channel types alone: a type is taken exactly
// when an output has it, whatever releases and takes came before. The channel types stay.
void RebuildSpeakerTypeStates();

// 1 when any output's channel type is not 0.
int HasAnySpeakerType();

// Clears (to 0) the channel type of every output that repeats the non-zero type of an earlier
// output; 1 when any was cleared.
int RemoveDuplicateSpeakerTypes();

// Pairs every output 0..10 whose channel type has a mirror type with the first later output of
// that mirror type, into the first unused of the six records (a seventh pair is dropped); 1 when
// any record is used.
int BuildMirrorSpeakerPairs();

// The same pairs into LeftRightPairList, each ordered so that the left-side output comes first.
int BuildLeftRightSpeakerPairs();

// 1 when another output shares the output's link-group id (the link flag of output frames).
int IsSpeakerOutputLinked(int output);

// 1 when the two outputs hold positions of the same kind on the same side: both front left 1..5,
// front right 7..11, rear left 13..14, rear right 16..17 or centre 19..20.
int IsSameSpeakerKind(int outputA, int outputB);
