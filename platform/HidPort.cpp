#include "HidPort.h"

#include "HidWriter.h"

#include <algorithm>
#include <climits>
#include <hidapi/hidapi.h>
#include <mutex>

namespace {
// hidapi's library state is set up once for the program and kept until it ends.
void InitHidApi() {
    static std::once_flag once;
    std::call_once(once, [] { hid_init(); });
}

int ClampMs(std::chrono::milliseconds ms) {
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(ms.count(), 0, INT_MAX));
}

// While a cancel event is given, reads wait in slices this long and test it between them.
constexpr std::chrono::milliseconds kCancelSlice{20};
} // namespace

HidApiPort::HidApiPort() {
    InitHidApi();
}

HidApiPort::~HidApiPort() {
    Close();
}

QStringList HidApiPort::Enumerate(const HidDeviceId& id) {
    QStringList paths;
    hid_device_info* list = hid_enumerate(id.vendorId, id.productId);
    for (const hid_device_info* d = list; d; d = d->next) {
        const QString path = QString::fromLocal8Bit(d->path);
        if (id.Matches(d->vendor_id, d->product_id, d->release_number) && !paths.contains(path))
            paths.append(path);
    }
    hid_free_enumeration(list);
    return paths;
}

bool HidApiPort::Open(const QString& path) {
    Close();
    if (path.isEmpty()) return false;
    m_device = hid_open_path(path.toLocal8Bit().constData());
    if (m_device == nullptr) return false;
    hid_device_* device = m_device;
    m_writer = std::make_unique<CHidWriter>(
        [device](const HidReport& report) {
            return hid_write(device, report.data(), report.size()) > 0;
        },
        [device] { hid_close(device); });
    return true;
}

void HidApiPort::Close() {
    m_writer.reset(); // closes the device, or leaves it to a write still in flight
    m_device = nullptr;
}

HidPort::WriteStatus HidApiPort::Write(const HidReport& report, std::chrono::milliseconds timeout,
                                       const CEvent* cancel) {
    return m_writer ? m_writer->Write(report, timeout, cancel) : WriteStatus::Error;
}

HidPort::ReadStatus HidApiPort::Read(HidReport& report, std::chrono::milliseconds timeout,
                                     const CEvent* cancel) {
    if (!m_device) return ReadStatus::Error;
    // hidraw hands over the 64 data bytes of an unnumbered report without the report id.
    report.fill(0);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const auto wait = cancel ? std::min(left, kCancelSlice) : left;
        const int n =
            hid_read_timeout(m_device, report.data() + 1, report.size() - 1, ClampMs(wait));
        if (n > 0) return ReadStatus::Ok;
        if (n < 0) return ReadStatus::Error;
        if (cancel && cancel->IsSet()) return ReadStatus::Cancelled;
        if (wait >= left) return ReadStatus::TimedOut;
    }
}
