/*
 * Runs the link's traffic: a queue of outgoing messages whose head goes out one report at a time,
 * and a parser for framed replies. The parser takes bytes from HID reports, network reads or
 * single bytes, finds each frame's header, checks it and dispatches it. The queue is guarded by
 * the model lock. A checked reply first updates transfer progress from the queue head. An
 * acknowledgement then pops the head, a resend request rewinds it, and a data reply stores its
 * payload in the image or a system block, posts a message and pops the head.
 */
#include "KTVCommand.h"

#include "Frames.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <algorithm>
#include <cstring>

namespace {

// Positions in the frame buffer, which starts at the 0xEE of the header (frame byte 3).
enum BufferIndex : int {
    // Each index is the frame byte minus 3, because the parser keeps the 0xEE sync byte but not
    // the three 0x78 bytes before it: kBufKind 1 is frame byte 4 and kBufPayload 11 is frame byte
    // 14. A buffered frame with payload N is N + 13 bytes.
    kBufKind = 1,
    kBufSlot = 3,
    kBufClass = 4,
    kBufChannel = 5,
    kBufUnit = 6,
    kBufLengthLow = 9,
    kBufLengthHigh = 10,
    kBufPayload = 11,
    kBufHeaderBytes = 13, // through the length field, plus check and tail
};

constexpr uint8_t kHeaderByte = 0x78;
constexpr uint8_t kSyncByte = 0xEE;

// Link-state flag bytes the parser sets.
constexpr int kFlagReplyComplete = 1;
// Set when a header claims too long a payload, or when the check byte or tail does not match.
constexpr int kFlagBadFrame = 5;
// Set, with the byte after it cleared, on every 0x78 seen while hunting for a header.
constexpr int kFlagHeaderSeen = 10;

// Firmware packet code of HEXApply, the packet that restarts the device into its boot loader.
constexpr int kHexApplyCode = 54;

// A name reply keeps 13 of its 15 bytes; the image's last two name bytes are zeroed.
constexpr int kNameBytesKept = 13;
constexpr int kNameBytes = 15;
constexpr int kVersionBytes = 11;
constexpr int kBlockBytes = 8;

} // namespace

// --- Send queue ---------------------------------------------------------------------------------

void CKTVCommand::AddToQueue(std::unique_ptr<CSendData> message) {
    // A null message is ignored, so a builder's nullptr result can be passed straight in.
    if (!message) return;
    ModelGuard guard(ModelLock());
    m_SendQueue.push_back(std::move(message));
}

int CKTVCommand::GetQueueCount() const {
    ModelGuard guard(ModelLock());
    return static_cast<int>(m_SendQueue.size());
}

CSendData* CKTVCommand::GetQueueHead() const {
    ModelGuard guard(ModelLock());
    // The queue keeps ownership; the pointer is valid only until the head is popped or the queue
    // is cleared.
    return m_SendQueue.empty() ? nullptr : m_SendQueue.front().get();
}

void CKTVCommand::PopHead() {
    // The head is moved into a local so it is destroyed after the lock is released.
    std::unique_ptr<CSendData> head;
    {
        ModelGuard guard(ModelLock());
        if (m_SendQueue.empty()) return;
        head = std::move(m_SendQueue.front());
        m_SendQueue.pop_front();
        // Popping also ends the serial item, which, when set, points at the head.
        m_pSerialItem = nullptr;
        g_nStatus[kStatusSerialItem] = 0;
    }
    ClearCommFlags();
}

void CKTVCommand::ClearQueue() {
    // Swapping empties the queue under the lock, while the messages are destroyed after the lock
    // is released; ResetFrame then drops any half-read frame.
    std::deque<std::unique_ptr<CSendData>> dropped;
    {
        ModelGuard guard(ModelLock());
        dropped.swap(m_SendQueue);
        m_pSerialItem = nullptr;
        g_nStatus[kStatusSerialItem] = 0;
    }
    ResetFrame();
}

void CKTVCommand::ResetHead() {
    ModelGuard guard(ModelLock());
    if (!m_SendQueue.empty()) m_SendQueue.front()->Rewind();
}

void CKTVCommand::MarkResend() {
    ModelGuard guard(ModelLock());
    if (!m_SendQueue.empty()) m_SendQueue.front()->SetResend(1);
}

bool CKTVCommand::TakeHeadAsSerialItem() {
    ModelGuard guard(ModelLock());
    // The serial item is whatever heads the queue at this moment; the status flag mirrors whether
    // there was one.
    m_pSerialItem = m_SendQueue.empty() ? nullptr : m_SendQueue.front().get();
    g_nStatus[kStatusSerialItem] = m_pSerialItem != nullptr ? 1 : 0;
    return m_pSerialItem != nullptr;
}

CSendData* CKTVCommand::GetSerialItem() const {
    ModelGuard guard(ModelLock());
    return m_pSerialItem;
}

int CKTVCommand::GetHeadCmdCode() const {
    ModelGuard guard(ModelLock());
    return m_SendQueue.empty() ? 0 : m_SendQueue.front()->GetCmdCode();
}

bool CKTVCommand::IsHeadFirstHexApply() const {
    ModelGuard guard(ModelLock());
    // True only before this packet's first send, while its send count is still 0.
    return !m_SendQueue.empty() && m_SendQueue.front()->GetCmdCode() == kHexApplyCode &&
           m_SendQueue.front()->GetSendCount() == 0;
}

bool CKTVCommand::WriteHeadReport(HidPort& port) {
    CSendData* head = GetQueueHead();
    // Each call writes at most one report, filled into g_byUsbOut; it returns false when the queue
    // is empty, when the head yields no further report or when the port write fails.
    return head != nullptr && head->NextReport(g_byUsbOut) && port.Write(g_byUsbOut);
}

// --- Input --------------------------------------------------------------------------------------

int CKTVCommand::OnHidReport(int n) {
    const HidPort* hid = m_pHid.load();
    // Input is ignored while no open port is attached.
    if (hid == nullptr || !hid->IsOpen()) return 0;
    return OnHidReport(g_byUsbIn.data(), n);
}

int CKTVCommand::OnHidReport(uint8_t* report, int n) {
    if (report == nullptr || n <= 1) return 0;
    // Byte 0 of the report is skipped, so at most kHidReportSize - 1 bytes reach the parser; the
    // consumed bytes of the source are then zeroed.
    const int count = std::min(n, static_cast<int>(kHidReportSize)) - 1;
    std::memcpy(m_byInput, report + 1, static_cast<size_t>(count));
    std::memset(report + 1, 0, static_cast<size_t>(count));
    return ParseInput(count);
}

int CKTVCommand::OnNetworkData(int n) {
    return OnNetworkData(g_bySockBuf, n);
}

int CKTVCommand::OnNetworkData(uint8_t* bytes, int n) {
    if (bytes == nullptr || n <= 0) return 0;
    // A read longer than the frame buffer is cut to the buffer's size, and the rest is not parsed.
    n = std::min(n, kFrameBufferSize);
    std::memcpy(m_byInput, bytes, static_cast<size_t>(n));
    std::memset(bytes, 0, static_cast<size_t>(n));
    return ParseInput(n);
}

int CKTVCommand::OnByte(uint8_t byte) {
    m_byInput[0] = byte;
    // Single bytes work because the header count, sync state and frame position all persist
    // between calls.
    return ParseInput(1);
}

int CKTVCommand::ParseInput(int n) {
    m_byCheck = 0;
    n = std::clamp(n, 0, kFrameBufferSize);
    if (n == 0) return 0;
    int start = 0;
    if (!m_bSynced) {
        // Exactly three 0x78 bytes followed by 0xEE start a frame; the count carries over from
        // the previous read, so a header split over two reads is still found.
        for (; start < n && !m_bSynced; ++start) {
            const uint8_t b = m_byInput[start];
            if (b == kHeaderByte) {
                ++m_nHeaderCount;
                g_byLinkFlags[kFlagHeaderSeen] = 1;
                g_byLinkFlags[kFlagHeaderSeen + 1] = 0;
            } else if (b == kSyncByte && m_nHeaderCount == 3) {
                m_bSynced = 1;
                m_nHeaderCount = 0;
                // Breaking before ++start leaves start on the 0xEE, so it becomes buffer byte 0
                // and every BufferIndex lines up.
                break;
            } else {
                m_nHeaderCount = 0;
            }
        }
        // Until a full header is seen the bytes are dropped; only the header count survives.
        if (!m_bSynced) return 0;
    }
    // Never past the buffer: a frame that fits needs no more than its 400 bytes, and whatever
    // follows a complete frame in the same read is dropped with it.
    const int count = std::min(n - start, kFrameBufferSize - m_nFramePos);
    std::memcpy(m_byFrame + m_nFramePos, m_byInput + start, static_cast<size_t>(count));
    std::memset(m_byInput, 0, static_cast<size_t>(n));
    m_nFramePos += count;
    // Below 13 buffered bytes no frame can be complete, so wait for more.
    if (m_nFramePos < kBufHeaderBytes) return 0;
    m_nPayloadLen = m_byFrame[kBufLengthLow] | (m_byFrame[kBufLengthHigh] << 8);
    // Too long a length drops the partial frame, and the next bytes are searched for a header
    // again.
    if (m_nPayloadLen > kMaxPayload) {
        ResetFrame();
        g_byLinkFlags[kFlagBadFrame] = 1;
        return 0;
    }
    // Example: N = 8 gives 21 buffered bytes, from the 0xEE through the tail.
    m_nFrameLen = m_nPayloadLen + kBufHeaderBytes;
    if (m_nFramePos < m_nFrameLen) return 0;
    g_byLinkFlags[kFlagReplyComplete] = 1;
    return CmdCallback();
}

void CKTVCommand::ResetFrame() {
    m_nFramePos = 0;
    m_bSynced = 0;
    std::memset(m_byFrame, 0, sizeof m_byFrame);
}

int CKTVCommand::Consume(int result) {
    ResetFrame();
    return result;
}

int CKTVCommand::CmdCallback() {
    m_byCheck = 0;
    const int len = m_nFrameLen;
    // Every exit through Consume resets the frame, so the next read searches for a new header.
    if (len < kBufHeaderBytes || len > kFrameBufferSize) return Consume(0);
    // Buffer bytes 1..len-3 are frame bytes 4..13+N, the same span FinishFrame covers on the
    // sending side.
    for (int i = kBufKind; i <= len - 3; ++i)
        m_byCheck ^= m_byFrame[i];
    if (m_byFrame[len - 1] != kFrameTail || m_byFrame[len - 2] != m_byCheck) {
        ResetFrame();
        g_byLinkFlags[kFlagBadFrame] = 1;
        return 0;
    }
    m_nKind = m_byFrame[kBufKind];
    m_nSlot = m_byFrame[kBufSlot];
    m_nClass = m_byFrame[kBufClass];
    m_nChannel = m_byFrame[kBufChannel];
    m_nIndex = m_byFrame[kBufUnit];
    m_nPayloadPos = kBufPayload;
    // Progress is updated before dispatch because OnAck, OnResend and DataReply can pop the head
    // it reads.
    UpDataPGRange();
    switch (m_nKind) {
    case kReplyAck:
        return Consume(OnAck());
    case kReplyResend:
        return Consume(OnResend());
    case kReplyData:
        return Consume(DataReply());
    default:
        return Consume(1); // not a reply kind: the head stays and goes out again
    }
}

void CKTVCommand::Notify(UINT msg, WPARAM wParam, LPARAM lParam) const {
    CMessageTarget* target = m_pNotifyWnd.load();
    // Without an attached target the view's target is used; with neither, the message is dropped.
    if (target == nullptr) target = ViewTarget();
    if (target != nullptr) target->Post(msg, wParam, lParam);
}

void CKTVCommand::UpDataPGRange() {
    const CSendData* head = GetQueueHead();
    // Messages with sequence 0 take no part in progress tracking.
    if (head == nullptr || head->GetSeq() == 0) return;
    CProgressTarget* progress = m_pProgress.load();
    // A nonzero command code marks a firmware packet: FirmwareReply gets the reply kind, and no
    // transfer-done message is posted.
    if (head->GetCmdCode() != 0) {
        if (progress != nullptr) progress->FirmwareReply(*head, m_nKind);
        return;
    }
    if (progress != nullptr) progress->SetTransferPos(head->GetSeq());
    // Only an acknowledgement or a data reply ends a transfer; a resend request keeps it going.
    if (m_nKind != kReplyAck && m_nKind != kReplyData) return;
    // A head flagged as both the last send and the last read posts both messages, lParam 1 then 0.
    if (head->GetLastSend()) Notify(kMsgTransferDone, 0, 1);
    if (head->GetLastRead()) Notify(kMsgTransferDone, 0, 0);
}

int CKTVCommand::OnAck() {
    const CSendData* head = GetQueueHead();
    // A confirmation message reports acceptance with lParam 1; OnResend reports refusal with
    // lParam 0.
    if (head != nullptr && head->GetConfirm()) Notify(kMsgConfirmResult, 0, 1);
    PopHead();
    return 1;
}

int CKTVCommand::OnResend() {
    const CSendData* head = GetQueueHead();
    if (head != nullptr && head->GetConfirm()) {
        // A refused confirmation message is not sent again; the transaction is over.
        PopHead();
        Notify(kMsgConfirmResult, 0, 0);
        return 1;
    }
    // Any other message stays at the head, restarted and marked as a resend.
    ResetHead();
    MarkResend();
    return 0;
}

void CKTVCommand::OnUpgradeDone() {
    if (CProgressTarget* progress = m_pProgress.load()) progress->UpdateFinished();
    // Both flags change before the message is posted and before the head is popped.
    m_bHexData = 0;
    g_bUpdateDone = 1;
    Notify(kMsgUpdateDone, 0, 57);
    PopHead();
}

// --- Data replies -------------------------------------------------------------------------------

namespace {

// System items whose reply fills a fixed block; stored only when the payload is at least that
// long, then reported by the message (0 = none).
struct BlockItem {
    int item;
    uint8_t* block;
    int size;
    UINT msg;
    WPARAM wParam;
};

// A reply shorter than its block leaves the block untouched and posts nothing; the two
// speaker-type halves both post kMsgSpeakerTypes, told apart by wParam 0 and 1.
const BlockItem kBlockItems[] = {
    {kItemSourceSet, pc_source_set, kBlockBytes, 0, 0},
    {kItemVersion, g_byDeviceVersion, kVersionBytes, kMsgDeviceVersion, 0},
    {kItemSystemData, system_data, kBlockBytes, 0, 0},
    {kItemSpeakerTypesLow, system_spk_type, kBlockBytes, kMsgSpeakerTypes, 0},
    {kItemSpeakerTypesHigh, system_spk_type + 8, kBlockBytes, kMsgSpeakerTypes, 1},
    {kItemPlayType, system_play_type, kBlockBytes, 0, 0},
};

} // namespace

int CKTVCommand::DataReply() {
    const uint8_t* payload = ReplyPayload();
    if (g_nStatus[kStatusReadyWait] != 0) {
        // While the link waits for the device to be ready, only the ready reply counts.
        if (m_nClass != kClassSystem || m_nChannel != kItemReady || m_nPayloadLen != 1 ||
            payload[0] != 0)
            return 0;
        // Only the ready reply, a single zero byte for kItemReady, pops the head and ends the
        // wait; any other reply returns 0 and leaves the head queued.
        PopHead();
        g_nStatus[kStatusReadyWait] = 0;
        return 1;
    }
    if (m_nPayloadLen == 0) {
        // The flag first: the view may look at it when the message arrives.
        g_bDeviceAbnormal = 1;
        Notify(kMsgDeviceAbnormal, 0, 0);
        // An empty payload leaves the head in the queue.
        return 1;
    }
    // Mic and effect replies are not stored but still pop the head; an unknown class returns 1
    // without popping it.
    switch (m_nClass) {
    case kClassMic:
    case kClassEffect:
        break;
    case kClassMusic:
        StoreRecord(kMusicSize);
        break;
    case kClassOutput:
        StoreRecord(kOutSize);
        break;
    case kClassSystem:
        StoreSystemItem();
        break;
    default:
        return 1;
    }
    // System items pop the head even when StoreSystemItem ignored them or found the payload too
    // short.
    PopHead();
    return 1;
}

void CKTVCommand::StoreRecord(int recordSize) {
    const int channels = m_nClass == kClassOutput ? kOutCount : kMusicCount;
    // A channel past the class's count is not stored, yet DataReply still pops the head.
    if (m_nChannel >= channels) return;
    const bool marker = m_nIndex == kStoredPresetMarker;
    // Only a reply marked with kStoredPresetMarker and slot 1..kPresetSlots goes to that slot's
    // preset image; every other reply, including the marker with slot 0, lands in the current
    // image.
    const bool stored = marker && m_nSlot >= 1 && m_nSlot <= kPresetSlots;
    {
        ModelGuard guard(ModelLock());
        uint8_t* image = stored ? PresetImage(m_nSlot) : g_byCurImage;
        std::memcpy(image + RecordBase(m_nClass, m_nChannel), ReplyPayload(),
                    static_cast<size_t>(std::min(m_nPayloadLen, recordSize)));
    }
    if (m_nClass != kClassOutput || m_nChannel != kOutCount - 1) return;
    // The last output record ends a read: of the current data, or of the whole machine.
    if (!marker)
        Notify(kMsgSlotRead, static_cast<WPARAM>(m_nSlot), 0);
    else if (m_nSlot == 0)
        Notify(kMsgSlotRead, 0, 0);
    else if (m_nSlot == kPresetSlots)
        Notify(kMsgMachineRead, kPresetSlots, 0);
}

void CKTVCommand::StoreSystemItem() {
    const uint8_t* payload = ReplyPayload();
    const int n = m_nPayloadLen;
    for (const auto& item : kBlockItems) {
        if (item.item != m_nChannel) continue;
        // The first matching item ends the search; a payload too short drops the reply.
        if (n < item.size) return;
        {
            ModelGuard guard(ModelLock());
            std::memcpy(item.block, payload, static_cast<size_t>(item.size));
        }
        if (item.msg != 0) Notify(item.msg, item.wParam, 0);
        return;
    }
    switch (m_nChannel) {
    case kItemName: {
        uint8_t* image = PresetImage(m_nSlot);
        // A slot without a preset image is ignored. Example: a 15-byte reply keeps bytes 0..12,
        // and the image's name bytes 13 and 14 become zero.
        if (n < kNameBytes || image == nullptr) return;
        ModelGuard guard(ModelLock());
        std::memcpy(image + kNameOffset, payload, kNameBytesKept);
        std::memset(image + kNameOffset + kNameBytesKept, 0, kNameBytes - kNameBytesKept);
        return;
    }
    case kItemStatus: {
        {
            ModelGuard guard(ModelLock());
            // At most kSourceCapEntries entries are taken; a shorter payload leaves the rest
            // unchanged.
            const int count = std::min(n, kSourceCapEntries);
            for (int i = 0; i < count; ++i)
                g_nSourceCaps[i] = payload[i];
        }
        // A filter that is set and returns false suppresses the message; the payload length goes
        // out as lParam.
        if (const StatusFilter filter = m_statusFilter.load(); filter == nullptr || filter())
            Notify(kMsgDeviceStatus, 0, n);
        return;
    }
    case kItemPresetNumber: {
        // payload[0] exists because DataReply handles an empty payload before this point.
        const int preset = payload[0];
        // A preset above kPresetSlots is ignored; presets 1..kPresetSlots also copy that preset's
        // name into the current image, while 0 only records the number.
        if (preset > kPresetSlots) return;
        ModelGuard guard(ModelLock());
        if (preset >= 1)
            std::memcpy(g_byCurImage + kNameOffset, PresetImage(preset) + kNameOffset, kNameBytes);
        g_byPresetNumber[0] = static_cast<uint8_t>(preset);
        return;
    }
    case kItemSoundField: {
        {
            ModelGuard guard(ModelLock());
            // The copy is capped at the table's size; a shorter reply leaves the rest of the table
            // as it was.
            std::memcpy(
                g_bySoundFieldTable, payload,
                static_cast<size_t>(std::min(n, static_cast<int>(sizeof g_bySoundFieldTable))));
        }
        Notify(kMsgSpeakerTypes, 0, 0);
        return;
    }
    default:
        return;
    }
}
