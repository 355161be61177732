#pragma once

#include "DeviceText.h"
#include "SendData.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

// The device frame, the one format of everything the program sends and the device answers:
//   0..3 header 78 78 78 EE, 4 command (A1 write, A2 read; replies 'Q', 'R', 'S'),
//   5 device address, 6 slot, 7 data class, 8 channel or system item, 9 unit index,
//   10 link flag, 11 reserved 0, 12..13 payload length N (low byte first), 14.. payload,
//   14+N check byte (XOR of bytes 4 .. 13+N), 15+N tail AA. A frame is N + 16 bytes long.

constexpr uint8_t kFrameHeader[4] = {0x78, 0x78, 0x78, 0xEE};
constexpr int kFrameOverhead = 16;
constexpr uint8_t kFrameTail = 0xAA;

enum FrameByte : int {
    kFrameCommand = 4,
    kFrameAddress = 5,
    kFrameSlot = 6,
    kFrameClass = 7,
    kFrameChannel = 8,
    kFrameUnit = 9,
    kFrameLink = 10,
    kFrameReserved = 11,
    kFrameLengthLow = 12,
    kFrameLengthHigh = 13,
    kFramePayload = 14,
};

constexpr uint8_t kCommandWrite = 0xA1;
constexpr uint8_t kCommandRead = 0xA2;
constexpr uint8_t kReplyAck = 'Q';
constexpr uint8_t kReplyResend = 'R';
constexpr uint8_t kReplyData = 'S';

// Unit index of a read request that addresses the device's stored preset memory.
constexpr uint8_t kStoredPresetMarker = 0x77;

// BuildParamFrame's data class for the device status request.
constexpr int kClassStatusRequest = 7;

// System items (data class 9; the item travels in the channel byte).
enum SystemItem : int {
    kItemName = 0,
    kItemSourceSet = 2,
    kItemStatus = 3,
    kItemVersion = 4,
    kItemSystemData = 5,
    kItemSpeakerTypesLow = 6,
    kItemSpeakerTypesHigh = 7,
    kItemPlayType = 8,
    kItemPresetNumber = 52,
    kItemSoundField = 64,
    kItemWifiDefault = 65,
    kItemTransferMarker = 97,
    kItemSlotByte = 98,
    kItemReady = 204,
};

// The data-lock scramble of output payloads: XOR with this byte. Output 0's whole record carries
// the lock marker in record byte 288 and the password in 290..295.
constexpr uint8_t kLockXor = 0x83;
constexpr int kLockMarkerByte = 288;
constexpr int kLockPasswordByte = 290;
constexpr int kLockPasswordSize = 6;
constexpr uint8_t kLockMarkerLocked = 0x21;
constexpr uint8_t kLockMarkerUnlocked = 0x20;

using LockPassword = std::array<uint8_t, kLockPasswordSize>;

// The first six bytes of the lock password as the device stores them: the password's bytes
// copied into a zero-filled 16-byte buffer (a shorter password leaves zeros, a password too long
// for the buffer leaves it empty). Call under the model lock.
LockPassword LockPasswordBytes();

// Turns a whole output record (296 bytes) of output `channel` into its locked form: outputs 1..11
// every byte XOR kLockXor; output 0 bytes 0..287 XOR kLockXor, the locked marker in 288, byte 289
// unchanged and the password XOR kLockXor in 290..295. The device frames and the preset files
// carry locked data in this form.
void LockOutputRecord(uint8_t* record, int channel, const LockPassword& password);

// Undoes the locked form in the first `carried` bytes of output record `channel` (kOutSize for a
// whole record): every byte XOR kLockXor, except output 0's lock marker and link byte (288, 289),
// which travel in the clear. Bytes from `carried` on are left alone.
void UnlockOutputRecord(uint8_t* record, int channel, int carried);

// The lock password held in the clear in bytes 290..295 of output record 0: the bytes up to the
// first NUL byte, with white space trimmed on both sides (never more than six bytes).
CDeviceText LockPasswordFromRecord(const uint8_t* record);

// Record bytes a whole-record frame carries for a data class (112, 96, 288, 296); 0 otherwise.
int RecordFrameSize(int dataClass);

// Writes the check byte (XOR of bytes 4 .. length-3) into byte length-2 and the tail into byte
// length-1 of a frame whose header and payload are filled. The buffer must not be null and the
// length must be at least 16.
void FinishFrame(uint8_t* buffer, int length);

// The builders return a new message owning a frame of exactly N + 16 bytes, or nullptr for an
// argument outside the ranges below (data class, channel, unit, slot, system item). They copy
// what they need from the image under the model lock and assemble the frame outside it, each in
// a buffer of its own, so they may run on any thread.

// One 8-byte unit of the current image: data class 1..4, channel, unit. Outputs carry the data
// lock scramble and, for units 0..30, 32 and 33 of a linked output, link flag 1. Data class 7
// builds the device status request instead (read of system item 3).
std::unique_ptr<CSendData> BuildParamFrame(int dataClass, int channel, int unit);

// A whole channel record addressed to device slot 0..6. Classes 1 and 2 and fromCurrent = 1
// take the current image; fromCurrent = 0 takes the stored preset image of `slot` (1..6) as
// stored. Output records from the current image carry the data-lock rules. A build from the
// current image of classes 3 and 4 sets the modified flag. `flag` is not used (callers pass 1).
std::unique_ptr<CSendData> BuildBlockFrame(int slot, int dataClass, int channel, int fromCurrent,
                                           int flag);

// A read request for a channel record of slot 0..6. The unit-index byte is 0 when currentMode is
// 1 and the slot is not 0 (a read of a stored slot into the current data), otherwise the stored
// preset marker. `storedMode` is not used (callers pass 1).
std::unique_ptr<CSendData> BuildReadBlockFrame(int slot, int dataClass, int channel,
                                               int currentMode, int storedMode);

// A read request for a system item 0..255 with the slot byte 0..255.
std::unique_ptr<CSendData> BuildReadCommandFrame(int item, int slot);

// A system command (write of a system item) with argument = the slot byte. Codes: 0 (preset
// name; argument 0 the current image, 1..6 a stored image), 2, 5, 6, 7, 8, 52, 64, 65, 97, 98.
std::unique_ptr<CSendData> BuildCommandFrame(int code, int argument);
