#pragma once

#include "Event.h"
#include "KTVCommand.h"
#include "LinkTimings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CKTV_Data;
class QSerialPort;
class QThread;

// One serial port of the PC.
struct SerialPortInfo {
    QString strDevPath;      // the path that opens the port
    QString strPortName;     // the port's own name ("ttyUSB0")
    QString strFriendlyName; // the name shown in port lists
    int bUsbDevice = 0;      // 1 when the port belongs to a USB device
    QString strPortDesc;     // a description of the port
};

// Where the enumeration takes the PC's ports from, before it finishes the records; the default
// (an empty scanner) asks the system. Tests install a scanner of their own.
using SerialPortScanner = std::function<QList<SerialPortInfo>()>;
void SetSerialPortScanner(SerialPortScanner scanner);

// Fills the list with the PC's serial ports. With dropBusy, a port that cannot be opened for
// reading and writing is left out. An empty friendly name becomes the port name; an empty
// description becomes the friendly name without a trailing " (...)".
void EnumSerialPorts(QList<SerialPortInfo>& ports, bool dropBusy);

// The entries of a port list box: the non-empty friendly names, or the single entry "NULL" when
// there is none.
QStringList SerialPortListEntries(const QList<SerialPortInfo>& ports);
inline const QString kNoSerialPort = QStringLiteral("NULL");

// The serial link's settings: 57600 baud, no parity, 8 data bits, 1 stop bit, the receive and
// clear-to-send events, a 512-byte write buffer.
inline constexpr int kSerialBaud = 57600;
inline constexpr char kSerialParity = 'N';
inline constexpr int kSerialDataBits = 8;
inline constexpr int kSerialStopBits = 1;
inline constexpr unsigned kEvRxChar = 0x1;
inline constexpr unsigned kEvCts = 0x8;
inline constexpr unsigned kEvDsr = 0x10;
inline constexpr unsigned kSerialEventMask = kEvRxChar | kEvCts;
inline constexpr int kSerialWriteBufferSize = 512;

// lParam of the link-lost message (1178, wParam 0) the port posts to its owner.
inline constexpr LPARAM kSerialLinkLostParam = 3;

// A serial port carrying the device protocol. InitPort opens and configures it; StartMonitoring
// starts the worker thread, which exchanges the parser's current serial item with the device: it
// writes the item, feeds the reply to the parser byte by byte and writes the item again when no
// reply comes (at most four sends; then the link is lost). After each pass the worker waits at its
// pass gate (event 3), which the close sets and SetEventByIndex(3) opens.
//
// The worker and the caller share the port under the port's lock; the port object belongs to the
// worker while it runs and returns to the caller's thread when it ends.
class CSerialPort {
public:
    // The port's four events, in this order.
    enum PortEvent : int { kEventShutdown = 0, kEventWrite, kEventReceive, kEventPassGate };

    explicit CSerialPort(CKTVCommand& parser, const LinkTimings& timings = {});
    virtual ~CSerialPort(); // closes the port
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Stops a running worker, opens the named port (a name without a folder is looked up under
    // /dev) and configures it; 0 when the port cannot be opened. Invalid settings, or settings the
    // port refuses, are reported in the error box and the port stays open. The owner receives the
    // link-lost message; none means the registered view target.
    int InitPort(CMessageTarget* owner, const QString& portName, int baud, char parity,
                 int dataBits, int stopBits, unsigned eventMask, int writeBufferSize);
    // Starts the worker thread; 0 when the port is not open or a worker runs already.
    int StartMonitoring();
    // Ends the worker (shutdown and pass gate, every close-poll period until it has ended) and
    // closes the port. Returns 1.
    int ClosePort();

    void SetEventByIndex(PortEvent event);
    bool IsOpen() const;
    int IsThreadAlive() const { return m_bThreadAlive; }
    int IsStopped() const { return m_bStop; }
    QString GetPortName() const { return m_strPortName; }
    unsigned GetCommEvents() const { return m_dwCommEvents; }
    int GetWriteBufferSize() const { return static_cast<int>(m_writeBuffer.size()); }

private:
    enum class Wake { Shutdown, Write, Receive, TimedOut, Failed };

    void CommThread();
    // One pass over the current serial item; false when the shutdown event ends the worker.
    bool ServeItem(CSendData& item);
    void OnTimedOut(CSendData& item);
    Wake WaitForWake(std::chrono::milliseconds timeout);
    void WriteItem(const CSendData& item);
    void ReadReply(CSendData& item);
    // The parser wants the item again: the frame is reset and the item goes out once more, until
    // it has been sent four times.
    void SendAgainOrFail(CSendData& item);
    void Fail();
    void StopWorker();
    bool PortFailed() const; // an error on the port other than a time-out
    std::chrono::milliseconds ItemWait(const CSendData& item) const;
    // Sleeps unless the shutdown event is set; false when it is.
    bool Pause(std::chrono::milliseconds duration) const;

    CKTVCommand& m_parser;
    const LinkTimings m_timings;

    mutable std::recursive_mutex m_csCommSync; // guards the port
    std::unique_ptr<QSerialPort> m_hComm;
    QThread* m_pThread = nullptr; // the worker; owned
    QThread* m_pHomeThread = nullptr;
    std::array<CEvent, 4> m_hEventArray;
    std::atomic<int> m_bThreadAlive{0};
    std::atomic<int> m_bStop{0};
    std::atomic<CMessageTarget*> m_pOwner{nullptr};
    QString m_strPortName;
    std::atomic<unsigned> m_dwCommEvents{0};
    std::vector<char> m_writeBuffer;
};

// The view's serial link. Opening uses the program-wide port name and the settings above and
// starts the worker; 1 on success. Closing ends the worker, closes the port and resets the model's
// pending changes, the auto-send and transfer flags and the link type (so that the other links
// can be connected again); it returns 1.
int OpenSerialLink(CSerialPort& port, CMessageTarget* owner);
int CloseSerialLink(CSerialPort& port, CKTV_Data& data);
