#pragma once

#include "LinkBuffers.h"

#include <cstdint>
#include <vector>

// One queued send message: a complete device frame plus the bookkeeping of bulk transfers
// (sequence number, last-message flags), of the firmware update (command code, resend flag,
// send count) and of HID report cutting (read offset). Every field is 0 after construction.
class CSendData {
public:
    CSendData() = default;
    CSendData(const CSendData&) = delete;
    CSendData& operator=(const CSendData&) = delete;

    // The frame; the message owns the bytes. SetData also sets the length to the byte count;
    // SetLength may shorten it (it never reaches past the stored bytes).
    void SetData(std::vector<uint8_t> bytes);
    void SetLength(int length);
    const uint8_t* GetData() const { return m_pData.data(); }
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
    std::vector<uint8_t> m_pData;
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
