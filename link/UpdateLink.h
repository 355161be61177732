#pragma once

#include "CommThread.h"
#include "UpdateProgress.h"

#include <QString>
#include <atomic>
#include <mutex>

// What the update connections need of the main view's connection handling (the view implements
// it with its own members).
class CUpdateLinkHost {
public:
    virtual ~CUpdateLinkHost() = default;
    // No running copy of the program holds the device at the path.
    virtual bool IsUsbDeviceFree(const QString& path) = 0;
    // Makes the path the current device path and opens it.
    virtual bool OpenUsbDevice(const QString& path) = 0;
    // Finds a free device and opens it.
    virtual bool FindAndOpenUsbDevice() = 0;
    virtual bool OpenSerialPort() = 0;
    // Closes the link of the current link type (USB, network or serial).
    virtual void CloseLinkOfCurrentType() = 0;
    // The USB or the network connection-failure box, by the current link type.
    virtual void ShowConnectionFailure() = 0;
    // The view's own thread operations, which keep its connected flag: starting the thread
    // makes the view connected, stopping it with forget = 1 disconnected, whichever path opened
    // the link.
    virtual void StartCommThread() = 0;
    virtual int StopCommThread(int forget) = 0;
    virtual int IsConnected() = 0;
};

// Sets or clears firmware mode (status word 17); clearing it also forgets the code of the last
// firmware packet written.
void SetFirmwareMode(int on);

// Message to the view after the last network attempt of an update failed.
inline constexpr UINT kMsgUpdateNetFailed = 1182;

// The main view's connection operations of a firmware update: disconnecting before an update,
// opening the link in firmware mode, the retries of the update timer, the forced end and the end
// of an update (message 1175). The view owns one and calls it on the user-interface thread,
// except OpenForUpdate, which the update timer thread runs.
//
// The retry is split in two so that only the user-interface thread starts the communication
// thread and touches the send queue: the timer thread opens the link (OpenForUpdate, cut short
// by the cancel event that CancelUpdateLink sets) and reports; the user-interface thread then
// takes the open link into the update or reports the failure (CompleteReconnect).
class CUpdateLink {
public:
    CUpdateLink(CCommLink& link, CUpdateProgress& progress, CUpdateLinkHost& host)
        : m_link(link), m_progress(progress), m_host(host) {}

    // Stops the thread and closes the link when connected. 0.
    int DisconnectDevice();
    // Ends a pending open of the update timer: an attempt under way gives up, and a link it opened
    // but CompleteReconnect has not taken is closed. The dialog's Quit always runs it, so that
    // ending the timer thread never waits for a ping or a connection.
    void CancelPendingOpen();
    // The dialog's forced end: cancels a pending open, stops the thread and closes the link,
    // clears firmware mode; box "The firmware update failed!". The box's result.
    int CancelUpdateLink();
    // Opens the free device at the path (link type 1 set by the caller) or the network link (link
    // type 2) for an update and starts the thread in firmware mode. 1 on success, else 0.
    int ConnectUsbDeviceForUpdate(const QString& path);
    int ConnectNetworkForUpdate();

    // User-interface thread, before the update timer's first attempt: a new start, not cancelled.
    void BeginUpdateOpen() { m_cancel.Reset(); }
    // Update timer thread: one attempt to open the link of the current link type. A quiet failure
    // shows "Connected Usb" / "Connected NetWork" in the tip. 1 when the link is open and waits
    // for CompleteReconnect; 0 otherwise (also when cancelled).
    int OpenForUpdate(int quiet);
    // User-interface thread, on the timer's report: `opened` from OpenForUpdate. Opened: the link
    // runs the update (1). Else, after the last attempt (quiet 0): firmware mode ends and the
    // failure is reported. 0 then, and when the update was cancelled meanwhile.
    int CompleteReconnect(int opened, int quiet);
    // Both halves at once, on the calling thread.
    int ReconnectForUpdate(int quiet) { return CompleteReconnect(OpenForUpdate(quiet), quiet); }

    // Message 1175: the update has ended (lParam 57): stop, firmware mode off, close; box
    // "Update successfully". Other values change nothing.
    void OnUpdateDone(LPARAM lParam);

private:
    void StartUpdateLink();
    void StopAndClose();

    CCommLink& m_link;
    CUpdateProgress& m_progress;
    CUpdateLinkHost& m_host;
    CEvent m_cancel;                    // set by CancelUpdateLink: a pending open gives up
    std::mutex m_attemptLock;           // held for each attempt of OpenForUpdate
    std::atomic<bool> m_bOpened{false}; // OpenForUpdate left a link open for CompleteReconnect
};
