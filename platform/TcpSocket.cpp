/*
 * Wraps a POSIX socket descriptor for a TCP client. Connect opens it non-blocking so that the
 * connection wait can be bounded by poll and a cancel event. It then makes the socket blocking and
 * applies the stored time-outs, which the kernel enforces on each Send and Receive. Errno values
 * go through Fail, which keeps them for LastError and maps them to a Status.
 */
#include "TcpSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Longest single poll while a cancel event is given, so a set event is noticed within about this
// time.
constexpr std::chrono::milliseconds kCancelSlice{20};

// With SO_SNDTIMEO or SO_RCVTIMEO set, a blocking call that runs out of time fails with EAGAIN or
// EWOULDBLOCK, hence TimedOut.
TcpSocket::Status StatusOf(int error) {
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return TcpSocket::Status::TimedOut;
    case EPIPE:
        return TcpSocket::Status::Closed;
    case ECONNRESET:
    case ECONNABORTED:
        return TcpSocket::Status::Reset;
    default:
        return TcpSocket::Status::Error;
    }
}

// Negative time-outs become zero, which the socket options take as no limit; 1500 ms gives 1 s and
// 500000 µs.
timeval ToTimeval(std::chrono::milliseconds timeout) {
    const auto ms = std::max<std::chrono::milliseconds::rep>(timeout.count(), 0);
    return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
}

// inet_pton returns 1 only for a well-formed dotted address, so host names and IPv6 text fail.
bool ParseIpv4(const QString& address, sockaddr_in& out) {
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    return inet_pton(AF_INET, address.toLatin1().constData(), &out.sin_addr) == 1;
}
} // namespace

TcpSocket::~TcpSocket() {
    Close();
}

TcpSocket::Status TcpSocket::Fail(int error) {
    m_lastError = error;
    return StatusOf(error);
}

TcpSocket::Status TcpSocket::Connect(const QString& address, std::uint16_t port,
                                     std::chrono::milliseconds timeout, const CEvent* cancel) {
    Close();
    sockaddr_in peer;
    if (!ParseIpv4(address, peer)) return Fail(EINVAL);
    peer.sin_port = htons(port);

    // Non-blocking so that connect returns EINPROGRESS and WaitForConnect can bound the wait.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Fail(errno);
    m_fd = fd;
    // Before connecting, so that the window offered to the peer follows the receive buffer.
    const std::pair<int, int> buffers[] = {{SO_SNDBUF, m_sendBufferSize},
                                           {SO_RCVBUF, m_receiveBufferSize}};
    for (const auto& [option, size] : buffers)
        if (size >= 0) ::setsockopt(fd, SOL_SOCKET, option, &size, sizeof size);
    Status status = Status::Ok;
    // An immediate success skips the wait; any error other than EINPROGRESS fails at once.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
        status = errno == EINPROGRESS ? WaitForConnect(timeout, cancel) : Fail(errno);
    // Connected: back to blocking calls bounded by the socket's own time-outs.
    if (status == Status::Ok && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        status = Fail(errno);
    // The time-outs stored by SetSendTimeout and SetReceiveTimeout are applied again to each new
    // socket.
    if (status == Status::Ok &&
        !(ApplyTimeout(SO_SNDTIMEO, m_sendTimeout) && ApplyTimeout(SO_RCVTIMEO, m_receiveTimeout)))
        status = Status::Error;
    // Every failure closes the new socket but keeps the error for LastError.
    if (status != Status::Ok) {
        const int error = m_lastError;
        Close();
        m_lastError = error;
    }
    return status;
}

void TcpSocket::SetBufferSizes(int sendBytes, int receiveBytes) {
    m_sendBufferSize = sendBytes;
    m_receiveBufferSize = receiveBytes;
}

std::pair<int, int> TcpSocket::GetBufferSizes() const {
    std::pair<int, int> sizes{0, 0};
    const int fd = m_fd.load();
    if (fd < 0) return sizes;
    socklen_t n = sizeof(int);
    ::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sizes.first, &n);
    n = sizeof(int);
    ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &sizes.second, &n);
    return sizes;
}

TcpSocket::Status TcpSocket::WaitForConnect(std::chrono::milliseconds timeout,
                                            const CEvent* cancel) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd p{m_fd.load(), POLLOUT, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // With a cancel event the wait goes in short slices that look at it in between.
        const auto wait = cancel ? std::min(left, kCancelSlice) : left;
        // A deadline already passed gives a zero wait, which polls once without blocking.
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(wait.count(), 0)));
        if (ready > 0) break;
        if (ready < 0 && errno != EINTR) return Fail(errno);
        // Checked after every slice, also after an interrupted poll.
        if (cancel != nullptr && cancel->IsSet()) {
            m_lastError = ECANCELED;
            return Status::Error;
        }
        // Times out only when this poll covered all the time left. A 50 ms time-out with a cancel
        // event polls 20, 20, then about 10 ms.
        if (ready == 0 && wait >= left) {
            m_lastError = ETIMEDOUT;
            return Status::TimedOut;
        }
    }
    int error = 0;
    socklen_t size = sizeof error;
    // Writability only says that the attempt ended; SO_ERROR holds its result.
    if (::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return Fail(errno);
    // A connection that failed is an error whatever its reason (refused, unreachable, reset).
    if (error != 0) {
        m_lastError = error;
        return Status::Error;
    }
    return Status::Ok;
}

bool TcpSocket::ApplyTimeout(int option, std::chrono::milliseconds timeout) {
    const int fd = m_fd.load();
    // On a closed socket the value is only kept, for Connect to apply later.
    if (fd < 0) return true;
    const timeval tv = ToTimeval(timeout);
    if (::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) == 0) return true;
    m_lastError = errno;
    return false;
}

bool TcpSocket::SetSendTimeout(std::chrono::milliseconds timeout) {
    m_sendTimeout = timeout;
    return ApplyTimeout(SO_SNDTIMEO, timeout);
}

bool TcpSocket::SetReceiveTimeout(std::chrono::milliseconds timeout) {
    m_receiveTimeout = timeout;
    return ApplyTimeout(SO_RCVTIMEO, timeout);
}

TcpSocket::Transfer TcpSocket::Send(std::span<const std::uint8_t> data) {
    const int fd = m_fd.load();
    if (fd < 0) return FailTransfer(EBADF, 0);
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns the SIGPIPE of a closed peer into EPIPE. A time-out partway returns
        // TimedOut with the bytes already sent.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n == 0)
            return {Status::Closed, sent};
        else if (errno != EINTR)
            return FailTransfer(errno, sent);
    }
    return {Status::Ok, sent};
}

TcpSocket::Transfer TcpSocket::Receive(std::span<std::uint8_t> buffer) {
    const int fd = m_fd.load();
    if (fd < 0) return FailTransfer(EBADF, 0);
    // Without this check, recv of zero bytes returns 0 and would read as Closed.
    if (buffer.empty()) return {Status::Ok, 0};
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n > 0) return {Status::Ok, static_cast<std::size_t>(n)};
        if (n == 0) return {Status::Closed, 0};
        if (errno != EINTR) return FailTransfer(errno, 0);
    }
}

void TcpSocket::Shutdown() {
    const int fd = m_fd.load();
    // Only reads the descriptor, so it stays valid for the blocked call it wakes.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void TcpSocket::Close() {
    // The exchange lets only one caller close the descriptor, so a destructor after an earlier
    // Close does nothing.
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
}
