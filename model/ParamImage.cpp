/*
 * Holds the parameter images (the current image and the stored presets), the 8-byte system blocks
 * and the view state, and builds the factory defaults. InitAllData runs entirely under ModelLock
 * and clears everything first. It then writes flat EQ bands into the music, mic and effect
 * records, blanks the stored preset names and copies in the default system blocks. Next it resets
 * the view and speaker-type state. Finally it builds each output's default record and copies it
 * into the current image. PresetImage maps 0 to the current image and 1..kPresetSlots to the
 * stored images; any other number gives null.
 */
#include "ParamImage.h"

#include "DelaySteps.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "SpeakerType.h"
#include "ValueTables.h"

#include <cstring>

uint8_t g_byCurImage[kImageSize];
uint8_t g_byStoredImages[kPresetSlots][kImageSize];

uint8_t pc_source_set[8];
uint8_t system_data[8];
uint8_t system_spk_type[16];
uint8_t system_play_type[8];
uint8_t g_byPresetNumber[8];
uint8_t g_bySoundFieldTable[98];
uint8_t g_byTransferMarker[8];
uint8_t g_byDeviceVersion[12];

uint8_t g_byDefaultOutputs[kOutCount][kOutSize];

std::atomic<int> g_nCurPage{0};
std::atomic<int> g_nSourceMode{0};
std::atomic<int> CurrentOutput{0};
std::atomic<int> g_nInputSource{0};
std::atomic<int> g_nVersionRequestItem{0};
std::atomic<int> ShowCurveFlags[kOutCount];
std::atomic<int> OutputEditedFlags[kOutCount];
std::atomic<int> g_bLRLink{0};

uint8_t* PresetImage(int preset) {
    if (preset == 0) return g_byCurImage;
    // Preset 1 is g_byStoredImages[0]; the slots are numbered from 1.
    if (preset >= 1 && preset <= kPresetSlots) return g_byStoredImages[preset - 1];
    return nullptr;
}

namespace {

// Unit indexes of the output record.
constexpr int kGeneralUnit = 31;
constexpr int kCrossoverUnit = 32;
constexpr int kMixAUnit = 33;
constexpr int kLimiterUnit = 35;
constexpr int kNameUnit = 36;
constexpr int kBandUnits = 31;

constexpr int kFlatGain = 600;      // 0.0 dB
constexpr int kBwPointSixFive = 60; // 0.65 octave
constexpr int kBessel = 2;
constexpr int kSlope12 = 1; // 12 dB/Oct
constexpr int kMixOn = 100;

constexpr uint8_t kDefaultPcSourceSet[8] = {0x01, 0x00, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C};
constexpr uint8_t kDefaultSystemData[8] = {0x3C, 0x00, 0x00, 0x37, 0x00, 0x00, 0x01, 0x00};
constexpr uint8_t kDefaultPlayType[8] = {0x00, 0x01, 0x00, 0x00, 0x06, 0x00, 0x00, 0x02};
constexpr uint8_t kDefaultLimiter[8] = {0xA4, 0x01, 0x14, 0x00, 0x14, 0x00, 0x00, 0x00};

// The speaker positions the outputs start with (the channel types of the allocation).
constexpr uint8_t kStartChannelTypes[kOutCount] = {22, 23, 6, 12, 14, 17, 13, 16, 21, 0, 0, 0};

// Per output: the speaker-type byte of the record, the crossover frequencies and the mixer inputs
// 1..16 that start at level 100 (bit n - 1 for input n).
struct DefaultOutput {
    uint8_t speakerType;
    int highPass;
    int lowPass;
    uint16_t inputsOn;
};
// Each argument (1..16) sets bit n - 1; Inputs(1, 11, 13, 15) gives bits 0, 10, 12 and 14, which
// is 0x5401.
constexpr uint16_t Inputs(int a, int b, int c, int d) {
    return static_cast<uint16_t>(1 << (a - 1) | 1 << (b - 1) | 1 << (c - 1) | 1 << (d - 1));
}
// One row per output 0..11; only outputs 0..3, 10 and 11 start with mixer inputs on.
constexpr DefaultOutput kDefaultOutputTable[kOutCount] = {
    {7, 27, 55, Inputs(1, 11, 13, 15)},
    {11, 27, 55, Inputs(2, 12, 14, 16)},
    {7, 70, 20000, Inputs(3, 11, 13, 15)},
    {11, 70, 20000, Inputs(4, 12, 14, 16)},
    {21, 20, 20000, 0},
    {18, 20, 20000, 0},
    {21, 20, 20000, 0},
    {24, 20, 20000, 0},
    {1, 20, 20000, 0},
    {5, 20, 20000, 0},
    {1, 70, 20000, Inputs(1, 11, 13, 15)},
    {5, 70, 20000, Inputs(2, 12, 14, 16)},
};

// An EQ band record: frequency, gain word, bandwidth word, slope byte, type byte (0 peaking).
void WriteBand(uint8_t* unit, int freq, int bandwidth) {
    WriteWord(unit, freq);
    WriteWord(unit + 2, kFlatGain);
    WriteWord(unit + 4, bandwidth);
    // Slope byte 0, and type byte 0 (peaking).
    unit[6] = 0;
    unit[7] = 0;
}

void WriteBands(uint8_t* record, int count) {
    for (int u = 0; u < count; ++u)
        WriteBand(record + kUnitSize * u, 1000, 0);
}

void MakeDefaultOutput(uint8_t* record, const DefaultOutput& d) {
    // The output's 31 bands take the ISO frequencies in order, each at 0.65 octave.
    for (int i = 0; i < kBandUnits; ++i)
        WriteBand(record + kUnitSize * i, g_nIsoBandFreqs[i], kBwPointSixFive);

    uint8_t* general = record + kUnitSize * kGeneralUnit;
    general[0] = 1; // on
    general[1] = 0; // polarity
    WriteWord(general + 2, kFlatGain);
    WriteWord(general + 4, 0); // delay
    general[6] = 0;            // EQ fixed-frequency
    general[7] = d.speakerType;

    uint8_t* crossover = record + kUnitSize * kCrossoverUnit;
    WriteWord(crossover, d.highPass);
    crossover[2] = kBessel;
    crossover[3] = kSlope12;
    WriteWord(crossover + 4, d.lowPass);
    crossover[6] = kBessel;
    crossover[7] = kSlope12;

    uint8_t* mix = record + kUnitSize * kMixAUnit; // mix A then mix B: inputs 1..16
    // Bit n of inputsOn sets mix byte n to 100, otherwise 0. Output 0 gets 100 in bytes 0, 10, 12
    // and 14.
    for (int n = 0; n < 16; ++n)
        mix[n] = (d.inputsOn >> n) & 1 ? kMixOn : 0;

    // The limiter and name units are copied whole, 8 bytes each.
    std::memcpy(record + kUnitSize * kLimiterUnit, kDefaultLimiter, kUnitSize);
    std::memcpy(record + kUnitSize * kNameUnit, kDefaultNameUnit, kUnitSize);
}

void InitViewValues() {
    g_nCurPage = 1;
    g_nSourceMode = 0;
    CurrentOutput = 0;
    // This reads pc_source_set, so it must run after the default source block is copied in.
    g_nInputSource = pc_source_set[0];
    ClearLinkWords();
    std::memset(g_nSourceCaps, 0, sizeof g_nSourceCaps);
    g_nVersionRequestItem = 4;
    for (auto& flag : ShowCurveFlags)
        flag = 0;
    for (auto& flag : OutputEditedFlags)
        flag = 0;
}

void InitSpeakerTypes() {
    ResetSpeakerTypeTable();
    for (int i = 0; i < kOutCount; ++i)
        ChannelType(i) = kStartChannelTypes[i];
    // Snapshot of the table taken once the start types are set, before the group map is built.
    std::memcpy(g_bySavedSpeakerTypeTable, g_bySpeakerTypeTable, kSpeakerTableSize);
    for (int i = 0; i < kOutCount; ++i)
        system_spk_type[i] = ChannelType(i);
    g_SpeakerGroupMap.Build();
    ReapplySpeakerTypes();
    // The left-right pairs are marked unused only after the speaker types have been applied again.
    for (SpeakerPair& pair : LeftRightPairList)
        pair.used = 0;
}

} // namespace

void ClearImagesAndBlocks() {
    std::memset(g_byCurImage, 0, sizeof g_byCurImage);
    std::memset(g_byStoredImages, 0, sizeof g_byStoredImages);
    // These five blocks are 8 bytes each; system_spk_type is 16 bytes, so it is cleared
    // separately.
    for (uint8_t* block :
         {pc_source_set, system_data, system_play_type, g_byPresetNumber, g_byTransferMarker})
        std::memset(block, 0, 8);
    std::memset(system_spk_type, 0, sizeof system_spk_type);
    std::memset(g_bySoundFieldTable, 0, sizeof g_bySoundFieldTable);
    std::memset(g_byDeviceVersion, 0, sizeof g_byDeviceVersion);
    std::memset(g_byDefaultOutputs, 0, sizeof g_byDefaultOutputs);
}

void InitAllData() {
    // The whole build runs under the lock, so neither thread sees a half-built image.
    ModelGuard guard(ModelLock());
    ClearImagesAndBlocks();

    for (int i = 0; i < kMusicCount; ++i) {
        uint8_t* music = g_byCurImage + RecordBase(kClassMusic, i);
        WriteBands(music, kBandUnits);
        // Byte 250 of a music record is its EQ fixed-frequency byte; 1 starts it as a graphic EQ.
        music[250] = 1; // EQ fixed-frequency
    }
    // The microphone gets 9 bands and the effect 8.
    WriteBands(g_byCurImage + RecordBase(kClassMic, 0), 9);
    WriteBands(g_byCurImage + RecordBase(kClassEffect, 0), 8);

    for (int p = 1; p <= kPresetSlots; ++p) {
        // Each stored preset's name becomes kNameSize - 1 spaces followed by a zero; the current
        // image's name bytes stay zero.
        std::memset(PresetImage(p) + kNameOffset, 0x20, kNameSize - 1);
        PresetImage(p)[kNameOffset + kNameSize - 1] = 0;
    }

    std::memcpy(pc_source_set, kDefaultPcSourceSet, 8);
    std::memcpy(system_data, kDefaultSystemData, 8);
    std::memcpy(system_play_type, kDefaultPlayType, 8);

    InitViewValues();
    // Runs after InitViewValues, once pc_source_set holds its default.
    InitSpeakerTypes();

    g_bLRLink = 0;
    g_nLinkMode = 0;

    g_SourceEnableTable.Init();
    g_ChannelMarkSet.Reset();

    for (int j = 0; j < kOutCount; ++j) {
        MakeDefaultOutput(g_byDefaultOutputs[j], kDefaultOutputTable[j]);
        // The default is kept in g_byDefaultOutputs and also copied into the current image.
        std::memcpy(g_byCurImage + RecordBase(kClassOutput, j), g_byDefaultOutputs[j], kOutSize);
    }
}
