#pragma once

#include "Device.h"
#include "Framing.h"
#include "HidPort.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

// The emulator behind the HidPort interface, in process: one device present at one path (kPath
// until it is plugged in at another) with the device's USB identity. Written reports are fed to the
// emulator; its replies come back as input reports, each after the reply's delay. Thread safe, so a
// test may unplug the device or make writes fail while the communication thread uses the port.
namespace devsim {

class DevsimHidPort : public HidPort {
public:
    static constexpr HidDeviceId kDeviceId{0x0483, 0x5750, 0x0200};
    static constexpr char kPath[] = "devsim:hid0";

    explicit DevsimHidPort(Device& device) : m_device(device) {}

    // The device's path for its own id (while it is plugged in), nothing for any other id.
    QStringList Enumerate(const HidDeviceId& id) override;
    bool Open(const QString& path) override;
    bool IsOpen() const override;
    // Closes the port; replies not yet read are dropped.
    void Close() override;
    using HidPort::Write;
    WriteStatus Write(const HidReport& report, std::chrono::milliseconds timeout,
                      const CEvent* cancel) override;
    ReadStatus Read(HidReport& report, std::chrono::milliseconds timeout,
                    const CEvent* cancel) override;

    // Faults of the USB connection: every write fails (the device stays present), or the device
    // is unplugged (reads and writes fail, it is not listed and cannot be opened) and plugged in
    // again, at the same path or at another one (as a device that enumerates anew may).
    void SetWriteFailure(bool fail);
    // A device that takes no report: every write waits its whole time-out (or until cancelled)
    // and the report never arrives.
    void SetWriteStall(bool stall);
    void Unplug();
    void Plug();
    void Plug(const QString& path);

    // After its answer to HEXApply the device restarts into its boot loader: once the answer has
    // been read the open handle reaches nothing (reads and writes fail), and the device is listed
    // anew at `path` (at its present path when empty). Off until set; restarts counts them.
    void SetRestartOnApply(bool restart, const QString& path = {});
    int Restarts() const;

    // Reports written so far (successful writes only).
    int ReportsWritten() const;
    // Calls waiting inside the port now: reads waiting for a report, writes the device does not
    // take; and a wait until at least n are (false on time-out).
    int BlockedCalls() const;
    bool WaitForBlockedCalls(int n, std::chrono::milliseconds timeout) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        HidInputReport report;
        Clock::time_point due;
        bool restart = false; // the device restarts once this report has been read
    };

    Device& m_device;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    mutable std::condition_variable m_blockedChanged;
    int m_blocked = 0; // calls waiting inside the port
    std::deque<Pending> m_input;
    QString m_path = QString::fromLatin1(kPath);
    bool m_open = false;
    bool m_writeFails = false;
    bool m_writeStalls = false;
    bool m_unplugged = false;
    int m_written = 0;
    bool m_restartOnApply = false;
    bool m_handleDead = false; // the device restarted under the open handle
    QString m_restartPath;
    int m_restarts = 0;

    // Counts a call as blocked while it waits; the lock is held when it starts and ends.
    class Blocked;
};

} // namespace devsim
