#pragma once

#include "Event.h"

#include <QString>
#include <chrono>
#include <vector>

// The network checks behind the device's WiFi link: is the PC on the device's subnet, and does the
// device answer a ping.

// The first IPv4 address of one network adapter with its subnet mask, as dotted text.
struct AdapterAddress {
    QString name;
    QString address;
    QString mask;
};

// The adapters that are up, in the system's order, each with its first IPv4 address. The loopback
// adapter is listed like any other; its 255.0.0.0 mask only ever matches 127.x.x.x devices.
std::vector<AdapterAddress> LocalIpv4Adapters();

// The octet rule of the same-subnet test: every octet where the mask is 255 must be equal in the
// adapter and device addresses, and at least one mask octet must be 255. Other mask octets are not
// compared (so 255.255.254.0 compares the first two). Text that is not a dotted IPv4 address never
// passes.
bool AdapterOnSubnet(const QString& adapterAddress, const QString& mask,
                     const QString& deviceAddress);

// True when at least one local adapter passes the octet rule for the device's address.
bool IsAdapterOnDeviceSubnet(const QString& deviceAddress);

// Runs the system's "ping -c 1 -W <s> <address>" (no shell; its output is discarded) and reports
// whether it ended with exit status 0 within the time-out; a ping still running then is killed.
// A set `cancel` event (may be null) ends the wait early the same way, so a stopping thread is
// not held up. Only a dotted IPv4 address is pinged; any other text fails without starting a
// process.
bool PingHost(const QString& address,
              std::chrono::milliseconds timeout = std::chrono::milliseconds(3000),
              const CEvent* cancel = nullptr);
