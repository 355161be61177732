#include "CommThread.h"

#include "LinkBuffers.h"
#include "LinkState.h"
#include "ModelFrameBuilders.h"

#include <pthread.h>

namespace {
// One message is sent at most this often; the attempt after the last reports the link lost.
constexpr int kMaxAttempts = 2;
// TCP connections in a row that the device ends without any reply: then the link is lost.
constexpr int kMaxSilentConnections = 3;
} // namespace

struct CCommLink::Events {
    CEvent quit, suspend, firmware, normal;
    CEvent resume; // a created or suspended thread waits for it

    CEvent& Of(CommEvent event) {
        switch (event) {
        case kEventQuit:
            return quit;
        case kEventSuspend:
            return suspend;
        case kEventFirmware:
            return firmware;
        case kEventNormal:
            break;
        }
        return normal;
    }
};

CCommLink::CCommLink(CKTVCommand& parser, CNet_Socket& socket, HidPort& hid,
                     const LinkTimings& timings)
    : m_parser(parser), m_socket(socket), m_hid(hid), m_timings(timings) {
    m_parser.SetHidPort(&m_hid);
}

CCommLink::~CCommLink() {
    StopCommThread(0);
    m_parser.SetHidPort(nullptr);
}

void CCommLink::SetFirmwareSteps(Step usb, Step net) {
    m_usbFirmwareStep = std::move(usb);
    m_netFirmwareStep = std::move(net);
}

// --- USB device -----------------------------------------------------------------------------

bool CCommLink::OpenUsbDevice(const QString& path) {
    std::lock_guard lock(m_usbLock);
    g_byUsbIn.fill(0);
    g_byUsbOut.fill(0);
    const bool open = m_hid.Open(path);
    if (open) g_bLinkOpen = 1;
    return open;
}

void CCommLink::CloseUsbDevice() {
    std::lock_guard lock(m_usbLock);
    m_hid.Close();
    g_byUsbIn.fill(0);
    g_byUsbOut.fill(0);
}

// --- Thread lifecycle -----------------------------------------------------------------------

void CCommLink::CreateCommThread() {
    CreateThread(&CCommLink::CommThreadProc);
}

void CCommLink::StartLinkLoop() {
    CreateThread(&CCommLink::LinkLoopProc);
}

void CCommLink::CreateThread(ThreadProc proc) {
    if (HasThread()) return;
    if (m_thread.joinable()) m_thread.join();
    m_events = std::make_unique<Events>();
    m_bLinkLost = false;
    m_bReplyOnConnection = false;
    m_nSilentConnections = 0;
    m_bSuspendRequest = true; // created suspended: the communication thread waits for a resume
    m_bThreadAlive = 1;
    m_bThreadRunning = 0;
    Events& events = *m_events;
    m_thread = std::thread([this, &events, proc] {
        pthread_setname_np(pthread_self(), "dsp-link"); // as profilers and top show it
        (this->*proc)(events);
    });
}

void CCommLink::ResumeCommThread() {
    if (!HasThread()) return;
    // The request first, then the event: a thread that tests the request after resetting the
    // event either sees it withdrawn or is woken by the event.
    m_bSuspendRequest = false;
    m_events->resume.Set();
}

void CCommLink::SuspendCommThread() {
    if (HasThread()) m_bSuspendRequest = true;
}

void CCommLink::StartCommThread() {
    g_bDeviceAbnormal = 0;
    if (!HasThread()) {
        CreateCommThread();
        SetCommEvent(g_nStatus[kStatusFirmwareMode] ? kEventFirmware : kEventNormal);
        ResumeCommThread();
    }
    g_bLinkOpen = 1;
    m_bConnected = 1;
}

int CCommLink::StopCommThread(int forget) {
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            // The thread cannot wait for itself: it ends when its step returns.
            m_events->quit.Set();
            return 0;
        }
        ResumeCommThread();
        WakeBlockedIo();
        m_thread.join();
    }
    if (!forget) return 0;
    m_events.reset();
    m_bThreadAlive = 0;
    m_bThreadRunning = 1;
    g_bLinkOpen = 0;
    m_bConnected = 0;
    if (m_stopHandler) m_stopHandler();
    return 1;
}

void CCommLink::SetCommEvent(CommEvent event) {
    if (HasThread()) m_events->Of(event).Set();
}

void CCommLink::ResetCommEvent(CommEvent event) {
    if (HasThread()) m_events->Of(event).Reset();
}

bool CCommLink::IsStopping() const {
    return m_events && m_events->quit.IsSet();
}

const CEvent* CCommLink::QuitEvent() const {
    return m_events ? &m_events->quit : nullptr;
}

bool CCommLink::Pause(std::chrono::milliseconds duration) const {
    if (!m_events) {
        std::this_thread::sleep_for(duration);
        return true;
    }
    return !m_events->quit.Wait(duration);
}

void CCommLink::Notify(UINT msg, LPARAM lParam) const {
    CMessageTarget* target = m_pNotifyWnd.load();
    if (target == nullptr) target = ViewTarget();
    if (target != nullptr) target->Post(msg, 0, lParam);
}

void CCommLink::ReportLinkLost(LPARAM lParam) {
    if (!m_bLinkLost.exchange(true)) Notify(kMsgLinkLost, lParam);
}

// --- The thread -----------------------------------------------------------------------------

void CCommLink::CommThreadProc(Events& events) {
    const CEvent* const waitFor[] = {&events.quit, &events.suspend, &events.firmware,
                                     &events.normal};
    for (;;) {
        m_bThreadAlive = 1;
        if (m_bSuspendRequest) { // created suspended, or suspended from outside
            if (SuspendSelf(events)) continue;
            m_bThreadAlive = 0;
            return;
        }
        m_bThreadRunning = 1;
        switch (WaitForAnyEvent(waitFor, m_timings.eventWait)) {
        case kEventQuit:
            m_bThreadAlive = 0;
            return;
        case kEventSuspend:
            m_bSuspendRequest = true;
            SuspendSelf(events);
            break;
        case kEventFirmware:
            FirmwareStep(events);
            break;
        case kEventNormal:
            NormalStep(events);
            break;
        default:
            break;
        }
        // A lost link has been reported once; the view stops the thread when it handles it.
        if (m_bLinkLost) {
            events.normal.Reset();
            events.firmware.Reset();
        }
    }
}

void CCommLink::LinkLoopProc(Events& events) {
    m_bThreadRunning = 1;
    const CEvent* const waitFor[] = {&events.quit, &events.normal};
    while (WaitForAnyEvent(waitFor, kWaitForever) != 0) {
        LinkLoopPass(events);
        if (m_bLinkLost) events.normal.Reset(); // reported once; idle until stopped
        Pause(m_timings.passPause);
    }
    m_bThreadAlive = 0;
}

void CCommLink::LinkLoopPass(Events& events) {
    const int linkType = g_nLinkType;
    if (linkType == kLinkSerial) {
        // The serial worker exchanges the item; without one there is nobody to wait for.
        if (SerialTransaction() && m_serialHandOver)
            m_serialHandOver(events.quit);
        else
            Pause(m_timings.noLinkPause);
    } else if (g_nStatus[kStatusFirmwareMode] != 0) {
        if (const Step* step = FirmwareStepOf(linkType)) (*step)();
    } else if (linkType == kLinkUsb) {
        UsbTransaction();
    } else if (linkType == kLinkWifi) {
        NetTransaction();
    }
}

bool CCommLink::SuspendSelf(Events& events) {
    // Suspended until the last call was a resume (true) or until a stop (false). After the suspend
    // event, which stays set, a resumed thread suspends again until it is stopped; after
    // SuspendCommThread it goes on.
    m_bThreadRunning = 0;
    for (;;) {
        events.resume.Reset();
        if (!m_bSuspendRequest) return true;
        if (WaitForAnyEvent({&events.quit, &events.resume}, kWaitForever) == 0) return false;
    }
}

void CCommLink::NormalStep(Events& events) {
    if (g_bUpdateAbort || g_bDeviceAbnormal) {
        events.normal.Reset();
        return;
    }
    switch (g_nLinkType) {
    case kLinkUsb:
        UsbTransaction();
        break;
    case kLinkWifi:
        if (g_bNetReady)
            NetTransaction();
        else
            Pause(m_timings.noLinkPause);
        break;
    default:
        break;
    }
    Pause(m_timings.passPause);
}

void CCommLink::FirmwareStep(Events& events) {
    if (g_bUpdateDone) {
        events.firmware.Reset();
        return;
    }
    const int linkType = g_nLinkType;
    const bool ready = linkType == kLinkUsb ? g_bLinkOpen != 0 : g_bNetReady != 0;
    // Without a link or a step to run, wait a little instead of spinning on the set event.
    if (const Step* step = FirmwareStepOf(linkType); step != nullptr && ready)
        (*step)();
    else
        Pause(m_timings.noLinkPause);
}

const CCommLink::Step* CCommLink::FirmwareStepOf(int linkType) const {
    const Step* step = linkType == kLinkUsb    ? &m_usbFirmwareStep
                       : linkType == kLinkWifi ? &m_netFirmwareStep
                                               : nullptr;
    return step != nullptr && *step ? step : nullptr;
}

// --- Shared pieces of the transactions ------------------------------------------------------

void CCommLink::QueueNextChange() {
    if (!m_provider) return;
    if (SendDataPtr message = m_provider()) m_parser.AddToQueue(ToQueueMessage(std::move(message)));
}

bool CCommLink::TakeAttempt(CSendData& head) {
    const int attempt = head.GetSendCount() + 1;
    head.SetSendCount(attempt);
    if (attempt <= kMaxAttempts) return true;
    if (g_nLinkType == kLinkWifi) g_bNetReady = 0;
    ReportLinkLost(0);
    return false;
}

CSendData* CCommLink::HeadForNextAttempt(bool leaveFirmwarePackets) {
    CSendData* head = m_parser.GetQueueHead();
    if (head == nullptr) {
        QueueNextChange(); // it goes out in the next pass
        return nullptr;
    }
    if (leaveFirmwarePackets && head->GetCmdCode() != 0) return nullptr;
    if (!TakeAttempt(*head)) return nullptr;
    m_parser.ResetHead();
    head->SetResend(0);
    return head;
}

bool CCommLink::ResendRequested() const {
    const CSendData* head = m_parser.GetQueueHead();
    return head != nullptr && head->GetResend() != 0;
}

// --- Serial ---------------------------------------------------------------------------------

int CCommLink::SerialTransaction() {
    if (m_parser.GetQueueCount() == 0) {
        QueueNextChange(); // it becomes the item in the next pass
        return 0;
    }
    ClearCommFlags();
    return m_parser.TakeHeadAsSerialItem() ? 1 : 0;
}

// --- USB ------------------------------------------------------------------------------------

int CCommLink::OnUsbReport(int n) {
    return m_parser.OnHidReport(n);
}

int CCommLink::UsbTransaction() {
    m_transactionStart = Clock::now();
    return UsbWriteStep() ? UsbReadStep() : 0;
}

int CCommLink::UsbWriteStep() {
    if (!m_hid.IsOpen()) {
        if (m_reopenUsb && m_reopenUsb())
            m_parser.ResetHead();
        else
            ReportLinkLost(0);
        return 0;
    }
    if (!g_bLinkOpen) return 0;
    CSendData* head = HeadForNextAttempt(false);
    if (head == nullptr) return 0;
    const CEvent* cancel = m_events ? &m_events->quit : nullptr;
    while (head->NextReport(g_byUsbOut)) {
        // A report the device has not taken in time stays on its way: the reply's wait decides.
        switch (m_hid.Write(g_byUsbOut, m_timings.usbWriteWait, cancel)) {
        case HidPort::WriteStatus::Ok:
        case HidPort::WriteStatus::TimedOut:
            break;
        case HidPort::WriteStatus::Cancelled:
            return 0;
        case HidPort::WriteStatus::Error:
            ReportLinkLost(0); // the device is gone or refuses reports
            return 0;
        }
        if (!g_bLinkOpen) return 0;
    }
    return 1;
}

int CCommLink::UsbReadStep() {
    const CSendData* head = m_parser.GetQueueHead();
    const bool confirm = head != nullptr && head->GetConfirm();
    const auto reportWait = confirm ? m_timings.confirmReportWait : m_timings.usbReportWait;
    const auto deadline = confirm ? m_timings.confirmDeadline : m_timings.usbReplyDeadline;
    const CEvent* cancel = m_events ? &m_events->quit : nullptr;
    for (;;) {
        if (!g_bLinkOpen) return 0;
        const auto status = m_hid.Read(g_byUsbIn, reportWait, cancel);
        if (!g_bLinkOpen) return 0;
        switch (status) {
        case HidPort::ReadStatus::Cancelled:
            return 0;
        case HidPort::ReadStatus::TimedOut:
        case HidPort::ReadStatus::Error:
            ReportLinkLost(0);
            return 1;
        case HidPort::ReadStatus::Ok:
            break;
        }
        if (OnUsbReport(static_cast<int>(kHidReportSize)) == 1) return 1;
        // The device asked for the message again: the next pass sends it as its next attempt.
        if (ResendRequested()) return 0;
        if (SinceTransactionStart() > deadline) {
            if (Pause(m_timings.usbLostPause) && g_bLinkOpen) ReportLinkLost(0);
            return 0;
        }
    }
}

// --- TCP ------------------------------------------------------------------------------------

bool CCommLink::EnterNetIo() {
    std::lock_guard lock(m_netIoLock);
    if (IsStopping()) return false;
    m_bInNetIo = true;
    return true;
}

void CCommLink::LeaveNetIo() {
    std::lock_guard lock(m_netIoLock);
    m_bInNetIo = false;
}

void CCommLink::WakeBlockedIo() {
    // The HID read watches the quit event itself; a blocked socket call needs a shutdown.
    std::lock_guard lock(m_netIoLock);
    m_events->quit.Set();
    if (m_bInNetIo) m_socket.Shutdown();
}

bool CCommLink::SendToDevice(const CSendData& head) {
    if (!EnterNetIo()) return false;
    const bool sent = m_socket.Send(head.GetData(), head.GetLength());
    LeaveNetIo();
    return sent;
}

TcpSocket::Transfer CCommLink::ReceiveFromDevice() {
    if (!EnterNetIo()) return {TcpSocket::Status::Error, 0};
    const auto received = m_socket.Receive();
    LeaveNetIo();
    return received;
}

void CCommLink::Reconnect(bool pause) {
    // Whatever part of a reply came over the old connection is not continued by the new one.
    m_socket.Close();
    m_parser.ResetFrame();
    m_bReplyOnConnection = false;
    if (pause && !Pause(m_timings.netReconnectPause)) return;
    if (!IsStopping()) m_socket.Connect(m_events ? &m_events->quit : nullptr);
}

int CCommLink::NetTransaction() {
    m_transactionStart = Clock::now();
    m_bReplyInTransaction = false;
    return NetWriteStep() ? NetReadStep() : 0;
}

int CCommLink::NetWriteStep() {
    // Firmware packets are the firmware step's.
    CSendData* head = HeadForNextAttempt(true);
    if (head == nullptr) return 0;
    if (!SendToDevice(*head)) {
        if (!IsStopping()) Reconnect(true);
        return 0;
    }
    if (head->GetConfirm()) {
        SendConfirmation();
        return 0;
    }
    return 1;
}

void CCommLink::SendConfirmation() {
    // The WiFi module restarts with its factory settings and sends no reply: wait for it, then
    // report the end. The message is done with, so it is not sent again.
    if (!Pause(m_timings.confirmSendPause)) return;
    g_bTransfer = 0;
    if (!Pause(m_timings.confirmEndPause)) return;
    Notify(kMsgConfirmResult, 0);
    m_parser.PopHead();
}

int CCommLink::ReconnectOrLose(LPARAM lParam, int lostResult) {
    // Without an adapter on the device's subnet a new connection cannot help.
    if (m_socket.IsAdapterOnDeviceSubnet()) {
        Reconnect(true);
        return 0;
    }
    g_bNetReady = 0;
    ReportLinkLost(lParam);
    return lostResult;
}

int CCommLink::NetReadStep() {
    for (;;) {
        const auto received = ReceiveFromDevice();
        if (IsStopping()) return 0;
        switch (received.status) {
        case TcpSocket::Status::Ok:
            if (received.bytes > 0) {
                m_bReplyInTransaction = m_bReplyOnConnection = true;
                m_nSilentConnections = 0;
            }
            if (m_parser.OnNetworkData(static_cast<int>(received.bytes)) == 1) return 1;
            break;
        case TcpSocket::Status::TimedOut:
            return ReconnectOrLose(0, 1);
        default:
            return OnConnectionEnded();
        }
        if (SinceTransactionStart() >= m_timings.netReplyLimit)
            return m_bConnected ? ReconnectOrLose(2, 0) : 0;
    }
}

int CCommLink::OnConnectionEnded() {
    // The device closed or reset the connection. A message that got no reply went into a
    // connection the device had already closed, so that write is not one of its attempts; the
    // new connection, made at once, sends it again. Every write still counts when the device
    // never replies: connections that end without any reply, a few in a row, are a dead link.
    if (!m_bReplyInTransaction) {
        if (CSendData* head = m_parser.GetQueueHead(); head && head->GetSendCount() > 0)
            head->SetSendCount(head->GetSendCount() - 1);
    }
    if (!m_bReplyOnConnection && ++m_nSilentConnections >= kMaxSilentConnections) {
        g_bNetReady = 0;
        ReportLinkLost(0);
        return 1;
    }
    Reconnect(false);
    return 0;
}
