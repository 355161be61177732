#pragma once

#include <atomic>
#include <cstdint>

// The byte image of the device's parameters: one current preset image, six stored preset images
// (the device's preset memories 1..6) and the small system blocks beside them. Every multi-byte
// value is little-endian. All of it is shared with the communication thread: take ModelLock()
// around every read-modify-write.

constexpr int kImageSize = 5000;
constexpr int kPresetSlots = 6;

constexpr int kNameOffset = 0;
constexpr int kNameSize = 16;
constexpr int kEffectBase = 32;
constexpr int kEffectSize = 152;
constexpr int kEffectUnits = 19;
constexpr int kMicBase = 184;
constexpr int kMicSize = 112;
constexpr int kMicUnits = 14;
constexpr int kMusicBase = 296;
constexpr int kMusicSize = 288;
constexpr int kMusicUnits = 36;
constexpr int kMusicCount = 4;
constexpr int kOutBase = 1448;
constexpr int kOutSize = 296;
constexpr int kOutUnits = 37;
constexpr int kOutCount = 12;
constexpr int kUnitSize = 8;

// Data classes as the device frames carry them.
enum DataClass : int {
    kClassMic = 1,
    kClassEffect = 2,
    kClassMusic = 3,
    kClassOutput = 4,
    kClassSystem = 9,
};

// Offset of the record of (data class, channel) within an image; -1 for an unknown class.
constexpr int RecordBase(int dataClass, int channel) {
    switch (dataClass) {
    case kClassMic:
        return kMicBase + channel * kMicSize;
    case kClassEffect:
        return kEffectBase;
    case kClassMusic:
        return kMusicBase + channel * kMusicSize;
    case kClassOutput:
        return kOutBase + channel * kOutSize;
    default:
        return -1;
    }
}

// Offset of unit `unit` of the record of (data class, channel).
constexpr int UnitOffset(int dataClass, int channel, int unit) {
    return RecordBase(dataClass, channel) + kUnitSize * unit;
}

extern uint8_t g_byCurImage[kImageSize];
extern uint8_t g_byStoredImages[kPresetSlots][kImageSize]; // stored preset p at index p - 1

// Preset number 0 is the current image, 1..6 a stored image; nullptr for any other number.
uint8_t* PresetImage(int preset);

// System blocks (they travel as system items of data class 9).
extern uint8_t pc_source_set[8];        // item 2
extern uint8_t system_data[8];          // item 5
extern uint8_t system_spk_type[16];     // items 6 (bytes 0..7) and 7 (bytes 8..15)
extern uint8_t system_play_type[8];     // item 8
extern uint8_t g_byPresetNumber[8];     // item 52: byte 0 the current preset number 0..6
extern uint8_t g_bySoundFieldTable[98]; // item 64
extern uint8_t g_byTransferMarker[8];   // item 97
extern uint8_t g_byDeviceVersion[12];   // item 4 reply: version text bytes 0..10

// The twelve default output records made at start; the data-lock reset copies them again.
extern uint8_t g_byDefaultOutputs[kOutCount][kOutSize];

// Unit 36 of every default output record: in output record 0 the lock marker (0x20 unlocked), the
// link-mode byte and the six password characters.
constexpr uint8_t kDefaultNameUnit[kUnitSize] = {0x20, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00};

// Program-wide values of the main view and the pages that the start-up defaults set.
extern std::atomic<int> g_nCurPage;            // the page shown: 1 the output page
extern std::atomic<int> g_nSourceMode;         // the input page's sub-mode (input configuration)
extern std::atomic<int> CurrentOutput;         // the output the pages show and edit, 0..11
extern std::atomic<int> g_nInputSource;        // copy of the current source (pc_source_set[0])
extern std::atomic<int> g_nVersionRequestItem; // system item the first version request asks for
extern std::atomic<int> ShowCurveFlags[kOutCount];    // non-zero: the graph also draws that output
extern std::atomic<int> OutputEditedFlags[kOutCount]; // 1: the output was edited on its page
extern std::atomic<int> g_bLRLink;                    // the left/right link display flag

// Fills the images, the blocks and the program-wide values above, the speaker-type allocation,
// the speaker group map, the source table and the mark set with their start-up defaults, and
// makes the twelve default output records. Called once at program start, before any window
// exists. Every byte of the images and blocks it does not name is 0.
void InitAllData();

// Sets every byte of the images, the system blocks and the default output records to 0.
void ClearImagesAndBlocks();

// Little-endian accessors over raw bytes.
inline int16_t ReadWord(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline void WriteWord(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
