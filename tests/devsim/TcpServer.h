#pragma once

#include "Device.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// The emulator on a loopback TCP port, as the device's network module: one connection at a
// time, a new one accepted whenever the last has gone. Bytes received go to the device; its
// replies are written back (after their delay, in their split pieces).
namespace devsim {

class TcpServer {
public:
    explicit TcpServer(Device& device) : m_device(device) {}
    ~TcpServer() { Stop(); }
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on 127.0.0.1:port (0 = a free port the system picks). False when it cannot.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_port; }

    // Connections accepted so far, and a wait for the n-th.
    int Connections() const { return m_connections; }
    bool WaitForConnections(int n, std::chrono::milliseconds timeout) const;

    // Threads of this process blocked in a receive on the PC's end of the connection being
    // served (a test's link runs in the test's own process), as the system reports them; and a
    // wait until at least n are (false on time-out).
    int BlockedReceives() const;
    bool WaitForBlockedReceives(int n, std::chrono::milliseconds timeout) const;

    // Faults of the connection itself, carried out by the server thread at its next turn:
    // an orderly close, or an abortive one (the peer sees a reset).
    void CloseConnection() { m_dropRequest = 1; }
    void ResetConnection() { m_dropRequest = 2; }
    // A device that accepts every connection and closes it at once, unread, while set.
    void SetCloseOnAccept(bool close) { m_closeOnAccept = close; }

private:
    void Run();
    void Serve(int client);
    void Drop(int& client, bool reset);
    void Deliver(int client, const Reply& reply);

    Device& m_device;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_dropRequest{0};
    std::atomic<bool> m_closeOnAccept{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_peerPort{0}; // the PC's port of the connection being served; 0 while none
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_accepted;
};

} // namespace devsim
