#pragma once

#include "Event.h"

#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

// One HID report as the device link exchanges it: byte 0 is the report id (always 0, the device
// has no numbered reports), bytes 1..64 are the report's data.
inline constexpr std::size_t kHidReportSize = 65;
using HidReport = std::array<std::uint8_t, kHidReportSize>;

// The longest wait for the device to take one report.
inline constexpr std::chrono::milliseconds kHidWriteWait{20};

// What identifies a kind of HID device; a device matches when all three fields are equal (the
// release number is not compared when anyRelease is set).
struct HidDeviceId {
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::uint16_t releaseNumber;
    bool anyRelease = false;

    bool Matches(std::uint16_t vendor, std::uint16_t product, std::uint16_t release) const {
        return vendor == vendorId && product == productId &&
               (anyRelease || release == releaseNumber);
    }
};

// A HID device reached by its path: enumerate the matching devices, open one, and exchange 65-byte
// reports with it. One thread at a time uses a port; Open and Close must not run while another
// thread reads or writes.
class HidPort {
public:
    enum class ReadStatus { Ok, TimedOut, Cancelled, Error };
    enum class WriteStatus { Ok, TimedOut, Cancelled, Error };

    virtual ~HidPort() = default;

    // The paths of the present devices matching the id, in the system's order; empty when there
    // are none or the devices cannot be listed. An open device is not disturbed.
    virtual QStringList Enumerate(const HidDeviceId& id) = 0;
    // Opens the device at the path, closing one that is open first. False when it cannot be
    // opened; the port is then closed.
    virtual bool Open(const QString& path) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    // Writes one report (byte 0 = report id 0), waiting at most the time-out for the device to
    // take it; a set `cancel` event (may be null) ends the wait early. A report not taken in time
    // stays on its way, ahead of later reports. Error when no device is open or the device refused
    // the report.
    virtual WriteStatus Write(const HidReport& report, std::chrono::milliseconds timeout,
                              const CEvent* cancel) = 0;
    // The same with the wait of kHidWriteWait and no cancel event; true when the report was taken.
    bool Write(const HidReport& report) {
        return Write(report, kHidWriteWait, nullptr) == WriteStatus::Ok;
    }
    // Reads the next input report into `report` (byte 0 = 0, then the 64 data bytes), waiting at
    // most the time-out. A set `cancel` event (may be null) ends the wait early with Cancelled, so
    // that a stopping thread is not held up by a long read. Error when no device is open or the
    // device failed (for example it was unplugged).
    virtual ReadStatus Read(HidReport& report, std::chrono::milliseconds timeout,
                            const CEvent* cancel) = 0;
};

struct hid_device_;
class CHidWriter;

// The HidPort of the system's HID devices, through hidapi's hidraw backend. Paths are the
// devices' hidraw nodes (/dev/hidrawN), the same names the device monitor reports.
class HidApiPort : public HidPort {
public:
    HidApiPort();
    ~HidApiPort() override;
    HidApiPort(const HidApiPort&) = delete;
    HidApiPort& operator=(const HidApiPort&) = delete;

    QStringList Enumerate(const HidDeviceId& id) override;
    bool Open(const QString& path) override;
    bool IsOpen() const override { return m_device != nullptr; }
    // Never waits for a write the device holds up: the device is closed once it returns.
    void Close() override;
    using HidPort::Write;
    // hidraw blocks a write until the device has taken the report: the writes run on a writer
    // thread of the open device (CHidWriter), which bounds the wait.
    WriteStatus Write(const HidReport& report, std::chrono::milliseconds timeout,
                      const CEvent* cancel) override;
    ReadStatus Read(HidReport& report, std::chrono::milliseconds timeout,
                    const CEvent* cancel) override;

private:
    hid_device_* m_device = nullptr;
    std::unique_ptr<CHidWriter> m_writer; // while a device is open
};
