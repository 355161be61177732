#pragma once

#include "CommThread.h"
#include "FirmwareUpdate.h"
#include "UpdateProgress.h"

#include <atomic>
#include <chrono>
#include <functional>

// The firmware code of the last packet a write step took up; 0 again when firmware mode ends. The
// device-removal handling reads it: a removal after HEXApply is the device restarting into its boot
// loader.
extern std::atomic<int> g_nLastHexCode;

// The times of the firmware transfer. The reply waits, pauses and the handshake bursts are the
// transfer's working values times `scale`; tests shrink them.
struct FirmwareTimings {
    double scale = 1.0;

    std::chrono::milliseconds Scaled(int ms) const {
        return std::chrono::milliseconds(std::max(1, static_cast<int>(ms * scale + 0.5)));
    }
};

// The firmware transactions the communication thread runs while status word 17 (firmware mode)
// is set: each sends the head of the send queue, filled from the update run, and waits for the
// device's answer, over USB HID or TCP. Also the reply step that moves the update dialog's tip
// and bar on every answer to a numbered firmware packet. The main view owns one beside the link
// and installs it (Install); its transactions run on the communication thread only.
class CFirmwareTransfer : public CProgressTarget {
public:
    CFirmwareTransfer(CCommLink& link, CFirmwareUpdate& update, CUpdateProgress& progress,
                      const FirmwareTimings& timings = {});
    ~CFirmwareTransfer() override;
    CFirmwareTransfer(const CFirmwareTransfer&) = delete;
    CFirmwareTransfer& operator=(const CFirmwareTransfer&) = delete;

    // The view's USB operations for the device's restart after HEXApply: forget the old device
    // path, then close the handle and find and open a device again (true when one opened).
    void SetUsbRestart(std::function<void()> forget, std::function<bool()> reopen);
    // Receiver of 1175 and of the transfer position of ordinary numbered messages (the
    // data-transmission window); none means the registered view target and no window.
    void SetNotifyWnd(CMessageTarget* target) { m_pNotifyWnd = target; }
    void SetTransferTarget(CProgressTarget* target) { m_pTransferTarget = target; }
    // Makes the link's firmware step run these transactions and the parser report replies here.
    void Install();

    // --- Communication thread ---------------------------------------------------------------
    int UsbHexTransaction();
    int UsbHexWrite();
    int UsbHexRead();
    int NetHexTransaction();
    int NetHexWrite();
    int NetHexRead();

    // --- Reply step (the parser, on the communication thread) -------------------------------
    void SetTransferPos(int pos) override;
    void FirmwareReply(const CSendData& head, int kind) override;
    void UpdateFinished() override;

    // The wait for the device's answer to a packet: USB in one-second slices (a count of
    // slices), TCP as the socket's receive time-out.
    int UsbReplySlices(int code) const;
    std::chrono::milliseconds NetReplyTimeout(int code) const;

private:
    using Clock = std::chrono::steady_clock;

    // The queue head, built when the queue is empty; its attempt counted against the link's
    // limit. nullptr when nothing goes out (nothing to build, or the limit reached and reported).
    CSendData* TakeHead(bool usb);
    bool Elapsed(std::chrono::milliseconds limit) const;
    // Writes one report; false when a stop cancelled the write.
    bool UsbWrite(const HidReport& report);
    int FailUsbRead();
    int RestartUsbDevice();
    bool NetSend(const uint8_t* data, int length);
    TcpSocket::Transfer NetReceive();
    bool Reachable() const { return m_link.Socket().IsReachable() != 0; }
    void Notify(UINT msg, LPARAM lParam) const;

    CCommLink& m_link;
    CKTVCommand& m_parser;
    CFirmwareUpdate& m_update;
    CUpdateProgress& m_progress;
    const FirmwareTimings m_timings;
    std::function<void()> m_forgetUsb;
    std::function<bool()> m_reopenUsb;
    std::atomic<CMessageTarget*> m_pNotifyWnd{nullptr};
    std::atomic<CProgressTarget*> m_pTransferTarget{nullptr};

    int m_nCode = 0;                      // the current firmware code
    Clock::time_point m_transactionStart; // communication thread
};
