#pragma once

#include "Event.h"
#include "FrameSink.h"
#include "HidPort.h"
#include "KTVCommand.h"
#include "LinkTimings.h"
#include "Net_Socket.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Message the link posts to the main view when the device cannot be reached any more:
// lParam 0 for a failed or silent link, 2 when a TCP transaction received data for too long
// without completing a reply while no adapter is on the device's subnet.
inline constexpr UINT kMsgLinkLost = 1178;

// The communication thread and its transactions: pass after pass it sends the head of the
// parser's send queue over the open link (USB HID or TCP) and waits until the parser has completed
// the reply; with an empty queue it asks the parameter model for the next change (the status
// request when nothing changed), so an idle link polls the device. The main view owns one and
// delegates its thread operations to it.
//
// The thread never waits for the user-interface thread: it reports by posted messages only
// (1178 link lost, at most once per thread; the parser's messages). Every wait of the thread is
// cut short by a stop, which returns promptly even while a read is waiting for the device.
class CCommLink {
public:
    // The thread's four manual-reset events, lowest index first when several are set.
    enum CommEvent : int { kEventQuit = 0, kEventSuspend, kEventFirmware, kEventNormal };

    // Hands out the next changed unit of the model as a send message (the status request when
    // nothing changed); called on the communication thread whenever the queue is empty.
    using ChangeProvider = std::function<SendDataPtr()>;
    using Step = std::function<void()>;
    // The serial worker's part of a serial step: it exchanges the current serial item with the
    // device and returns when it is done with it, or at once when the quit event is set.
    using SerialHandOver = std::function<void(const CEvent& quit)>;

    CCommLink(CKTVCommand& parser, CNet_Socket& socket, HidPort& hid,
              const LinkTimings& timings = {});
    ~CCommLink(); // stops the thread (without the stop handler)
    CCommLink(const CCommLink&) = delete;
    CCommLink& operator=(const CCommLink&) = delete;

    // --- Set-up by the owner, while no thread runs -----------------------------------------
    void SetChangeProvider(ChangeProvider provider) { m_provider = std::move(provider); }
    // Finds and opens the USB device again when the write step finds it closed; true on success.
    void SetUsbReopen(std::function<bool()> reopen) { m_reopenUsb = std::move(reopen); }
    // The firmware transactions over USB and TCP, run while the firmware-step event is set.
    void SetFirmwareSteps(Step usb, Step net);
    // Runs on the stopping thread after StopCommThread(1) has ended the thread (the view
    // restarts its reachability watch there).
    void SetStopHandler(Step handler) { m_stopHandler = std::move(handler); }
    // Receiver of 1178; none (the default) means the registered view target.
    void SetNotifyWnd(CMessageTarget* target) { m_pNotifyWnd = target; }
    // The serial worker that takes over after each serial step of the second loop; without one
    // the loop only makes the item current and pauses.
    void SetSerialHandOver(SerialHandOver handOver) { m_serialHandOver = std::move(handOver); }

    // --- USB device (user-interface thread; the write step's reopen also uses it) -----------
    // Opens the HID device at the path; on success the report buffers are cleared and the link
    // is open for the steps (g_bLinkOpen).
    bool OpenUsbDevice(const QString& path);
    // Closes the HID device and clears the report buffers.
    void CloseUsbDevice();

    // --- Thread lifecycle (user-interface thread) ---------------------------------------------
    // Creates the four events and the thread, which waits until it is resumed.
    void CreateCommThread();
    // Lets a created or suspended thread run.
    void ResumeCommThread();
    // Suspends the thread before its next pass, until it is resumed or stopped. Suspends and
    // resumes in any order and timing leave the thread as the last of them asked.
    void SuspendCommThread();
    // Clears the device-abnormal flag; creates and starts the thread (firmware steps while status
    // word 17 is set, normal steps otherwise) unless one exists, whose events stay as they are.
    // Then the link is open and connected.
    void StartCommThread();
    // Ends the thread and waits for it. With forget = 1 the thread and its events are dropped,
    // the link is closed for the steps, the stop handler runs, and the result is 1; with 0 nothing
    // more happens and the result is 0.
    int StopCommThread(int forget);
    // Starts the second loop procedure in place of the communication thread (nothing in the
    // program starts it): each time it finds the normal-step event set it runs one pass by link
    // type, the firmware or the normal transaction by status word 17, or the serial step handing
    // over to the serial worker. It waits for that event without limit and is stopped like the
    // communication thread.
    void StartLinkLoop();

    // Sets or resets one of the running thread's events (nothing when no thread exists).
    void SetCommEvent(CommEvent event);
    void ResetCommEvent(CommEvent event);

    int IsThreadAlive() const { return m_bThreadAlive; }
    int IsThreadRunning() const { return m_bThreadRunning; }
    int IsConnected() const { return m_bConnected; }
    bool HasThread() const { return m_events != nullptr; }

    // --- Transactions (communication thread) --------------------------------------------------
    // One normal transaction; 1 when a reply was completed or the step ended the transaction.
    int UsbTransaction();
    int NetTransaction();
    // The serial step: with an empty queue it queues the model's next change (0); otherwise the
    // link-state flags are cleared and the queue head becomes the current serial item (1).
    int SerialTransaction();
    // Hands the HID input report to the parser.
    int OnUsbReport(int n);

    // Services for the firmware steps, which run on the communication thread.
    CKTVCommand& Parser() { return m_parser; }
    HidPort& Hid() { return m_hid; }
    CNet_Socket& Socket() { return m_socket; }
    const LinkTimings& Timings() const { return m_timings; }
    // Sleeps unless the thread is being stopped; false when it is.
    bool Pause(std::chrono::milliseconds duration) const;
    bool IsStopping() const;
    // The event a stop sets, for waits that a stop must cut short; nullptr while no thread exists.
    const CEvent* QuitEvent() const;
    // Posts 1178 with the lParam, once per thread; the steps then stay idle until stopped.
    void ReportLinkLost(LPARAM lParam);
    // Closes the socket and connects again (after the reconnect pause when asked), unless the
    // thread is being stopped.
    void Reconnect(bool pause);
    // Bracket every socket call of a step, so that a stop wakes it; false (make no call) while the
    // thread is being stopped.
    bool EnterNetIo();
    void LeaveNetIo();

private:
    struct Events;
    using Clock = std::chrono::steady_clock;

    using ThreadProc = void (CCommLink::*)(Events&);
    void CreateThread(ThreadProc proc);
    void CommThreadProc(Events& events);
    void LinkLoopProc(Events& events);
    void LinkLoopPass(Events& events);
    bool SuspendSelf(Events& events);
    void NormalStep(Events& events);
    void FirmwareStep(Events& events);
    // The firmware transaction set for the link type; nullptr when it has none.
    const Step* FirmwareStepOf(int linkType) const;

    int UsbWriteStep();
    int UsbReadStep();
    int NetWriteStep();
    int NetReadStep();
    void Notify(UINT msg, LPARAM lParam) const;
    void QueueNextChange();
    bool TakeAttempt(CSendData& head);
    // The queue head rewound for its next attempt; nullptr when nothing goes out in this pass:
    // the queue was empty (the model's next change has been queued), the head is a firmware
    // packet that is to be left alone, or it has used up its attempts.
    CSendData* HeadForNextAttempt(bool leaveFirmwarePackets);
    bool ResendRequested() const;
    void SendConfirmation();
    // No reply in time: reconnect (result 0) or report the link lost (lParam, lostResult).
    int ReconnectOrLose(LPARAM lParam, int lostResult);
    // The device ended the connection during the read step: reconnect (0) or report the loss (1).
    int OnConnectionEnded();
    TcpSocket::Transfer ReceiveFromDevice();
    bool SendToDevice(const CSendData& head);
    void WakeBlockedIo();
    Clock::duration SinceTransactionStart() const { return Clock::now() - m_transactionStart; }

    CKTVCommand& m_parser;
    CNet_Socket& m_socket;
    HidPort& m_hid;
    const LinkTimings m_timings;

    ChangeProvider m_provider;
    std::function<bool()> m_reopenUsb;
    Step m_usbFirmwareStep;
    Step m_netFirmwareStep;
    Step m_stopHandler;
    SerialHandOver m_serialHandOver;
    std::atomic<CMessageTarget*> m_pNotifyWnd{nullptr};

    std::unique_ptr<Events> m_events; // the thread's events; none while no thread exists
    std::thread m_thread;
    std::atomic<int> m_bThreadAlive{0};
    std::atomic<int> m_bThreadRunning{1};
    std::atomic<int> m_bConnected{0};
    std::atomic<bool> m_bLinkLost{false};
    std::atomic<bool> m_bSuspendRequest{false};

    std::mutex m_usbLock; // one HID open or close at a time

    // A stop shuts the socket down only while the thread is inside a send or receive, so that
    // it never touches a socket the thread is closing or reconnecting.
    std::mutex m_netIoLock;
    bool m_bInNetIo = false; // guarded by m_netIoLock

    Clock::time_point m_transactionStart; // the transaction clock (communication thread)
    // TCP replies (communication thread): any bytes in this transaction, on this connection, and
    // the connections in a row that ended without any.
    bool m_bReplyInTransaction = false;
    bool m_bReplyOnConnection = false;
    int m_nSilentConnections = 0;
};
