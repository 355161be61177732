/*
 * Enumerates the PC's serial ports and runs a serial link to the device on a worker thread.
 * EnumSerialPorts takes records from an installed scanner or from the system, then fills in
 * missing names. InitPort opens and configures a QSerialPort on the calling thread;
 * StartMonitoring moves it to a new QThread running CommThread; StopWorker keeps setting the
 * shutdown and pass-gate events until that thread has ended. Each worker pass takes the parser's
 * current item, waits for a write request, input, a time-out or a port error, and then writes,
 * reads or sends again. Once the send limit is reached, a write fails or the port reports an
 * error, Fail stops serving items and posts the link-lost message. Both threads reach the port
 * only under the recursive port lock, and exchange progress through the global link flags.
 */
#include "SerialPort.h"

#include "AfxMessageBox.h"
#include "CommThread.h"
#include "DataDefine.h"
#include "KTV_Data.h"
#include "LinkState.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <pthread.h>

namespace {

using std::chrono::milliseconds;

// Link-state flag bytes the serial worker uses.
constexpr int kFlagWritten = 0;
constexpr int kFlagReplyComplete = 1;
constexpr int kFlagBadFrame = 5;
constexpr int kFlagEmptyPolls = 12;

// An item is sent at most this often before the link counts as lost.
constexpr int kMaxSends = 4;
// Empty looks into the input queue in a row after which the item goes out again.
constexpr int kMaxEmptyPolls = 50;
// Firmware packet code of the packet that applies the firmware; the device restarts after it.
constexpr int kApplyFirmwareCode = 54;
// The port's input buffer and the longest wait for a write to complete.
constexpr qint64 kQueueSize = 10000;
constexpr int kWriteTimeoutMs = 1000;
// The worker looks at its events at least this often while it waits for the device.
constexpr milliseconds kWakeSlice{10};

std::mutex g_scannerLock;
SerialPortScanner g_scanner; // guarded by g_scannerLock

// Builds one record per port Qt reports. A port counts as USB when it has a vendor id, or when
// "USB" appears in its path or its description. The friendly name stays empty here; FinishRecords
// fills it in.
QList<SerialPortInfo> ScanSystemPorts() {
    QList<SerialPortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortInfo port;
        port.strDevPath = info.systemLocation();
        port.strPortName = info.portName();
        port.bUsbDevice = info.hasVendorIdentifier() ||
                          info.systemLocation().contains(QLatin1String("USB")) ||
                          info.description().contains(QLatin1String("USB"));
        port.strPortDesc = info.description();
        ports.append(port);
    }
    return ports;
}

// Opens the port for reading and writing only to test it. The QSerialPort closes it again when it
// goes out of scope, so any port that cannot be opened at this moment yields false.
bool CanOpen(const QString& path) {
    QSerialPort port;
    port.setPortName(path);
    return port.open(QIODevice::ReadWrite);
}

// "Name (ttyS0)" -> "Name": cut before " (" when it comes after the first character and the name
// ends with its first ")".
QString WithoutTrailingParens(const QString& name) {
    const qsizetype open = name.indexOf(QLatin1String(" ("));
    const qsizetype close = name.indexOf(QLatin1Char(')'));
    // Example: in "Name (ttyS0)", open is 4 and close is 11, the last index of its 12 characters,
    // so "Name" is returned. In "A (x) (y)" the first ')' is not the last character, so the name
    // stays whole.
    if (open > 0 && close == name.size() - 1) return name.left(open);
    return name;
}

// Busy ports are dropped before any names are filled, so each scanned port is test-opened once.
// The description falls back to the friendly name, which is empty only when the port name is.
void FinishRecords(QList<SerialPortInfo>& ports, bool dropBusy) {
    if (dropBusy)
        ports.removeIf([](const SerialPortInfo& port) { return !CanOpen(port.strDevPath); });
    for (SerialPortInfo& port : ports) {
        if (port.strFriendlyName.isEmpty()) port.strFriendlyName = port.strPortName;
        if (port.strPortDesc.isEmpty())
            port.strPortDesc = WithoutTrailingParens(port.strFriendlyName);
    }
}

struct LineSettings {
    QSerialPort::Parity parity;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;
};

// The line settings of the arguments; none when one of them is not a valid setting.
std::optional<LineSettings> LineSettingsOf(int baud, char parity, int dataBits, int stopBits) {
    static constexpr std::pair<char, QSerialPort::Parity> kParities[] = {
        {'N', QSerialPort::NoParity},
        {'E', QSerialPort::EvenParity},
        {'O', QSerialPort::OddParity},
        {'M', QSerialPort::MarkParity},
        {'S', QSerialPort::SpaceParity}};
    // The character goes through unsigned char so that std::toupper gets a valid argument for any
    // byte; lower-case letters such as 'n' are accepted.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(parity)));
    const auto found =
        std::ranges::find(kParities, upper, &std::pair<char, QSerialPort::Parity>::first);
    // A single invalid argument invalidates the whole set: a baud of zero or below, a parity
    // letter missing from the table, data bits outside 5 to 8, or stop bits other than 1 or 2.
    // Example: (9600, 'e', 7, 2) gives even parity, Data7 and TwoStop.
    if (baud <= 0 || found == std::end(kParities) || dataBits < 5 || dataBits > 8 ||
        (stopBits != 1 && stopBits != 2))
        return std::nullopt;
    // The cast works because Qt's Data5 to Data8 enumerators equal their bit counts.
    return LineSettings{found->second, static_cast<QSerialPort::DataBits>(dataBits),
                        stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop};
}

bool ApplyLineSettings(QSerialPort& port, int baud, const LineSettings& line) {
    // Stops at the first setting the port refuses and returns false; the settings after it are
    // then not applied.
    if (!port.setBaudRate(baud) || !port.setParity(line.parity) ||
        !port.setDataBits(line.dataBits) || !port.setStopBits(line.stopBits) ||
        !port.setFlowControl(QSerialPort::NoFlowControl))
        return false;
    // Request-to-send on; a line without modem control lines (a pseudo-terminal) has none to set.
    if (!port.setRequestToSend(true) && port.error() != QSerialPort::UnsupportedOperationError)
        return false;
    // Clears the unsupported-operation error that a line without modem control lines leaves
    // behind, so the worker's PortFailed does not later read it as a port failure.
    port.clearError();
    return true;
}

void ShowPortError(const char* call, const QString& reason) {
    AfxMessageBox(QStringLiteral("%1 failed: %2").arg(QLatin1String(call), reason), MB_OK);
}

// Queues the whole buffer, then waits up to kWriteTimeoutMs at a time until Qt has no bytes left
// to write. A short write or a timed-out wait returns false. It runs on the worker, which owns the
// port while it runs.
bool WriteAll(QSerialPort& port, const uint8_t* data, int length) {
    if (port.write(reinterpret_cast<const char*>(data), length) != length) return false;
    while (port.bytesToWrite() > 0)
        if (!port.waitForBytesWritten(kWriteTimeoutMs)) return false;
    return true;
}

} // namespace

// --- Enumeration ------------------------------------------------------------------------------

void SetSerialPortScanner(SerialPortScanner scanner) {
    std::lock_guard lock(g_scannerLock);
    g_scanner = std::move(scanner);
}

void EnumSerialPorts(QList<SerialPortInfo>& ports, bool dropBusy) {
    // The scanner is copied under the lock and then called outside it. A slow scanner therefore
    // does not hold up SetSerialPortScanner, and a scanner that installs another one does not
    // deadlock.
    SerialPortScanner scanner;
    {
        std::lock_guard lock(g_scannerLock);
        scanner = g_scanner;
    }
    ports = scanner ? scanner() : ScanSystemPorts();
    FinishRecords(ports, dropBusy);
}

QStringList SerialPortListEntries(const QList<SerialPortInfo>& ports) {
    QStringList entries;
    for (const SerialPortInfo& port : ports)
        if (!port.strFriendlyName.isEmpty()) entries.append(port.strFriendlyName);
    if (entries.isEmpty()) entries.append(kNoSerialPort);
    return entries;
}

// --- The port ----------------------------------------------------------------------------------

CSerialPort::CSerialPort(CKTVCommand& parser, const LinkTimings& timings)
    : m_parser(parser), m_timings(timings) {}

CSerialPort::~CSerialPort() {
    ClosePort();
}

int CSerialPort::InitPort(CMessageTarget* owner, const QString& portName, int baud, char parity,
                          int dataBits, int stopBits, unsigned eventMask, int writeBufferSize) {
    // A running worker is ended first, because it uses the port object that is replaced below.
    StopWorker();
    // Clears the shutdown and pass-gate events left set by the last close. If they stayed set, a
    // new worker would end at its first wait.
    for (CEvent& event : m_hEventArray)
        event.Reset();
    m_pOwner = owner;
    m_strPortName = portName;
    m_dwCommEvents = eventMask;
    // A negative size gives an empty buffer.
    m_writeBuffer.assign(static_cast<size_t>(std::max(writeBufferSize, 0)), 0);

    std::lock_guard lock(m_csCommSync);
    m_hComm.reset();
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(portName);
    // m_hComm has already been reset at this point. After a failed open, no port is kept and
    // IsOpen returns false.
    if (!port->open(QIODevice::ReadWrite)) return 0;
    // The thread that opened the port; the worker hands the port back to it when it ends.
    m_pHomeThread = QThread::currentThread();
    // Bad settings are only reported. The port is kept anyway, and InitPort still returns 1.
    if (const auto line = LineSettingsOf(baud, parity, dataBits, stopBits); !line)
        ShowPortError("BuildCommDCB()", QStringLiteral("invalid line settings"));
    else if (!ApplyLineSettings(*port, baud, *line))
        ShowPortError("SetCommState()", port->errorString());
    port->clearError();
    port->setReadBufferSize(kQueueSize);
    // Discards anything buffered in either direction before a worker starts.
    port->clear();
    m_hComm = std::move(port);
    return 1;
}

int CSerialPort::StartMonitoring() {
    std::lock_guard lock(m_csCommSync);
    if (!m_hComm || m_pThread != nullptr) return 0;
    m_pThread = QThread::create([this] { CommThread(); });
    // The worker uses the port from now on; it hands the port back when it ends.
    m_hComm->moveToThread(m_pThread);
    // Set before start, so IsThreadAlive is already 1 when StartMonitoring returns.
    m_bThreadAlive = 1;
    m_pThread->start();
    return 1;
}

int CSerialPort::ClosePort() {
    StopWorker();
    for (CEvent& event : m_hEventArray)
        event.Reset();
    std::lock_guard lock(m_csCommSync);
    m_hComm.reset();
    return 1;
}

// Before each wait of one close-poll period, both events are set again. A worker held at the pass
// gate moves on and meets the shutdown event at its next wait. The QThread is deleted only after
// wait has returned true, never while it runs.
void CSerialPort::StopWorker() {
    if (m_pThread == nullptr) return;
    const auto poll = static_cast<unsigned long>(m_timings.serialClosePoll.count());
    do {
        m_hEventArray[kEventShutdown].Set();
        m_hEventArray[kEventPassGate].Set();
    } while (!m_pThread->wait(poll));
    delete m_pThread;
    m_pThread = nullptr;
    m_bThreadAlive = 0;
}

void CSerialPort::SetEventByIndex(PortEvent event) {
    m_hEventArray[event].Set();
}

bool CSerialPort::IsOpen() const {
    std::lock_guard lock(m_csCommSync);
    return m_hComm && m_hComm->isOpen();
}

// --- The worker ---------------------------------------------------------------------------------

void CSerialPort::CommThread() {
    pthread_setname_np(pthread_self(), "dsp-serial"); // as profilers and top show it
    m_bThreadAlive = 1;
    // Cleared so that a worker started after an earlier Fail serves items again.
    m_bStop = 0;
    {
        std::lock_guard lock(m_csCommSync);
        // The lock orders this clear with callers such as IsOpen that read the port meanwhile.
        m_hComm->clear();
    }
    CEvent& shutdown = m_hEventArray[kEventShutdown];
    for (;;) {
        // After Fail, the worker serves nothing more. It only waits for shutdown and keeps the
        // port on this thread until the close.
        if (m_bStop) {
            shutdown.Wait(kWaitForever);
            break;
        }
        // Each pass serves the parser's current item once. With none queued it sleeps one poll
        // pause instead, and a shutdown that is set or arrives during that pause ends the loop.
        if (CSendData* item = m_parser.GetSerialItem()) {
            if (!ServeItem(*item)) break;
        } else if (shutdown.IsSet() || !Pause(m_timings.serialPollPause)) {
            break;
        }
        // The pause after every pass lasts until the pass gate is set, either by SetEventByIndex
        // or by the close.
        m_hEventArray[kEventPassGate].Wait(kWaitForever);
    }
    std::lock_guard lock(m_csCommSync);
    // Qt lets moveToThread push an object only from its current thread. The worker therefore hands
    // the port back itself, and ClosePort can then destroy it on the home thread.
    m_hComm->moveToThread(m_pHomeThread);
    m_bThreadAlive = 0;
}

bool CSerialPort::ServeItem(CSendData& item) {
    // The wait depends on the item: the firmware-mode wait, the bulk wait or the single-item wait.
    switch (WaitForWake(ItemWait(item))) {
    case Wake::Shutdown:
        return false;
    case Wake::Write:
        // Reset before writing, so that a SendAgainOrFail during the reply can request the next
        // write.
        m_hEventArray[kEventWrite].Reset();
        WriteItem(item);
        break;
    case Wake::Receive:
        m_dwCommEvents = kEvRxChar | kEvCts | kEvDsr;
        // Input is parsed only after this link has written a request.
        if (g_byLinkFlags[kFlagWritten]) {
            ReadReply(item);
        } else {
            // Nothing has been asked yet: whatever came is stale.
            std::lock_guard lock(m_csCommSync);
            m_hComm->clear(QSerialPort::Input);
        }
        break;
    case Wake::TimedOut:
        OnTimedOut(item);
        break;
    case Wake::Failed:
        Fail();
        break;
    }
    // Every case except shutdown keeps the loop running; a Fail takes effect through m_bStop on
    // the next pass.
    return true;
}

// Firmware mode takes precedence over the item's flags. An item with a nonzero GetLastRead or
// GetLastSend gets the bulk wait.
std::chrono::milliseconds CSerialPort::ItemWait(const CSendData& item) const {
    if (g_nStatus[kStatusFirmwareMode]) return m_timings.serialFirmwareWait;
    if (item.GetLastRead() || item.GetLastSend()) return m_timings.serialBulkWait;
    return m_timings.serialItemWait;
}

// Polls instead of blocking on one source. Each round checks shutdown, then write, without waiting
// (shutdown wins when both are set), then waits for input under the port lock for at most
// kWakeSlice or the time left. Example: a 35 ms time-out gives waits of 10, 10, 10 and about 5 ms
// before TimedOut, unless something arrives earlier.
CSerialPort::Wake CSerialPort::WaitForWake(milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        switch (WaitForAnyEvent({&m_hEventArray[kEventShutdown], &m_hEventArray[kEventWrite]},
                                milliseconds(0))) {
        case 0:
            return Wake::Shutdown;
        case 1:
            return Wake::Write;
        default:
            break;
        }
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= milliseconds(0)) return Wake::TimedOut;
        std::lock_guard lock(m_csCommSync);
        // Bytes already buffered wake the worker at once; waitForReadyRead runs only when none are
        // buffered.
        if (m_hComm->bytesAvailable() > 0 ||
            m_hComm->waitForReadyRead(static_cast<int>(std::min(left, kWakeSlice).count())))
            return Wake::Receive;
        if (PortFailed()) return Wake::Failed;
        m_hComm->clearError(); // the wait's time-out
    }
}

// When nothing has been written yet and the item has never been sent, the first time-out sends it
// with a count of 1, and this does not count as a retry. After that each time-out raises the
// count. At 2 the frame is reset and the item is written again. At 1 or 3 the worker pauses and
// then reads. Reaching 4 fails the link.
void CSerialPort::OnTimedOut(CSendData& item) {
    if (!g_byLinkFlags[kFlagWritten] && item.GetSendCount() == 0) {
        WriteItem(item);
        item.SetSendCount(1);
        return;
    }
    const int count = item.GetSendCount() + 1;
    if (count >= kMaxSends) {
        Fail();
        return;
    }
    item.SetSendCount(count);
    if (count == 2) {
        m_parser.ResetFrame();
        WriteItem(item);
    } else if (Pause(m_timings.serialPollPause)) {
        ReadReply(item);
    }
}

void CSerialPort::WriteItem(const CSendData& item) {
    bool written = false;
    {
        std::lock_guard lock(m_csCommSync);
        // Both directions are cleared before writing, so the input read next belongs to this item.
        m_hComm->clear();
        written = WriteAll(*m_hComm, item.GetData(), item.GetLength());
    }
    if (!written) {
        Fail();
        return;
    }
    g_byLinkFlags[kFlagWritten] = 1;
    // The pause gives the device time to answer, longer after the firmware-apply packet. Its
    // shutdown result is ignored here; the worker meets the shutdown event later in its loop.
    Pause(item.GetCmdCode() == kApplyFirmwareCode ? m_timings.serialApplyPause
                                                  : m_timings.serialWritePause);
}

// Holds the port lock for the whole read. With nothing buffered it counts one empty look; the 50th
// in a row sends the item again, or fails the link, and starts the count over. Otherwise it feeds
// bytes one at a time until the buffer runs out, the parser reports a finished reply, or a bad
// frame or a resend request sends the item again.
void CSerialPort::ReadReply(CSendData& item) {
    std::lock_guard lock(m_csCommSync);
    if (m_hComm->bytesAvailable() == 0) {
        if (++g_byLinkFlags[kFlagEmptyPolls] >= kMaxEmptyPolls) {
            g_byLinkFlags[kFlagEmptyPolls] = 0;
            SendAgainOrFail(item);
        }
        return;
    }
    g_byLinkFlags[kFlagEmptyPolls] = 0;
    char byte = 0;
    for (;;) {
        const qint64 got = m_hComm->read(&byte, 1);
        if (got < 0) {
            Fail();
            return;
        }
        if (got == 0) return;
        // A completed reply may have taken the item off the queue: it is not touched again.
        if (m_parser.OnByte(static_cast<uint8_t>(byte))) return;
        // A bad frame counts only once the parser has marked the reply complete.
        const bool badFrame = g_byLinkFlags[kFlagReplyComplete] && g_byLinkFlags[kFlagBadFrame];
        if (badFrame || item.GetResend()) {
            // The frame and both flags are cleared, so the item sent again is parsed from a fresh
            // start.
            m_parser.ResetFrame();
            g_byLinkFlags[kFlagReplyComplete] = 0;
            g_byLinkFlags[kFlagBadFrame] = 0;
            item.SetResend(0);
            SendAgainOrFail(item);
            return;
        }
    }
}

void CSerialPort::SendAgainOrFail(CSendData& item) {
    // Every send asked for counts, so that a device that keeps asking cannot hold the link.
    if (item.GetSendCount() >= kMaxSends) {
        Fail();
        return;
    }
    item.SetSendCount(item.GetSendCount() + 1);
    // Nothing is written here. Setting the write event makes the next WaitForWake return Write.
    m_hEventArray[kEventWrite].Set();
}

// m_bStop makes the worker stop serving items and wait for shutdown. The link-lost message goes to
// the owner, else to the view target; with neither, it is not posted.
void CSerialPort::Fail() {
    m_bStop = 1;
    CMessageTarget* target = m_pOwner.load();
    if (target == nullptr) target = ViewTarget();
    if (target != nullptr) target->Post(kMsgLinkLost, 0, kSerialLinkLostParam);
}

bool CSerialPort::PortFailed() const {
    const QSerialPort::SerialPortError error = m_hComm->error();
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

bool CSerialPort::Pause(milliseconds duration) const {
    return !m_hEventArray[kEventShutdown].Wait(duration);
}

// --- The view's serial link ---------------------------------------------------------------------

int OpenSerialLink(CSerialPort& port, CMessageTarget* owner) {
    // StartMonitoring runs only when the port opened; invalid settings still count as opened.
    if (!port.InitPort(owner, g_strSerialPort, kSerialBaud, kSerialParity, kSerialDataBits,
                       kSerialStopBits, kSerialEventMask, kSerialWriteBufferSize))
        return 0;
    return port.StartMonitoring();
}

int CloseSerialLink(CSerialPort& port, CKTV_Data& data) {
    port.ClosePort();
    g_bAutoSend = 0;
    data.Reset(0);
    g_bTransfer = 0;
    // No link is open any more; the connect paths open a link only from link type 0.
    g_nLinkType = kLinkNone;
    return 1;
}
