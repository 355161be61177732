#pragma once

#include "HidPort.h"

#include <QString>
#include <QStringList>
#include <mutex>

class CCommLink;

// The device's USB identity: vendor, product and release number must all match.
inline constexpr HidDeviceId kUsbDeviceId{0x0483, 0x5750, 0x0200};
// The same device whatever its release (a device restarting into its boot loader may report
// another one).
inline constexpr HidDeviceId kUsbDeviceAnyRelease{0x0483, 0x5750, 0x0200, true};

// The registry key of the devices held by running copies of the program: one value per held
// device, named by its path, data "0".
inline constexpr char kUsbRegistryKey[] = "Software\\ORVEKT9Z_QGIM-AV1.00_GB2312.exe\\USB";

// Finding, choosing, opening and closing the device on USB. Several copies of the program share
// the registry list of held devices, so that two copies never open one device. The main view owns
// one; the communication thread's reopen and the firmware transfer also use it, so every
// enumeration, open and close and the path state are guarded by one lock.
class CUsbDiscovery {
public:
    explicit CUsbDiscovery(CCommLink& link, const QString& registryKey = kUsbRegistryKey);

    // Opens the held-device key, creating it when missing.
    int EnsureUsbRegistryKey();
    // Lists the present devices of the program's identity; 1 when there is at least one. With
    // none, the held-device list is cleared (nobody can hold an absent device) and the link is
    // closed for the steps.
    int EnumerateHidDevices();
    // 1 when no running copy (this one included) holds the device at the path.
    int IsUsbDeviceFree(const QString& path);
    // Chooses a free device: the current path when it is free and still a present device of the
    // program's vendor and product, else the first free enumerated one. 0 (path emptied) when none.
    int FindFreeUsbDevice();
    int RememberUsbDevice();
    int ForgetUsbDevice();
    int ClearRememberedUsbDevices();
    // Opens the current path and marks it held; 0 when it cannot be opened.
    int OpenUsbDevice();
    // Makes the path current and opens it.
    int OpenUsbDevice(const QString& path);
    // Finds a free device and opens it, trying the free devices in order; sets the link type to
    // USB. 0 (path emptied) when none opens.
    int FindAndOpenUsbDevice();
    // Closes the device and finds and opens one again.
    int ReopenUsbDevice();
    // Closes the device (the held mark stays until ForgetUsbDevice).
    void CloseUsbDevice();

    // Enumerates and keeps the free devices, in enumeration order (the connect button's list).
    QStringList CollectFreeUsbDevices();
    // True when the path is a present device of the program's full identity.
    bool IsProgramDevice(const QString& path);

    QString UsbPath() const;
    void SetUsbPath(const QString& path);
    QStringList UsbPaths() const;
    QStringList FreeUsbPaths() const;

private:
    bool IsPresent(const QString& path, const HidDeviceId& id) const;

    CCommLink& m_link;
    const QString m_registryKey;
    mutable std::recursive_mutex m_lock;
    QString m_strUsbPath;          // the device in use or used last
    QStringList m_arrUsbPaths;     // present devices, by the last enumeration
    QStringList m_arrFreeUsbPaths; // the connect button's free devices
};
