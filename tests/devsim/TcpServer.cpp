#include "TcpServer.h"

#include "Framing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devsim {

namespace {
constexpr int kTurnMs = 20; // how often the server thread looks at its stop and fault requests
}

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

void TcpServer::Run() {
    pthread_setname_np(pthread_self(), "devsim-tcp");
    while (!m_stop) {
        pollfd listening{m_listen, POLLIN, 0};
        if (::poll(&listening, 1, kTurnMs) <= 0) continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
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
