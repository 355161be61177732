#pragma once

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

// Fills the images and blocks with their start-up defaults. Called once at program start.
void InitAllData();

// Little-endian accessors over raw bytes.
inline int16_t ReadWord(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline void WriteWord(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
