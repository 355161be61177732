#pragma once

#include "DeviceText.h"

#include <atomic>
#include <cstdint>

// Program-wide flags shared by the user-interface thread and the communication thread. Every flag
// read by more than one thread is atomic.

// Link types.
enum LinkType : int { kLinkNone = 0, kLinkUsb = 1, kLinkWifi = 2, kLinkSerial = 3 };

extern std::atomic<int> g_nLinkType;
extern std::atomic<int> g_bLinkOpen;           // the link steps may use the link
extern std::atomic<int> g_bNetReady;           // the TCP socket is connected and usable
extern std::atomic<int> g_bAutoSend;           // setters mark their units only while it is 1
extern std::atomic<int> g_bTransfer;           // a bulk transfer runs
extern std::atomic<int> g_bDeviceAbnormal;     // the device answered a read with no payload
extern std::atomic<int> g_bUpdateDone;         // a firmware update has ended
extern std::atomic<int> g_bUpdateAbort;        // the update dialog forces the link closed
extern std::atomic<int> g_bChangedSinceRecall; // the modified flag: data differs from a preset

// Status words. The ones the link and the model use:
//  12 more firmware follows, 15 ready wait, 17 firmware mode, 22 current serial item,
//  24 system_data pending, 25 pc_source_set pending, 27 a link group is forming, 28 lock
//  command used, 29 data locked,
//  30 unlock marker, 36 slot of the last completed read, 40 hold-off after bulk changes.
constexpr int kStatusWords = 41;
extern std::atomic<int> g_nStatus[kStatusWords];

enum StatusWord : int {
    kStatusMoreFirmware = 12,
    kStatusReadyWait = 15,
    kStatusFirmwareMode = 17,
    kStatusSerialItem = 22,
    kStatusSystemDataPending = 24,
    kStatusSourceSetPending = 25,
    kStatusLinkForming = 27,
    kStatusLockCommand = 28,
    kStatusDataLocked = 29,
    kStatusUnlockMarker = 30,
    kStatusLastReadSlot = 36,
    kStatusHoldOff = 40,
};

// Link-state flag bytes: 1 a complete reply frame arrived, 5 a frame failed its check,
// 10..11 header seen, 12..13 the serial reader's empty-poll count; 0 a serial write completed.
constexpr int kLinkFlagBytes = 14;
extern std::atomic<uint8_t> g_byLinkFlags[kLinkFlagBytes];

// The source capability table: the device status table of the last status reply (system item 3),
// one received byte per entry. Guarded by ModelLock().
constexpr int kSourceCapEntries = 30;
extern int g_nSourceCaps[kSourceCapEntries];

// Sets all link-state flag bytes to 0.
void ClearCommFlags();

// The device address byte of every frame.
constexpr uint8_t g_byDeviceAddr = 0x01;

// The language flag: 1 Chinese, 0 English.
extern std::atomic<int> g_nLanguage;

// The data-lock password as bytes; frames carry its first six. Guarded by ModelLock().
extern CDeviceText g_strLockPassword;
