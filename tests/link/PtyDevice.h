#pragma once

#include "Device.h"
#include "PtyPair.h"

#include <QCoreApplication>
#include <atomic>
#include <poll.h>
#include <thread>
#include <unistd.h>

// The serial port's tests need an application object for the port's notifiers.
inline void EnsureCoreApplication() {
    static int argc = 1;
    static char name[] = "link_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) static QCoreApplication app(argc, argv);
}

// The device emulator behind the master end of a pseudo-terminal pair: a thread feeds it what the
// program writes and writes its replies back.
class PtyDevice {
public:
    explicit PtyDevice(PtyPair& pty) : m_pty(pty) {
        m_thread = std::thread([this] { Run(); });
    }
    ~PtyDevice() { Stop(); }
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    devsim::Device& Emulator() { return m_device; }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run() {
        uint8_t buffer[512];
        while (!m_stop) {
            pollfd fd{m_pty.Master(), POLLIN, 0};
            if (poll(&fd, 1, 10) <= 0 || (fd.revents & POLLIN) == 0) continue;
            const ssize_t n = read(m_pty.Master(), buffer, sizeof buffer);
            if (n <= 0) continue;
            for (const devsim::Reply& reply : m_device.Feed(buffer, static_cast<size_t>(n)))
                if (write(m_pty.Master(), reply.bytes.data(), reply.bytes.size()) < 0) return;
        }
    }

    PtyPair& m_pty;
    devsim::Device m_device;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
