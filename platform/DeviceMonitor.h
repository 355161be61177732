#pragma once

#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Watches HID devices (the "hidraw" subsystem) come and go and reports each arrival and removal
// with the device's node path (/dev/hidrawN, the path HidApiPort enumerates and opens). Events are
// delivered through the event loop of the thread that called Start, so that thread needs one (the
// user-interface thread).
class DeviceMonitor {
public:
    enum class Change { Arrival, Removal };
    using Callback = std::function<void(Change change, const QString& path)>;

    explicit DeviceMonitor(Callback callback);
    ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // Starts watching; true when watching (also when it already was). False when the system's
    // device manager cannot be reached; the monitor then stays stopped.
    bool Start();
    void Stop();
    bool IsRunning() const { return m_monitor != nullptr; }

private:
    void OnReadable();

    Callback m_callback;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
