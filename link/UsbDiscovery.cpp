/*
 * Picks and opens a USB HID device for the link, using a registry key as a list of devices held by
 * any running copy of the program. Enumeration fills m_arrUsbPaths, FindFreeUsbDevice sets
 * m_strUsbPath from it or keeps the current path, OpenUsbDevice opens that path through the link
 * and then marks it held, and ForgetUsbDevice removes the mark. The lock is a recursive mutex, so
 * nested calls such as FindAndOpenUsbDevice to FindFreeUsbDevice to EnumerateHidDevices can lock
 * it again on the same thread.
 */
#include "UsbDiscovery.h"

#include "CommThread.h"
#include "LinkState.h"
#include "Registry.h"

CUsbDiscovery::CUsbDiscovery(CCommLink& link, const QString& registryKey)
    : m_link(link), m_registryKey(registryKey) {}

// 1 when the key exists or could be created; the key is not kept open afterwards.
int CUsbDiscovery::EnsureUsbRegistryKey() {
    CRegKey key(m_registryKey);
    return key.Exists() || key.Create() ? 1 : 0;
}

int CUsbDiscovery::EnumerateHidDevices() {
    std::lock_guard lock(m_lock);
    m_arrUsbPaths = m_link.Hid().Enumerate(kUsbDeviceId);
    if (!m_arrUsbPaths.isEmpty()) return 1;
    // Runs under the lock taken above, since ClearRememberedUsbDevices takes none itself.
    ClearRememberedUsbDevices();
    g_bLinkOpen = 0;
    return 0;
}

// A missing key means no copy holds anything, so the key is created and the path counts as free;
// otherwise any value named by the path marks it held, whatever its data.
int CUsbDiscovery::IsUsbDeviceFree(const QString& path) {
    CRegKey key(m_registryKey);
    if (!key.Exists()) {
        key.Create();
        return 1;
    }
    return key.QueryString(path).has_value() ? 0 : 1;
}

bool CUsbDiscovery::IsPresent(const QString& path, const HidDeviceId& id) const {
    return m_link.Hid().Enumerate(id).contains(path);
}

int CUsbDiscovery::FindFreeUsbDevice() {
    std::lock_guard lock(m_lock);
    // Device nodes are numbered anew at every plug-in: a remembered path is only reused while it
    // still names one of our devices.
    if (!m_strUsbPath.isEmpty() && IsUsbDeviceFree(m_strUsbPath) &&
        IsPresent(m_strUsbPath, kUsbDeviceAnyRelease))
        return 1;
    // When no device is present this returns 0 at once and leaves m_strUsbPath as it was.
    if (!EnumerateHidDevices()) return 0;
    // The first free path in enumeration order wins.
    for (const QString& path : std::as_const(m_arrUsbPaths)) {
        if (IsUsbDeviceFree(path)) {
            m_strUsbPath = path;
            return 1;
        }
    }
    m_strUsbPath.clear();
    return 0;
}

int CUsbDiscovery::RememberUsbDevice() {
    std::lock_guard lock(m_lock);
    // The value is named by the path with data "0", which is the form IsUsbDeviceFree looks for.
    return CRegKey(m_registryKey).SetString(m_strUsbPath, QStringLiteral("0")) ? 1 : 0;
}

int CUsbDiscovery::ForgetUsbDevice() {
    std::lock_guard lock(m_lock);
    // Removes only this path's mark; marks of other copies stay.
    return CRegKey(m_registryKey).DeleteValue(m_strUsbPath) ? 1 : 0;
}

int CUsbDiscovery::ClearRememberedUsbDevices() {
    CRegKey key(m_registryKey);
    // Deletes the whole key, wiping every copy's marks, and then recreates it empty; the result is
    // 1 only when the recreation succeeds.
    key.Delete();
    return key.Create() ? 1 : 0;
}

int CUsbDiscovery::OpenUsbDevice() {
    std::lock_guard lock(m_lock);
    if (!m_link.OpenUsbDevice(m_strUsbPath)) return 0;
    // The held mark is written only after a successful open, and its result is ignored.
    RememberUsbDevice();
    return 1;
}

int CUsbDiscovery::OpenUsbDevice(const QString& path) {
    std::lock_guard lock(m_lock);
    // The path stays current even when the open fails.
    m_strUsbPath = path;
    return OpenUsbDevice();
}

int CUsbDiscovery::FindAndOpenUsbDevice() {
    std::lock_guard lock(m_lock);
    if (FindFreeUsbDevice() && OpenUsbDevice()) {
        g_nLinkType = kLinkUsb;
        return 1;
    }
    // FindFreeUsbDevice may have returned through its remembered-path branch without enumerating,
    // so this list can be from an earlier enumeration; the loop runs over a copy of it.
    for (const QString& path : QStringList(m_arrUsbPaths)) {
        if (IsUsbDeviceFree(path) && OpenUsbDevice(path)) {
            g_nLinkType = kLinkUsb;
            return 1;
        }
    }
    m_strUsbPath.clear();
    return 0;
}

int CUsbDiscovery::ReopenUsbDevice() {
    std::lock_guard lock(m_lock);
    // The closed device keeps its held mark, so IsUsbDeviceFree reports it as held and the search
    // below passes it over.
    CloseUsbDevice();
    return FindAndOpenUsbDevice();
}

void CUsbDiscovery::CloseUsbDevice() {
    std::lock_guard lock(m_lock);
    m_link.CloseUsbDevice();
}

QStringList CUsbDiscovery::CollectFreeUsbDevices() {
    std::lock_guard lock(m_lock);
    m_arrFreeUsbPaths.clear();
    // The result is ignored: with no device present the list stays empty and is returned empty.
    EnumerateHidDevices();
    for (const QString& path : std::as_const(m_arrUsbPaths))
        if (IsUsbDeviceFree(path)) m_arrFreeUsbPaths.append(path);
    return m_arrFreeUsbPaths;
}

bool CUsbDiscovery::IsProgramDevice(const QString& path) {
    std::lock_guard lock(m_lock);
    // Requires the release number too, unlike the any-release check in FindFreeUsbDevice.
    return IsPresent(path, kUsbDeviceId);
}

QString CUsbDiscovery::UsbPath() const {
    std::lock_guard lock(m_lock);
    return m_strUsbPath;
}

void CUsbDiscovery::SetUsbPath(const QString& path) {
    std::lock_guard lock(m_lock);
    m_strUsbPath = path;
}

QStringList CUsbDiscovery::UsbPaths() const {
    std::lock_guard lock(m_lock);
    return m_arrUsbPaths;
}

QStringList CUsbDiscovery::FreeUsbPaths() const {
    std::lock_guard lock(m_lock);
    return m_arrFreeUsbPaths;
}
