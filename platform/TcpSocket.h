#pragma once

#include "Event.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

// A blocking TCP client socket with time-outs on connect, send and receive: the operating-system
// socket under the device's network link. Used by one thread at a time, except Shutdown, which
// any thread may call to wake a blocked Send or Receive.
class TcpSocket {
public:
    enum class Status {
        Ok,
        TimedOut, // the time-out passed with nothing done
        Closed,   // the peer closed the connection
        Reset,    // the connection was reset or aborted
        Error,    // anything else; LastError() holds the errno value
    };
    struct Transfer {
        Status status;
        std::size_t bytes; // bytes sent or received (also those sent before a failure)
    };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to a dotted IPv4 address. An open socket is closed first. Anything but Ok leaves
    // the socket closed. Text that is not a dotted IPv4 address fails with EINVAL, sending
    // nothing. A set `cancel` event (may be null) ends the wait for the connection early as an
    // Error with ECANCELED, so that a stopping thread is not held up.
    Status Connect(const QString& address, std::uint16_t port, std::chrono::milliseconds timeout,
                   const CEvent* cancel = nullptr);
    // Time-outs of each later send or receive system call (1000 ms until set); zero waits
    // without limit.
    // False only when an open socket refused the value.
    bool SetSendTimeout(std::chrono::milliseconds timeout);
    bool SetReceiveTimeout(std::chrono::milliseconds timeout);
    // Sizes of the send and receive buffers asked of the system for later connections; negative
    // keeps the system's own. The system may grant other sizes (Linux grants its smallest for 0).
    // A size the system refuses leaves its own.
    void SetBufferSizes(int sendBytes, int receiveBytes);
    // The open socket's send and receive buffer sizes as the system reports them; {0, 0} while
    // closed.
    std::pair<int, int> GetBufferSizes() const;

    // Sends the whole buffer (several system calls when the kernel takes it in parts). A closed
    // peer never raises SIGPIPE: it is reported as Closed or Reset.
    Transfer Send(std::span<const std::uint8_t> data);
    // One receive of at most buffer.size() bytes. Ok with bytes > 0, or a failure status.
    Transfer Receive(std::span<std::uint8_t> buffer);

    // Ends the connection in both directions without releasing the socket; a Send or Receive
    // blocked in another thread returns at once.
    void Shutdown();
    // Releases the socket; no other thread may be using it.
    void Close();
    bool IsOpen() const { return m_fd.load() >= 0; }
    int LastError() const { return m_lastError; }

private:
    Status Fail(int error);
    Transfer FailTransfer(int error, std::size_t bytes) { return {Fail(error), bytes}; }
    bool ApplyTimeout(int option, std::chrono::milliseconds timeout);
    Status WaitForConnect(std::chrono::milliseconds timeout, const CEvent* cancel);

    std::atomic<int> m_fd{-1};
    std::chrono::milliseconds m_sendTimeout{1000};
    std::chrono::milliseconds m_receiveTimeout{1000};
    int m_sendBufferSize = -1;
    int m_receiveBufferSize = -1;
    int m_lastError = 0;
};
