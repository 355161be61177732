#include "TcpServer.h"

#include "Framing.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace devsim {

namespace {
constexpr int kTurnMs = 20; // how often the server thread looks at its stop and fault requests

// The local port of a socket descriptor of this process; 0 for anything but an IPv4 socket.
int LocalPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        addr.sin_family != AF_INET)
        return 0;
    return ntohs(addr.sin_port);
}

// The threads of this process blocked in a receive on a socket bound to the local port. The
// system lists the call a blocked thread waits in with its first argument (the descriptor);
// a running thread shows "running".
int ThreadsReceivingOn(int port) {
    namespace fs = std::filesystem;
    int blocked = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream file(task.path() / "syscall");
        long call = -1;
        std::string fd;
        if (!(file >> call >> fd) || call != SYS_recvfrom) continue;
        if (LocalPort(static_cast<int>(std::stol(fd, nullptr, 16))) == port) ++blocked;
    }
    return blocked;
}
} // namespace

bool TcpServer::Start(uint16_t port) {
    Stop();
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return false;
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 1) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_port = ntohs(addr.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void TcpServer::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
}

bool TcpServer::WaitForConnections(int n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_accepted.wait_for(lock, timeout, [&] { return m_connections >= n; });
}

int TcpServer::BlockedReceives() const {
    const int port = m_peerPort;
    return port == 0 ? 0 : ThreadsReceivingOn(port);
}

bool TcpServer::WaitForBlockedReceives(int n, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (BlockedReceives() < n) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void TcpServer::Run() {
    pthread_setname_np(pthread_self(), "devsim-tcp");
    while (!m_stop) {
        pollfd listening{m_listen, POLLIN, 0};
        if (::poll(&listening, 1, kTurnMs) <= 0) continue;
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const int client =
            ::accept4(m_listen, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
        if (client < 0) continue;
        m_peerPort = ntohs(peer.sin_port);
        // Forget drops meant for an earlier connection before anyone can see this one: a drop
        // requested once the connection is counted must reach it.
        m_dropRequest = 0;
        m_device.ResetInput(); // nothing of a request the last connection left unfinished
        {
            std::lock_guard lock(m_mutex);
            ++m_connections;
        }
        m_accepted.notify_all();
        if (m_closeOnAccept)
            ::close(client);
        else
            Serve(client);
        m_peerPort = 0;
    }
}

void TcpServer::Serve(int client) {
    uint8_t buffer[1024];
    while (!m_stop && client >= 0) {
        if (const int drop = m_dropRequest.exchange(0); drop != 0) {
            Drop(client, drop == 2);
            break;
        }
        pollfd peer{client, POLLIN, 0};
        if (::poll(&peer, 1, kTurnMs) <= 0) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            Drop(client, false); // the PC closed or reset the connection
            break;
        }
        for (const auto& reply : m_device.Feed(buffer, static_cast<size_t>(n)))
            Deliver(client, reply);
    }
    if (client >= 0) ::close(client);
}

void TcpServer::Drop(int& client, bool reset) {
    if (reset) {
        const linger abortive{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    ::close(client);
    client = -1;
}

void TcpServer::Deliver(int client, const Reply& reply) {
    if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    for (const auto& piece : ToTcpWrites(reply)) {
        if (::send(client, piece.data(), piece.size(), MSG_NOSIGNAL) < 0) return;
        if (reply.splitSize > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace devsim
