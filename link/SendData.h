#pragma once

#include "LinkBuffers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One queued send message: a complete device frame plus the bookkeeping of bulk transfers
// (sequence number, last-message flags), of the firmware update (command code, resend flag,
// send count) and of HID report cutting (read offset). Every field is 0 after construction.
//
// An idle link queues and deletes one status request per poll: messages come from a small pool
// of their own, and a frame of a few bytes (a unit or a request) is kept inside the message, so a
// poll allocates nothing.
class CSendData {
public:
    // Frames up to this size are kept inside the message.
    static constexpr int kInlineBytes = 32;

    CSendData() = default;
    CSendData(const CSendData&) = delete;
    CSendData& operator=(const CSendData&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    // The frame; the message owns the bytes. SetData and SetFrame also set the length to the byte
    // count; SetLength may shorten it (it never reaches past the stored bytes).
    void SetData(std::vector<uint8_t> bytes);
    void SetFrame(const uint8_t* bytes, int count);
    void SetLength(int length);
    const uint8_t* GetData() const { return m_bInline ? m_inline.data() : m_pData.data(); }
    int GetLength() const { return m_nLen; }

    int GetSendCount() const { return m_nSendCount; }
    void SetSendCount(int n) { m_nSendCount = n; }
    int GetSeq() const { return m_nSeq; }
    void SetSeq(int n) { m_nSeq = n; }
    int GetLastRead() const { return m_bLastRead; }
    void SetLastRead(int v) { m_bLastRead = v; }
    int GetLastSend() const { return m_bLastSend; }
    void SetLastSend(int v) { m_bLastSend = v; }
    int GetReadPos() const { return m_nReadPos; }
    int GetCmdCode() const { return m_nCmdCode; }
    void SetCmdCode(int code) { m_nCmdCode = code; }
    int GetResend() const { return m_bResend; }
    void SetResend(int v) { m_bResend = v; }
    int GetConfirm() const { return m_bConfirm; }
    void SetConfirm(int v) { m_bConfirm = v; }

    // Cuts the next piece of the frame into a HID output report: returns 0 once the read offset
    // has reached the length; otherwise clears the 65 report bytes, copies up to 64 frame bytes
    // into bytes 1.. (byte 0 is the report id 0), advances the offset and returns 1.
    int NextReport(HidReport& report);
    int NextReport() { return NextReport(g_byUsbOut); }

    // Starts the report cutting again at the first frame byte.
    void Rewind() { m_nReadPos = 0; }

private:
    int StoredBytes() const {
        return m_bInline ? m_nInlineBytes : static_cast<int>(m_pData.size());
    }

    std::vector<uint8_t> m_pData;
    std::array<uint8_t, kInlineBytes> m_inline{};
    bool m_bInline = false; // the frame is in m_inline (m_nInlineBytes of it)
    int m_nInlineBytes = 0;
    int m_nLen = 0;
    int m_nSendCount = 0;
    int m_nSeq = 0;
    int m_bLastRead = 0;
    int m_bLastSend = 0;
    int m_nReadPos = 0;
    int m_nCmdCode = 0;
    int m_bResend = 0;
    int m_bConfirm = 0;
};
