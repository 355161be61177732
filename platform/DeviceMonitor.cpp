/*
 * Wraps a udev netlink monitor filtered to the hidraw subsystem. Start creates the udev context
 * and the monitor, then watches the monitor's descriptor with a QSocketNotifier. Each activation
 * of the notifier calls OnReadable, which receives one device and turns its add or remove action
 * into a callback with the node path. Stop releases all three and also cleans up after a failed
 * Start.
 */
#include "DeviceMonitor.h"

#include <QSocketNotifier>
#include <cstring>
#include <libudev.h>

DeviceMonitor::DeviceMonitor(Callback callback) : m_callback(std::move(callback)) {}

DeviceMonitor::~DeviceMonitor() {
    Stop();
}

bool DeviceMonitor::Start() {
    if (IsRunning()) return true;
    m_udev = udev_new();
    if (m_udev) m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        // Frees whichever of context and monitor were made and clears m_monitor, so IsRunning
        // reports false.
        Stop();
        return false;
    }
    m_notifier =
        std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { OnReadable(); });
    return true;
}

void DeviceMonitor::Stop() {
    // The notifier goes first, so no activation can reach a released monitor.
    m_notifier.reset();
    if (m_monitor) udev_monitor_unref(m_monitor);
    if (m_udev) udev_unref(m_udev);
    m_monitor = nullptr;
    m_udev = nullptr;
}

void DeviceMonitor::OnReadable() {
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device) return;
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    const QString path = node ? QString::fromLocal8Bit(node) : QString();
    // The path is copied before the unref, because the node string belongs to the device.
    udev_device_unref(device);
    // Other actions, such as change or bind, and events without a node are dropped.
    if (!action || path.isEmpty() || !m_callback) return;
    if (std::strcmp(action, "add") == 0)
        m_callback(Change::Arrival, path);
    else if (std::strcmp(action, "remove") == 0)
        m_callback(Change::Removal, path);
}
