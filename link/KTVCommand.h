#pragma once

#include "SendData.h"
#include "WinMessage.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

// Messages the link reports to the main view (numbers as the view's handlers know them).
enum LinkMessage : UINT {
    kMsgSlotRead = 1134,       // wParam slot: output 11 of a read into the current data stored
    kMsgMachineRead = 1135,    // wParam 6: output 11 of stored preset 6 stored
    kMsgSpeakerTypes = 1136,   // wParam 0/1: system item 6/7 stored; also item 64
    kMsgDeviceStatus = 1137,   // lParam N: device status table stored
    kMsgTransferDone = 1174,   // lParam 1 bulk send ended, 0 read-back ended
    kMsgUpdateDone = 1175,     // lParam 57: firmware update finished
    kMsgDeviceAbnormal = 1184, // data reply without payload: the device needs new firmware
    kMsgDeviceVersion = 1185,  // device version stored
    kMsgConfirmResult = 1324,  // lParam 1 confirmed, 0 refused (confirmation messages)
};

// What the parser moves in the windows while transfers run. The windows install it; it is
// called on the communication thread and must not block on the user-interface thread.
class CProgressTarget {
public:
    virtual ~CProgressTarget() = default;
    // The data-transmission window's bar moves to a numbered message's sequence number.
    virtual void SetTransferPos(int pos) = 0;
    // A reply arrived for a firmware packet at the head of the queue (kind 'Q', 'R' or 'S').
    virtual void FirmwareReply(const CSendData& head, int kind) = 0;
    // The firmware update over TCP has ended: tip text and bar to its end.
    virtual void UpdateFinished() = 0;
};

// The reply parser and owner of the send queue. The user-interface thread appends to the queue;
// the communication thread sends its head, feeds the device's replies to the parser and lets the
// parser pop the head. Every queue operation takes the model lock (appends may move storage).
// Only the communication thread pops, and ClearQueue runs only while that thread is stopped, so
// the head pointer stays valid for the communication thread between its own pops. The queue and
// the current serial item are guarded by the model lock.
class CKTVCommand {
public:
    static constexpr int kFrameBufferSize = 400;
    // Longest payload whose frame fits the buffer: N + 13 bytes from the 0xEE on.
    static constexpr int kMaxPayload = kFrameBufferSize - 13;

    CKTVCommand() = default;
    ~CKTVCommand() = default; // messages still queued are deleted unsent
    CKTVCommand(const CKTVCommand&) = delete;
    CKTVCommand& operator=(const CKTVCommand&) = delete;

    // Receiver of the parser's messages; none (the default) means the registered view target.
    void SetNotifyWnd(CMessageTarget* target) { m_pNotifyWnd = target; }
    void SetProgressTarget(CProgressTarget* target) { m_pProgress = target; }
    // The HID port whose input report OnHidReport(n) parses; none (the default) or a closed port
    // means no HID device is open. The communication link sets its own port.
    void SetHidPort(const HidPort* port) { m_pHid = port; }
    // Whether a stored device status calls for its message (1137): the receiver installs the test
    // of whether its handler would change anything, so that an idle link's polls of an unchanged
    // status do not wake it. Without one every status reply is posted. Runs on the communication
    // thread, after the status is stored.
    using StatusFilter = bool (*)();
    void SetStatusFilter(StatusFilter filter) { m_statusFilter = filter; }

    // --- Send queue -------------------------------------------------------------------------
    void AddToQueue(std::unique_ptr<CSendData> message); // nullptr is ignored
    int GetQueueCount() const;
    CSendData* GetQueueHead() const; // nullptr when empty
    // Deletes the head, clears the link-state flags and the current serial item. Nothing happens
    // on an empty queue (a device may acknowledge when nothing is queued).
    void PopHead();
    // Deletes every message and resets the frame state.
    void ClearQueue();
    // Rewinds the head's report cutting; nothing on an empty queue.
    void ResetHead();
    // Marks the head as answered with a resend request.
    void MarkResend();

    // --- Current serial item ----------------------------------------------------------------
    // The serial step makes the queue head the message the serial worker exchanges with the
    // device; status word 22 is 1 while one is current. Popping the head or clearing the queue
    // drops it with its message, so the pointer never outlives what it points at. False (and
    // nothing current) on an empty queue.
    bool TakeHeadAsSerialItem();
    CSendData* GetSerialItem() const; // nullptr when none is current

    // --- Head queries and a single report write (nothing in the program calls them) ---------
    // The head's firmware command code; 0 on an empty queue.
    int GetHeadCmdCode() const;
    // True when the head is a HEXApply packet that has not been sent yet.
    bool IsHeadFirstHexApply() const;
    // Writes the head's next HID report (g_byUsbOut) to the port; false when the queue is empty,
    // the whole head has been written or the write failed.
    bool WriteHeadReport(HidPort& port);

    // --- Input ------------------------------------------------------------------------------
    // Each returns 1 when a reply was completed and acted on (the transaction is over), 0 when
    // the link step must keep waiting.

    // A 65-byte HID input report: bytes 1..64 are parsed (and cleared in the report). 0 without
    // parsing when n is 0 or, for the form that takes g_byUsbIn, the HID port is not open.
    int OnHidReport(int n);
    int OnHidReport(uint8_t* report, int n);
    // n bytes of the TCP stream (at most 400; they are cleared in the buffer). 0 for n <= 0.
    int OnNetworkData(int n);
    int OnNetworkData(uint8_t* bytes, int n);
    // One byte of the serial stream.
    int OnByte(uint8_t byte);

    // Parses the first n bytes of the input buffer.
    int ParseInput(int n);
    // Checks and acts on the complete frame in the frame buffer.
    int CmdCallback();
    // Drops the frame being assembled and waits for the next header.
    void ResetFrame();
    // The progress step for the reply in the frame buffer (sequence number, last flags).
    void UpDataPGRange();
    // End of a firmware update over TCP: update-done, message 1175, head popped.
    void OnUpgradeDone();

    // Parser state, for the link steps and tests.
    bool IsSynced() const { return m_bSynced != 0; }
    int FramePos() const { return m_nFramePos; }
    int GetHexData() const { return m_bHexData; }
    void SetHexData(int v) { m_bHexData = v; }

private:
    int Consume(int result);
    int OnAck();
    int OnResend();
    int DataReply();
    void StoreRecord(int recordSize);
    void StoreSystemItem();
    void Notify(UINT msg, WPARAM wParam, LPARAM lParam) const;
    const uint8_t* ReplyPayload() const { return m_byFrame + 11; }

    std::atomic<CMessageTarget*> m_pNotifyWnd{nullptr};
    std::atomic<CProgressTarget*> m_pProgress{nullptr};
    std::atomic<const HidPort*> m_pHid{nullptr};
    std::atomic<StatusFilter> m_statusFilter{nullptr};
    std::deque<std::unique_ptr<CSendData>> m_SendQueue;
    CSendData* m_pSerialItem = nullptr; // the head while it is the current serial item

    int m_nFrameLen = 0;
    uint8_t m_byFrame[kFrameBufferSize] = {};
    uint8_t m_byInput[kFrameBufferSize] = {};
    int m_nHeaderCount = 0;
    int m_nFramePos = 0;
    int m_nPayloadPos = 0;
    int m_nPayloadLen = 0;
    int m_nKind = 0;
    int m_nSlot = 0;
    int m_nClass = 0;
    int m_nChannel = 0;
    int m_nIndex = 0;
    uint8_t m_byCheck = 0;
    int m_bSynced = 0;
    int m_bHexData = 0;
};
