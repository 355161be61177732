/*
 * Builds every frame the program sends to the device. Each builder fills a zeroed buffer's header
 * through WriteHeader and copies its payload from the parameter image or a system block under the
 * model lock. Where output data is involved it applies the data-lock scramble, then hands the
 * buffer to Finish, which writes the check byte and tail through FinishFrame and wraps the buffer
 * in a CSendData. Single-unit frames are built in a fixed std::array and larger ones in a vector.
 * The same code supplies the lock and unlock transforms of whole output records.
 */
#include "Frames.h"

#include "DataDefine.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace {

// Values for header bytes 4 and 6..10; WriteHeader takes the device address byte from
// g_byDeviceAddr, and the reserved byte stays zero because every buffer starts zeroed.
struct FrameHeader {
    uint8_t command;
    uint8_t slot;
    uint8_t dataClass;
    uint8_t channel;
    uint8_t unit;
    uint8_t link;
};

// Fills the header of a zeroed frame of payload length n.
void WriteHeader(uint8_t* frame, const FrameHeader& h, int n) {
    // Only bytes 0..3 come from kFrameHeader; the length is split low byte first, so n = 300 gives
    // 0x2C then 0x01.
    std::memcpy(frame, kFrameHeader, sizeof kFrameHeader);
    frame[kFrameCommand] = h.command;
    frame[kFrameAddress] = g_byDeviceAddr;
    frame[kFrameSlot] = h.slot;
    frame[kFrameClass] = h.dataClass;
    frame[kFrameChannel] = h.channel;
    frame[kFrameUnit] = h.unit;
    frame[kFrameLink] = h.link;
    frame[kFrameLengthLow] = static_cast<uint8_t>(n & 0xFF);
    frame[kFrameLengthHigh] = static_cast<uint8_t>(n >> 8);
}

// A zeroed frame of payload length n with its header filled.
std::vector<uint8_t> NewFrame(const FrameHeader& h, int n) {
    // The payload stays zero unless a builder fills it, which is what read requests built by
    // ZeroRequest rely on.
    std::vector<uint8_t> frame(static_cast<size_t>(n + kFrameOverhead), 0);
    WriteHeader(frame.data(), h, n);
    return frame;
}

// A frame with one unit of payload (a unit write, a request): built in place and kept inside its
// message, so that making one allocates nothing.
using UnitFrame = std::array<uint8_t, kUnitSize + kFrameOverhead>;
// Keeps a unit frame within the bytes a CSendData holds inline; a kUnitSize past that limit stops
// compilation.
static_assert(UnitFrame{}.size() <= CSendData::kInlineBytes);

UnitFrame NewUnitFrame(const FrameHeader& h) {
    // Value-initialised with {} so the payload and reserved byte start at zero, as WriteHeader
    // expects.
    UnitFrame frame{};
    WriteHeader(frame.data(), h, kUnitSize);
    return frame;
}

template <typename Frame> uint8_t* Payload(Frame& frame) {
    return frame.data() + kFramePayload;
}

std::unique_ptr<CSendData> Finish(std::vector<uint8_t> frame) {
    // The vector's size is the full frame length, so FinishFrame puts the check byte at size-2 and
    // the tail at size-1 before the buffer is passed by move to SetData.
    FinishFrame(frame.data(), static_cast<int>(frame.size()));
    auto message = std::make_unique<CSendData>();
    message->SetData(std::move(frame));
    return message;
}

std::unique_ptr<CSendData> Finish(UnitFrame frame) {
    // Same steps for a unit frame, handed over to SetFrame as a pointer and a length.
    FinishFrame(frame.data(), static_cast<int>(frame.size()));
    auto message = std::make_unique<CSendData>();
    message->SetFrame(frame.data(), static_cast<int>(frame.size()));
    return message;
}

// Channels and 8-byte units of each data class held in the image, and the record bytes a
// whole-record frame of the class carries (the effect frame carries the first 96 of its 152).
struct ClassShape {
    int channels;
    int units;
    int recordFrameBytes;
};

ClassShape Shape(int dataClass) {
    // An unknown class gets all zeros, which makes ValidChannel false for every channel and
    // RecordFrameSize 0, so the builders reject it without a separate class check.
    switch (dataClass) {
    case kClassMic:
        return {1, kMicUnits, kMicSize};
    case kClassEffect:
        return {1, kEffectUnits, 96};
    case kClassMusic:
        return {kMusicCount, kMusicUnits, kMusicSize};
    case kClassOutput:
        return {kOutCount, kOutUnits, kOutSize};
    default:
        return {0, 0, 0};
    }
}

bool ValidChannel(int dataClass, int channel) {
    return channel >= 0 && channel < Shape(dataClass).channels;
}

bool ValidSlot(int slot) {
    // Slot 0 passes here; BuildBlockFrame refuses it separately when the record would come from a
    // stored preset image.
    return slot >= 0 && slot <= kPresetSlots;
}

// Applying it twice restores the bytes, since XOR with the same value cancels; UnlockOutputRecord
// relies on this.
void Scramble(uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i)
        bytes[i] ^= kLockXor;
}

// Unit frames of linked outputs carry link flag 1, except the general unit (31), mix B (34),
// the limiter (35) and the name (36), which stay each output's own.
bool UnitFollowsLink(int unit) {
    return unit <= 30 || unit == 32 || unit == 33;
}

std::unique_ptr<CSendData> BuildStatusRequest() {
    // The item travels in the channel byte and the payload is one unit of zeros.
    return Finish(NewUnitFrame({kCommandRead, 0, kClassSystem, kItemStatus, 0, 0}));
}

// The data-lock rules for a whole output record taken from the current image.
void ApplyLockRules(uint8_t* record, int channel, const LockPassword& password) {
    // Locking wins; only while unlocked is the pending unlock marker written, and only into output
    // 0's record, the one that carries the marker byte.
    if (g_nStatus[kStatusDataLocked] != 0)
        LockOutputRecord(record, channel, password);
    else if (g_nStatus[kStatusUnlockMarker] != 0 && channel == 0)
        record[kLockMarkerByte] = kLockMarkerUnlocked;
}

std::vector<uint8_t> ZeroRequest(int slot, int dataClass, int channel, int unit) {
    return NewFrame({kCommandRead, static_cast<uint8_t>(slot), static_cast<uint8_t>(dataClass),
                     static_cast<uint8_t>(channel), static_cast<uint8_t>(unit), 0},
                    kUnitSize);
}

} // namespace

LockPassword LockPasswordBytes() {
    // The caller must hold the model lock for g_strLockPassword. Example: a 4-byte password gives
    // those 4 bytes then two zeros; a 20-byte one leaves all six zero because it does not fit the
    // 16-byte buffer.
    constexpr qsizetype kPasswordBuffer = 16;
    const QByteArray& bytes = g_strLockPassword.Bytes();
    LockPassword password{};
    if (bytes.size() < kPasswordBuffer)
        std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), kLockPasswordSize),
                    password.begin());
    return password;
}

void LockOutputRecord(uint8_t* record, int channel, const LockPassword& password) {
    // Outputs other than 0 have no marker or password, so their whole record is scrambled.
    if (channel != 0) {
        Scramble(record, kOutSize);
        return;
    }
    // Byte 289 is saved before scrambling and put back after, so the link setting travels in the
    // clear next to the marker.
    const uint8_t linkSetting = record[kLockMarkerByte + 1];
    Scramble(record, kOutSize);
    record[kLockMarkerByte] = kLockMarkerLocked;
    record[kLockMarkerByte + 1] = linkSetting;
    // Overwrites the scrambled bytes 290..295 with the scrambled password, so the record's own
    // bytes there are not kept.
    for (int i = 0; i < kLockPasswordSize; ++i)
        record[kLockPasswordByte + i] = password[static_cast<size_t>(i)] ^ kLockXor;
}

void UnlockOutputRecord(uint8_t* record, int channel, int carried) {
    // carried is capped at kOutSize, so a partial record only touches the bytes it delivered;
    // output 0's two skipped bytes match those LockOutputRecord leaves in the clear.
    for (int i = 0; i < std::min(carried, kOutSize); ++i)
        if (channel != 0 || (i != kLockMarkerByte && i != kLockMarkerByte + 1))
            record[i] ^= kLockXor;
}

CDeviceText LockPasswordFromRecord(const uint8_t* record) {
    const char* bytes = reinterpret_cast<const char*>(record + kLockPasswordByte);
    // At most six bytes are read; without a NUL all six are taken before trimming.
    const char* end = std::find(bytes, bytes + kLockPasswordSize, '\0');
    return CDeviceText::FromBytes(QByteArray(bytes, end - bytes).trimmed());
}

int RecordFrameSize(int dataClass) {
    return Shape(dataClass).recordFrameBytes;
}

void FinishFrame(uint8_t* buffer, int length) {
    assert(buffer != nullptr && length >= kFrameOverhead);
    if (buffer == nullptr || length < kFrameOverhead) return;
    // Example: a unit frame with N = 8 is 24 bytes; the loop XORs bytes 4..21 (command through
    // payload), the check goes to byte 22 and the tail to byte 23. CmdCallback checks replies over
    // the same span.
    uint8_t check = 0;
    for (int i = kFrameCommand; i <= length - 3; ++i)
        check ^= buffer[i];
    buffer[length - 2] = check;
    buffer[length - 1] = kFrameTail;
}

std::unique_ptr<CSendData> BuildParamFrame(int dataClass, int channel, int unit) {
    // Handled before validation because Shape knows no class 7 and would reject it.
    if (dataClass == kClassStatusRequest) return BuildStatusRequest();
    if (!ValidChannel(dataClass, channel) || unit < 0 || unit >= Shape(dataClass).units)
        return nullptr;
    const bool output = dataClass == kClassOutput;
    // IsOutputLinked's result becomes the flag byte itself; non-output classes and units outside
    // UnitFollowsLink always send 0.
    const uint8_t link = output && UnitFollowsLink(unit) ? IsOutputLinked(channel) : 0;
    auto frame = NewUnitFrame({kCommandWrite, 0, static_cast<uint8_t>(dataClass),
                               static_cast<uint8_t>(channel), static_cast<uint8_t>(unit), link});
    {
        // Only the copy from the shared image is under the lock; scrambling and finishing work on
        // the frame's own buffer.
        ModelGuard guard(ModelLock());
        std::memcpy(Payload(frame), g_byCurImage + UnitOffset(dataClass, channel, unit), kUnitSize);
    }
    if (output && g_nStatus[kStatusDataLocked] != 0) {
        // The name unit keeps its first two bytes readable on every output.
        const int from = unit == kOutUnits - 1 ? 2 : 0;
        Scramble(Payload(frame) + from, kUnitSize - from);
    }
    return Finish(std::move(frame));
}

std::unique_ptr<CSendData> BuildBlockFrame(int slot, int dataClass, int channel, int fromCurrent,
                                           [[maybe_unused]] int flag) {
    const int size = RecordFrameSize(dataClass);
    if (size == 0 || !ValidChannel(dataClass, channel) || !ValidSlot(slot)) return nullptr;
    // Mic and effect records always come from the current image, whatever fromCurrent says; for
    // the other classes fromCurrent = 0 selects PresetImage(slot), and slot 0 is then refused.
    const bool current = fromCurrent == 1 || dataClass == kClassMic || dataClass == kClassEffect;
    if (!current && slot == 0) return nullptr;
    const bool output = dataClass == kClassOutput;
    auto frame = NewFrame({kCommandWrite, static_cast<uint8_t>(slot),
                           static_cast<uint8_t>(dataClass), static_cast<uint8_t>(channel), 0,
                           static_cast<uint8_t>(output ? IsOutputLinked(channel) : 0)},
                          size);
    LockPassword password{};
    {
        ModelGuard guard(ModelLock());
        const uint8_t* image = current ? g_byCurImage : PresetImage(slot);
        // Exactly size bytes are copied, so an effect frame carries only the first 96 bytes of its
        // record.
        std::memcpy(Payload(frame), image + RecordBase(dataClass, channel),
                    static_cast<size_t>(size));
        // Read while the lock is still held because LockPasswordBytes reads shared state; only
        // current output records use it.
        if (current && output) password = LockPasswordBytes();
        if (current && (output || dataClass == kClassMusic)) g_bChangedSinceRecall = 1;
    }
    // Records taken from a preset image go out as stored, with no lock rules.
    if (current && output) ApplyLockRules(Payload(frame), channel, password);
    return Finish(std::move(frame));
}

std::unique_ptr<CSendData> BuildReadBlockFrame(int slot, int dataClass, int channel,
                                               int currentMode, [[maybe_unused]] int storedMode) {
    if (RecordFrameSize(dataClass) == 0 || !ValidChannel(dataClass, channel) || !ValidSlot(slot))
        return nullptr;
    // Example: currentMode 1 with slot 3 asks with unit 0; currentMode 1 with slot 0, or
    // currentMode 0 with any slot, asks with kStoredPresetMarker. StoreRecord writes to a preset
    // image only when a reply's unit byte is that marker and its slot is 1..kPresetSlots.
    const int unit = currentMode == 1 && slot != 0 ? 0 : kStoredPresetMarker;
    return Finish(ZeroRequest(slot, dataClass, channel, unit));
}

std::unique_ptr<CSendData> BuildReadCommandFrame(int item, int slot) {
    // Both values must fit in one header byte.
    if (item < 0 || item > 255 || slot < 0 || slot > 255) return nullptr;
    return Finish(ZeroRequest(slot, kClassSystem, item, 0));
}

namespace {

// Payload of a system command: its length and, for the items that copy a block, the block.
struct CommandSource {
    int code;
    int size;
    const uint8_t* block; // nullptr: filled by BuildCommandFrame itself
};

// The blocks named here are the globals StoreSystemItem fills from replies, which is why
// BuildCommandFrame copies them under the model lock.
const CommandSource kCommandSources[] = {
    {kItemName, 16, nullptr},
    {kItemSourceSet, 8, pc_source_set},
    {kItemSystemData, 8, system_data},
    {kItemSpeakerTypesLow, 8, system_spk_type},
    {kItemSpeakerTypesHigh, 8, system_spk_type + 8},
    {kItemPlayType, 8, system_play_type},
    {kItemPresetNumber, 1, g_byPresetNumber},
    {kItemSoundField, 98, g_bySoundFieldTable},
    {kItemWifiDefault, 8, nullptr},
    {kItemTransferMarker, 8, g_byTransferMarker},
    {kItemSlotByte, 8, nullptr},
};

const CommandSource* FindCommand(int code) {
    // A linear search; an unknown code gives nullptr, and BuildCommandFrame then returns nullptr.
    for (const auto& source : kCommandSources)
        if (source.code == code) return &source;
    return nullptr;
}

} // namespace

std::unique_ptr<CSendData> BuildCommandFrame(int code, int argument) {
    const CommandSource* source = FindCommand(code);
    if (source == nullptr || argument < 0 || argument > 255) return nullptr;
    // For the name item the argument also selects the preset image, so it must pass ValidSlot.
    if (code == kItemName && !ValidSlot(argument)) return nullptr;
    auto frame = NewFrame({kCommandWrite, static_cast<uint8_t>(argument), kClassSystem,
                           static_cast<uint8_t>(code), 0, 0},
                          source->size);
    uint8_t* payload = Payload(frame);
    // Items with no block and no branch of their own, such as kItemWifiDefault, go out with an
    // all-zero payload.
    if (code == kItemSlotByte) {
        payload[0] = static_cast<uint8_t>(g_nStatus[kStatusLastReadSlot] & 0xFF);
    } else if (code == kItemName) {
        ModelGuard guard(ModelLock());
        // 15 name bytes go into a 16-byte payload, so the last payload byte stays zero.
        std::memcpy(payload, PresetImage(argument) + kNameOffset, 15);
    } else if (source->block != nullptr) {
        ModelGuard guard(ModelLock());
        std::memcpy(payload, source->block, static_cast<size_t>(source->size));
    }
    return Finish(std::move(frame));
}
