/*
 * Checks the state InitAllData leaves behind. This covers the default bytes of the output, input
 * and effect records in g_byCurImage, the preset images, the system blocks, program-wide values,
 * and the speaker-type allocation and group map. SetUp first fills the images and several globals
 * with junk, so each check shows a value was set, not left over. Units are 8-byte slots found
 * through UnitOffset. At and Unit copy bytes out so whole units compare as vectors.
 */
#include "DelaySteps.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ParamImage.h"
#include "SpeakerType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes At(const uint8_t* p, int n) {
    return Bytes(p, p + n);
}
// Copies one kUnitSize slot of a channel's record in the current image.
Bytes Unit(int dataClass, int channel, int unit) {
    return At(g_byCurImage + UnitOffset(dataClass, channel, unit), kUnitSize);
}
bool AllZero(const uint8_t* p, int n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// Every test starts from the same junk-filled state followed by one InitAllData call.
class ParamImageDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        // Dirty everything first: the defaults must not depend on what was there.
        std::memset(g_byCurImage, 0x5A, kImageSize);
        std::memset(g_byStoredImages, 0x5A, sizeof g_byStoredImages);
        std::memset(system_data, 0x5A, 8);
        std::memset(g_bySoundFieldTable, 0x5A, sizeof g_bySoundFieldTable);
        // Non-default values that ProgramWideValues expects InitAllData to reset.
        g_nCurPage = 7;
        CurrentOutput = 5;
        g_nLinkMode = 1;
        g_bLRLink = 1;
        g_nUsbLinkWords[1] = 3;
        g_nSourceCaps[29] = 9;
        ShowCurveFlags[11] = 1;
        InitAllData();
    }
};

} // namespace

TEST_F(ParamImageDefaults, WorkedUnits) {
    // Output 4 unit 32 holds high-pass 0x0014 = 20 and low-pass 0x4E20 = 20000. Output 0 unit 31
    // holds 0x0258 = 600 in bytes 2..3 and speaker type 7 last.
    EXPECT_EQ(Unit(kClassOutput, 4, 32), (Bytes{0x14, 0x00, 0x02, 0x01, 0x20, 0x4E, 0x02, 0x01}));
    EXPECT_EQ(Unit(kClassOutput, 0, 31), (Bytes{0x01, 0x00, 0x58, 0x02, 0x00, 0x00, 0x00, 0x07}));
}

TEST_F(ParamImageDefaults, PerOutputUnits) {
    struct Case {
        int speakerType;
        int highPass;
        int lowPass;
        std::vector<int> inputsOn;
    };
    // Per output: the speaker type in unit 31, the high-pass and low-pass frequencies in unit 32,
    // and the 1-based inputs mixed at level 100.
    const Case cases[kOutCount] = {
        {7, 27, 55, {1, 11, 13, 15}},
        {11, 27, 55, {2, 12, 14, 16}},
        {7, 70, 20000, {3, 11, 13, 15}},
        {11, 70, 20000, {4, 12, 14, 16}},
        {21, 20, 20000, {}},
        {18, 20, 20000, {}},
        {21, 20, 20000, {}},
        {24, 20, 20000, {}},
        {1, 20, 20000, {}},
        {5, 20, 20000, {}},
        {1, 70, 20000, {1, 11, 13, 15}},
        {5, 70, 20000, {2, 12, 14, 16}},
    };
    for (int j = 0; j < kOutCount; ++j) {
        const Case& c = cases[j];
        SCOPED_TRACE("output " + std::to_string(j));
        EXPECT_EQ(Unit(kClassOutput, j, 31),
                  (Bytes{1, 0, 0x58, 0x02, 0, 0, 0, static_cast<uint8_t>(c.speakerType)}));
        const auto lo = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
        const auto hi = [](int v) { return static_cast<uint8_t>(v >> 8); };
        EXPECT_EQ(Unit(kClassOutput, j, 32), (Bytes{lo(c.highPass), hi(c.highPass), 2, 1,
                                                    lo(c.lowPass), hi(c.lowPass), 2, 1}));
        // The mix is 16 bytes, spanning units 33 and 34. Input n sits at index n - 1.
        Bytes mix(16, 0);
        for (int n : c.inputsOn)
            mix[n - 1] = 100;
        EXPECT_EQ(At(g_byCurImage + UnitOffset(kClassOutput, j, 33), 16), mix);
        // 0x01A4 = 420 and two words of 20.
        EXPECT_EQ(Unit(kClassOutput, j, 35), (Bytes{0xA4, 0x01, 0x14, 0x00, 0x14, 0x00, 0, 0}));
        EXPECT_EQ(Unit(kClassOutput, j, 36), (Bytes{0x20, 0, 0x20, 0x20, 0x20, 0x20, 0x20, 0}));
        // g_byDefaultOutputs holds a copy of each output's whole default record.
        EXPECT_EQ(At(g_byDefaultOutputs[j], kOutSize),
                  At(g_byCurImage + RecordBase(kClassOutput, j), kOutSize));
    }
}

TEST_F(ParamImageDefaults, OutputBands) {
    // Each of the 31 band units holds its frequency low byte first, then 0x0258 = 600 and 0x3C =
    // 60.
    const int freqs[31] = {20,   25,   32,   40,   50,   63,    80,    100,   125,  160,  200,
                           250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                           3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    for (int j = 0; j < kOutCount; ++j)
        for (int i = 0; i < 31; ++i)
            ASSERT_EQ(Unit(kClassOutput, j, i),
                      (Bytes{static_cast<uint8_t>(freqs[i] & 0xFF),
                             static_cast<uint8_t>(freqs[i] >> 8), 0x58, 0x02, 0x3C, 0, 0, 0}))
                << "output " << j << " band " << i;
}

TEST_F(ParamImageDefaults, InputAndEffectRecords) {
    // 0x03E8 = 1000 Hz followed by 0x0258 = 600.
    const Bytes band1k = {0xE8, 0x03, 0x58, 0x02, 0, 0, 0, 0};
    struct Case {
        int dataClass;
        int channel;
        int bandUnits;
        int units;
    };
    const Case cases[] = {{kClassMic, 0, 9, kMicUnits},      {kClassEffect, 0, 8, kEffectUnits},
                          {kClassMusic, 0, 31, kMusicUnits}, {kClassMusic, 1, 31, kMusicUnits},
                          {kClassMusic, 2, 31, kMusicUnits}, {kClassMusic, 3, 31, kMusicUnits}};
    for (const Case& c : cases)
        for (int u = 0; u < c.units; ++u) {
            // Units below the band count hold the 1 kHz band and every later unit is zero.
            Bytes expected = u < c.bandUnits ? band1k : Bytes(8, 0);
            // Unit 31, byte 2 is record byte 31 * 8 + 2 = 250, the fixed-frequency byte set to 1.
            if (c.dataClass == kClassMusic && u == 31) expected[2] = 1; // record byte 250
            EXPECT_EQ(Unit(c.dataClass, c.channel, u), expected)
                << "class " << c.dataClass << " channel " << c.channel << " unit " << u;
        }
}

TEST_F(ParamImageDefaults, NamesAndUnnamedBytes) {
    EXPECT_TRUE(AllZero(g_byCurImage, 32)); // empty name and the reserved bytes
    // Each preset holds 15 spaces and a zero as its name, then zeros to the image's end.
    for (int p = 1; p <= kPresetSlots; ++p) {
        const uint8_t* image = PresetImage(p);
        EXPECT_EQ(At(image, 16), (Bytes{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                        ' ', ' ', ' ', 0}))
            << p;
        EXPECT_TRUE(AllZero(image + 16, kImageSize - 16)) << p;
    }
}

TEST_F(ParamImageDefaults, SystemBlocks) {
    EXPECT_EQ(At(pc_source_set, 8), (Bytes{0x01, 0x00, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C}));
    EXPECT_EQ(At(system_data, 8), (Bytes{0x3C, 0x00, 0x00, 0x37, 0x00, 0x00, 0x01, 0x00}));
    // The nine non-zero bytes are the start types below written in hex: 0x16 = 22, 0x17 = 23, and
    // so on.
    EXPECT_EQ(At(system_spk_type, 16),
              (Bytes{0x16, 0x17, 0x06, 0x0C, 0x0E, 0x11, 0x0D, 0x10, 0x15, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(At(g_byPresetNumber, 8), Bytes(8, 0));
    EXPECT_EQ(At(system_play_type, 8), (Bytes{0x00, 0x01, 0x00, 0x00, 0x06, 0x00, 0x00, 0x02}));
    EXPECT_EQ(At(g_byTransferMarker, 8), Bytes(8, 0));
    EXPECT_EQ(At(g_bySoundFieldTable, 98), Bytes(98, 0));
}

TEST_F(ParamImageDefaults, ProgramWideValues) {
    EXPECT_EQ(g_nCurPage.load(), 1);
    EXPECT_EQ(g_nSourceMode.load(), 0);
    EXPECT_EQ(CurrentOutput.load(), 0);
    EXPECT_EQ(g_nInputSource.load(), 1); // pc_source_set byte 0
    EXPECT_EQ(g_nVersionRequestItem.load(), 4);
    for (const auto& flag : ShowCurveFlags)
        EXPECT_EQ(flag.load(), 0);
    for (int caps : g_nSourceCaps)
        EXPECT_EQ(caps, 0);
    EXPECT_EQ(g_nUsbLinkWords[1].load(), 0);
    EXPECT_EQ(g_bNetReady.load(), 0);
    EXPECT_EQ(g_nLinkMode.load(), 0);
    EXPECT_EQ(g_bLRLink.load(), 0);
    EXPECT_EQ(g_SourceEnableTable.currentSource, 6);
    EXPECT_EQ(g_ChannelMarkSet.current, -1);
}

TEST_F(ParamImageDefaults, SpeakerTypeAllocationAtStart) {
    // The start types of the 12 outputs; the last three are 0.
    const Bytes startTypes = {22, 23, 6, 12, 14, 17, 13, 16, 21, 0, 0, 0};
    EXPECT_EQ(At(g_bySpeakerTypeTable + kChannelTypeBase, 12), startTypes);
    // The record's speaker-type byte is not the allocation's type.
    EXPECT_EQ(g_byCurImage[UnitOffset(kClassOutput, 0, 31) + 7], 7);

    std::string states;
    // One digit per type 0..25 turns the table into a string that can be compared at once.
    for (int t = 0; t <= 25; ++t)
        states += static_cast<char>('0' + g_bySpeakerTypeTable[t]);
    //                 0 front left  front right rear L/R centre sub 25
    EXPECT_EQ(states, "2"
                      "111112"
                      "111112"
                      "221221"
                      "112"
                      "221"
                      "3");

    // The saved copy holds the start types before they were taken.
    EXPECT_EQ(At(g_bySavedSpeakerTypeTable, 26), Bytes(26, 3));
    // Only the 12 output entries hold the start types; types 0..25 all read 3.
    EXPECT_EQ(At(g_bySavedSpeakerTypeTable + kChannelTypeBase, 12), startTypes);
    for (const SpeakerPair& pair : LeftRightPairList)
        EXPECT_EQ(pair.used, 0);
}

// -1 marks an unset mode or a missing member.
TEST_F(ParamImageDefaults, SpeakerGroupMapAtStart) {
    const CSpeakerGroupMap& map = g_SpeakerGroupMap;
    EXPECT_EQ(map.frontLeft.mode, -1);
    EXPECT_EQ(map.frontLeft.subMode, -1);
    EXPECT_EQ(map.frontRight.mode, -1);
    EXPECT_EQ(map.centre.mode, -1); // output 8 is a full-range centre: no group
    EXPECT_EQ(map.rearLeft.mode, 0);
    EXPECT_EQ(map.rearRight.mode, 0);
    EXPECT_EQ(map.sub.mode, 0);
    const auto members = [](const int* m) { return std::vector<int>(m, m + 12); };
    // The member at index k is output k, or -1: rear left holds outputs 4 and 6, rear right 5 and
    // 7, and sub 0 and 1.
    EXPECT_EQ(members(map.rearLeft.members),
              (std::vector<int>{-1, -1, -1, -1, 4, -1, 6, -1, -1, -1, -1, -1}));
    EXPECT_EQ(members(map.rearRight.members),
              (std::vector<int>{-1, -1, -1, -1, -1, 5, -1, 7, -1, -1, -1, -1}));
    EXPECT_EQ(members(map.sub.members),
              (std::vector<int>{0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(members(map.centre.members), std::vector<int>(12, -1));
}
