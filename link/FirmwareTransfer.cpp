/*
 * Runs the firmware update's per-packet transactions on the communication thread and turns the
 * device's answers into progress. Install gives the link two steps, one for USB HID and one for
 * TCP. Each step takes the send-queue head, asking CFirmwareUpdate for more packets when the queue
 * is empty. It writes that head, waits for the answer within a per-code limit, and passes the
 * answer to the parser. The parser then calls FirmwareReply here, which moves the update dialog's
 * tip and bar and announces the finish. m_nCode and m_transactionStart carry the current packet's
 * code and start time from the write half of a transaction to its read half.
 */
#include "FirmwareTransfer.h"

#include "FirmwareTexts.h"
#include "Frames.h"
#include "LinkBuffers.h"
#include "LinkState.h"

#include <algorithm>

// Set by TakeHead for every head it takes, including the handshake item.
std::atomic<int> g_nLastHexCode{0};

namespace {

// The reply wait of each firmware code: USB in seconds, TCP receive time-out in ms (0: the
// transfer does not wait for the answer).
struct ReplyWait {
    int code;
    int usbSeconds;
    int tcpMs;
};
// Looked up by code in WaitOf; any code not listed here, including the handshake item, gets
// kDefaultWait. Example: the erase request waits 40 one-second USB slices, or 50000 ms (scaled) on
// TCP. kHexEnd's 0 is never read, because NetHexRead returns before it would wait.
constexpr ReplyWait kReplyWaits[] = {
    {kHexApply, 3, 10000},
    {kHexStart, 8, 8000},
    {kHexData, 2, 2000},
    {kHexEnd, 2, 0},
    {kIapDspRequestInfo, 40, 50000},
    {kIapDspData, 10, 10000},
    {kIapDspEndInf, 20, 8000},
};
constexpr ReplyWait kDefaultWait{0, 2, 2000};

// Linear search; the first entry with a matching code wins.
const ReplyWait& WaitOf(int code) {
    for (const auto& wait : kReplyWaits)
        if (wait.code == code) return wait;
    return kDefaultWait;
}

// Writes allowed per packet: the erase request may be asked again more often over USB.
constexpr int kMaxWrites = 2;
constexpr int kMaxEraseWritesUsb = 4;

// Working times, in ms, before scaling.
constexpr int kUsbSliceMs = 1000;
// The USB handshake report is repeated every kUsbHandshakeGapMs until kUsbHandshakeMs have passed
// since the transaction start. Scaled keeps at least 1 ms: a scale of 0.01 turns 5 ms into 1 ms,
// not 0.
constexpr int kUsbHandshakeMs = 1000;
constexpr int kUsbHandshakeGapMs = 5;
constexpr int kNetHandshakeMs = 4000;
// The wait after the device accepts HEXApply, before the old USB path is forgotten and a new
// device is opened.
constexpr int kRestartPauseMs = 5000;
constexpr int kFailPauseMs = 10;
constexpr int kNetHandshakeReconnectMs = 2000;
constexpr int kNetSendRetryMs = 1000;
constexpr int kNetResetPauseMs = 2000;

// The handshake report: report id 0, then 0x43 at odd and 0x11 at even positions.
HidReport HandshakeReport() {
    HidReport report{};
    for (size_t i = 1; i < report.size(); ++i)
        report[i] = i % 2 == 1 ? 0x43 : 0x11;
    return report;
}

// Byte of a HID input report that carries the reply frame's item byte.
constexpr size_t kReportItemByte = 1 + kFrameChannel;

} // namespace

// Only the timings are copied. The link, update and progress are held by reference, and the
// destructor still uses the link and its parser, so these must outlive this object.
CFirmwareTransfer::CFirmwareTransfer(CCommLink& link, CFirmwareUpdate& update,
                                     CUpdateProgress& progress, const FirmwareTimings& timings)
    : m_link(link), m_parser(link.Parser()), m_update(update), m_progress(progress),
      m_timings(timings) {}

// The thread is stopped first, so no step is running while the callbacks that capture this object
// and the parser's progress target are cleared.
CFirmwareTransfer::~CFirmwareTransfer() {
    // The steps run on the link's thread: it ends before they go.
    m_link.StopCommThread(0);
    m_link.SetFirmwareSteps(nullptr, nullptr);
    m_parser.SetProgressTarget(nullptr);
}

void CFirmwareTransfer::SetUsbRestart(std::function<void()> forget, std::function<bool()> reopen) {
    m_forgetUsb = std::move(forget);
    m_reopenUsb = std::move(reopen);
}

// Both callbacks capture this; the destructor detaches them again.
void CFirmwareTransfer::Install() {
    m_link.SetFirmwareSteps([this] { UsbHexTransaction(); }, [this] { NetHexTransaction(); });
    m_parser.SetProgressTarget(this);
}

int CFirmwareTransfer::UsbReplySlices(int code) const {
    return WaitOf(code).usbSeconds;
}

std::chrono::milliseconds CFirmwareTransfer::NetReplyTimeout(int code) const {
    return m_timings.Scaled(WaitOf(code).tcpMs);
}

// Prefers the window set by SetNotifyWnd and falls back to ViewTarget. When neither exists, the
// message is dropped; wParam is always 0.
void CFirmwareTransfer::Notify(UINT msg, LPARAM lParam) const {
    CMessageTarget* target = m_pNotifyWnd.load();
    if (target == nullptr) target = ViewTarget();
    if (target != nullptr) target->Post(msg, 0, lParam);
}

// Measured from the start of the current transaction, so time spent writing also counts against
// the handshake burst and the reply wait.
bool CFirmwareTransfer::Elapsed(std::chrono::milliseconds limit) const {
    return Clock::now() - m_transactionStart > limit;
}

// Building only when the queue is empty keeps one batch ahead of the next. The attempt count is
// raised before the check. With kMaxWrites at 2, a packet is taken twice and its third take
// reports the link lost. Over USB the erase request gets four takes.
CSendData* CFirmwareTransfer::TakeHead(bool usb) {
    if (m_parser.GetQueueCount() == 0) m_update.BuildNextFirmwarePackets();
    CSendData* head = m_parser.GetQueueHead();
    if (head == nullptr) {
        m_link.Pause(m_link.Timings().noLinkPause);
        return nullptr;
    }
    m_nCode = head->GetCmdCode();
    g_nLastHexCode = m_nCode;
    head->SetSendCount(head->GetSendCount() + 1);
    const int limit = usb && m_nCode == kIapDspRequestInfo ? kMaxEraseWritesUsb : kMaxWrites;
    if (head->GetSendCount() > limit) {
        m_link.ReportLinkLost(0);
        return nullptr;
    }
    return head;
}

// --- USB ------------------------------------------------------------------------------------

int CFirmwareTransfer::UsbHexTransaction() {
    // A 0 from the write half skips the reply wait.
    m_transactionStart = Clock::now();
    return UsbHexWrite() ? UsbHexRead() : 0;
}

int CFirmwareTransfer::UsbHexWrite() {
    if (!m_link.Hid().IsOpen() || !g_bLinkOpen) return 0;
    CSendData* head = TakeHead(true);
    if (head == nullptr) return 0;
    // The handshake item's own frame is never written. Instead the handshake report is written in
    // a loop until kUsbHandshakeMs have passed, and then the item is popped and 0 returned, so no
    // reply is awaited. A cancelled write, a stop during the gap or a closed link also end the
    // loop with 0.
    if (m_nCode == kHexHandshake) {
        const HidReport handshake = HandshakeReport();
        for (;;) {
            if (!UsbWrite(handshake)) return 0;
            if (!m_link.Pause(m_timings.Scaled(kUsbHandshakeGapMs))) return 0;
            m_progress.ShowTip(TextUpdateConnectUsb);
            if (Elapsed(m_timings.Scaled(kUsbHandshakeMs))) {
                m_parser.PopHead();
                return 0;
            }
            if (!g_bLinkOpen) return 0;
        }
    }
    // When the message has no further report, nothing is written, but 1 is returned, so the read
    // half still waits.
    if (!head->NextReport(g_byUsbOut)) return 1;
    if (!UsbWrite(g_byUsbOut)) return 0;
    return g_bLinkOpen ? 1 : 0;
}

bool CFirmwareTransfer::UsbWrite(const HidReport& report) {
    // A report the device did not take shows in the reply wait; only a stop ends the step here.
    return m_link.Hid().Write(report, m_link.Timings().usbWriteWait, m_link.QuitEvent()) !=
           HidPort::WriteStatus::Cancelled;
}

// Suspends the link and reports it lost; it returns 0 so callers can return its result directly.
int CFirmwareTransfer::FailUsbRead() {
    m_link.SetCommEvent(CCommLink::kEventSuspend);
    m_link.ReportLinkLost(0);
    return 0;
}

int CFirmwareTransfer::UsbHexRead() {
    // Example: kHexData waits up to 2 slices of 1000 ms (scaled). The inner loop stops at the
    // first slice that does not time out.
    const int slices = UsbReplySlices(m_nCode);
    const auto slice = m_timings.Scaled(kUsbSliceMs);
    HidPort& hid = m_link.Hid();
    for (;;) {
        if (!g_bLinkOpen) return 0;
        if (m_nCode == kIapDspRequestInfo && !g_bUpdateAbort) m_progress.ShowTip(TextUpdateErasing);
        auto status = HidPort::ReadStatus::TimedOut;
        for (int i = 0; i < slices && status == HidPort::ReadStatus::TimedOut; ++i) {
            if (i > 0 && !g_bLinkOpen) return 1;
            status = hid.Read(g_byUsbIn, slice, m_link.QuitEvent());
        }
        switch (status) {
        case HidPort::ReadStatus::Cancelled:
            return 0;
        case HidPort::ReadStatus::TimedOut:
            // A time-out on every slice marks the link closed before reporting it lost. If the
            // link was already closed, nothing is reported.
            if (!g_bLinkOpen) return 0;
            g_bLinkOpen = 0;
            return FailUsbRead();
        case HidPort::ReadStatus::Error:
            return FailUsbRead();
        case HidPort::ReadStatus::Ok:
            break;
        }
        // After an abort, the answer is dropped and the transaction ends with 1.
        if (g_bUpdateAbort) return 1;
        // Byte 0 of an input report is the report id, so the frame's item byte sits one further
        // on. A report for another code gives 0, and the loop keeps reading unless the head is
        // marked for resending or the total wait is used up.
        const int result =
            g_byUsbIn[kReportItemByte] == m_nCode ? m_parser.OnHidReport(kHidReportSize) : 0;
        // An accepted HEXApply makes the device restart, so the USB device is reopened before this
        // transaction ends.
        if (result == 1) return m_nCode == kHexApply ? RestartUsbDevice() : 1;
        const CSendData* head = m_parser.GetQueueHead();
        if (head != nullptr && head->GetResend()) {
            // Only the erase request may be asked for again; the next transaction rewrites it.
            return m_nCode == kIapDspRequestInfo ? 0 : FailUsbRead();
        }
        // The total limit, slices times slice, applies across every pass of the outer loop,
        // because each pass restarts the slice count.
        if (Elapsed(slice * slices)) {
            m_link.Pause(m_timings.Scaled(kFailPauseMs));
            return FailUsbRead();
        }
    }
}

int CFirmwareTransfer::RestartUsbDevice() {
    // The device restarts into its boot loader and comes back as a new device.
    if (!m_link.Pause(m_timings.Scaled(kRestartPauseMs))) return 0;
    if (m_forgetUsb) m_forgetUsb();
    // With no reopen function, or when no device opens, the link is failed.
    if (!m_reopenUsb || !m_reopenUsb()) return FailUsbRead();
    return 1;
}

// --- TCP ------------------------------------------------------------------------------------

bool CFirmwareTransfer::NetSend(const uint8_t* data, int length) {
    // EnterNetIo and LeaveNetIo bracket each socket call; when entry is refused, nothing is sent
    // and false is returned.
    if (!m_link.EnterNetIo()) return false;
    const bool sent = m_link.Socket().Send(data, length);
    m_link.LeaveNetIo();
    return sent;
}

TcpSocket::Transfer CFirmwareTransfer::NetReceive() {
    // A refused entry reads as an Error status with no bytes.
    if (!m_link.EnterNetIo()) return {TcpSocket::Status::Error, 0};
    const auto received = m_link.Socket().ReceiveSmall();
    m_link.LeaveNetIo();
    return received;
}

int CFirmwareTransfer::NetHexTransaction() {
    if (!Reachable()) {
        // While the device is unreachable, no head is taken and the wait is twice the link's
        // no-link pause.
        m_link.Pause(m_link.Timings().noLinkPause * 2);
        return 0;
    }
    m_transactionStart = Clock::now();
    return NetHexWrite() ? NetHexRead() : 0;
}

int CFirmwareTransfer::NetHexWrite() {
    if (!Reachable()) return 0;
    CSendData* head = TakeHead(false);
    if (head == nullptr) return 0;
    // Rewind starts the head from its first report, because an earlier attempt may have sent part
    // of it.
    head->Rewind();
    // As over USB, the handshake report replaces the item's frame. It is sent again and again
    // until kNetHandshakeMs have passed, then the item is popped and 0 returned. A failed send
    // closes the socket and reconnects after a pause; successful sends follow one another without
    // a gap.
    if (m_nCode == kHexHandshake) {
        const HidReport handshake = HandshakeReport();
        for (;;) {
            if (!NetSend(handshake.data(), static_cast<int>(handshake.size()))) {
                m_link.Socket().Close();
                if (!m_link.Pause(m_timings.Scaled(kNetHandshakeReconnectMs))) return 0;
                m_link.Reconnect(false);
            }
            if (m_link.IsStopping()) return 0;
            m_progress.ShowTip(TextUpdateConnectNet);
            if (Elapsed(m_timings.Scaled(kNetHandshakeMs))) {
                m_parser.PopHead();
                return 0;
            }
            if (!Reachable()) return 0;
        }
    }
    HidReport block{};
    // Each report-sized block is sent in turn. A failed send closes the socket and waits. Then the
    // link is reported lost if the device is unreachable; otherwise the socket reconnects and the
    // message starts again from its first block.
    while (head->NextReport(block)) {
        if (!NetSend(block.data(), static_cast<int>(block.size()))) {
            m_link.Socket().Close();
            if (!m_link.Pause(m_timings.Scaled(kNetSendRetryMs))) return 0;
            if (!Reachable()) {
                m_link.ReportLinkLost(0);
                return 0;
            }
            m_link.Reconnect(false);
            head->Rewind(); // the whole message again over the new connection
            continue;
        }
        if (!Reachable()) return 0;
    }
    return 1;
}

int CFirmwareTransfer::NetHexRead() {
    if (m_nCode == kHexEnd) {
        // The device restarts at once; its answer is not awaited.
        m_parser.OnUpgradeDone();
        return 1;
    }
    // Set after a receive time-out led to a new connection; the transaction then ends with 1, and
    // the next transaction writes the head again.
    bool renewed = false;
    for (;;) {
        // The time-out is set for the current code on every pass. Example: a kIapDspData answer
        // may take 10000 ms (scaled).
        m_link.Socket().SetReceiveTimeout(NetReplyTimeout(m_nCode));
        if (m_nCode == kIapDspRequestInfo && !g_bUpdateAbort) m_progress.ShowTip(TextUpdateErasing);
        if (!Reachable()) return 0;
        const auto received = NetReceive();
        if (m_link.IsStopping()) return 0;
        switch (received.status) {
        case TcpSocket::Status::Ok:
            // When the parser does not return 1, the loop receives again with the same time-out.
            if (m_parser.OnNetworkData(static_cast<int>(received.bytes)) == 1) return 1;
            break;
        case TcpSocket::Status::Closed:
            return 0;
        case TcpSocket::Status::TimedOut:
            // When the device is unreachable after a time-out, the link is reported lost and 1 is
            // returned.
            if (!Reachable()) {
                m_link.ReportLinkLost(0);
                return 1;
            }
            m_link.Reconnect(false);
            renewed = true;
            break;
        case TcpSocket::Status::Reset:
        case TcpSocket::Status::Error:
            // A reset or broken connection: give the device time, then a new connection.
            if (!m_link.Pause(m_timings.Scaled(kNetResetPauseMs))) return 0;
            if (Reachable())
                m_link.Reconnect(false);
            else
                m_link.ReportLinkLost(0);
            return 1;
        }
        if (renewed) return 1; // the next transaction writes the head again
    }
}

// --- Reply step -----------------------------------------------------------------------------

void CFirmwareTransfer::SetTransferPos(int pos) {
    // Dropped when no transfer target is set.
    if (CProgressTarget* target = m_pTransferTarget.load()) target->SetTransferPos(pos);
}

void CFirmwareTransfer::FirmwareReply(const CSendData& head, int kind) {
    // The handshake item moves neither the tip nor the bar.
    if (head.GetCmdCode() == kHexHandshake) return;
    // The abort flag is read once, so every tip and the final bar move in this reply agree.
    const bool abort = g_bUpdateAbort != 0;
    const auto tip = [&](const TextPair& text) {
        if (!abort) m_progress.ShowTip(text);
    };
    const int upper = m_progress.Upper();
    // Each answer advances the bar by one. Example: with an upper bound of 100 and position 99, a
    // data answer gives 100. That value is held at 99, so only a finish reaches the end.
    int bar = m_progress.Pos() + 1;
    const auto finish = [&] {
        tip(TextUpdateDone);
        bar = upper;
        g_bUpdateDone = 1;
        Notify(kMsgUpdateDone, kHexEnd);
    };
    switch (head.GetCmdCode()) {
    case kHexApply:
        m_parser.SetHexData(0);
        tip(TextUpdateBegins);
        break;
    case kHexStart:
        m_parser.SetHexData(0);
        break;
    case kHexData:
        // The hex-data flag shows the Programming tip only on the first MCU data answer after
        // HEXApply, HEXStart or HEXEnd cleared it.
        if (m_parser.GetHexData() == 0) {
            tip(TextUpdateProgramming);
            if (bar == upper) bar = upper - 1;
            m_parser.SetHexData(1);
        }
        break;
    case kHexEnd:
        m_parser.SetHexData(0);
        finish();
        break;
    case kIapDspRequestInfo:
        tip(TextUpdateProgramming);
        m_parser.SetHexData(1);
        break;
    case kIapDspData:
        tip(TextUpdateProgramming);
        if (bar == upper) bar = upper - 1;
        m_parser.SetHexData(1);
        break;
    case kIapDspEndInf:
        // The finish happens here only when the file carried no MCU image.
        if (!m_update.IsMcuPresent()) finish();
        m_parser.SetHexData(0);
        break;
    default:
        break;
    }
    (void)kind; // 'Q' and 'R' both move the bar
    if (!abort) m_progress.SetPos(bar);
}

// Shows the done tip and fills the bar. Unlike the finish in FirmwareReply, it neither sets
// g_bUpdateDone nor notifies.
void CFirmwareTransfer::UpdateFinished() {
    m_progress.ShowTip(TextUpdateDone);
    m_progress.SetPos(m_progress.Upper());
}
