#pragma once

#include "DeviceFrame.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The device emulator's core: the device's memory and its answers, without a transport. Bytes
// the PC sends go in (Feed, or FeedHidReport for 65-byte HID output reports); the replies come
// out as byte runs for the transport adapters (Framing.h) to deliver. It keeps every request for
// tests to inspect and can be told to misbehave. Thread safe: a transport thread may feed it
// while a test inspects it.
namespace devsim {

constexpr size_t kImageBytes = 5000;
constexpr int kSlots = 6;

struct DeviceState {
    using Image = std::array<uint8_t, kImageBytes>;
    Image working{};                         // the data the device plays with (slot 0)
    std::array<Image, kSlots> stored{};      // preset memories 1..6 at index 0..5
    std::array<uint8_t, 8> sourceSet{};      // item 2
    std::array<uint8_t, 8> systemData{};     // item 5
    std::array<uint8_t, 16> speakerTypes{};  // items 6 and 7
    std::array<uint8_t, 8> playType{};       // item 8
    std::array<uint8_t, 98> soundField{};    // item 64
    std::array<uint8_t, 8> transferMarker{}; // item 97
    std::array<uint8_t, 8> slotCommand{};    // item 98, as last received
    // The default data item 98 restores into the working data; none: item 98 changes nothing.
    std::optional<Image> factory;
    uint8_t presetNumber = 0;            // item 52
    std::string version = "WNUS-BV1.00"; // item 4: 11 bytes are sent (zero padded)
    uint8_t readyByte = 0;               // item 204: 0 = ready
    // Free entries of the status table (item 3); entries 0, 2..7 and 14 are taken from the
    // source selection and the system data when a status reply is made.
    std::array<uint8_t, 30> status{};
    bool bootLoader = false; // firmware mode, entered by HEXApply
    int restarts = 0;        // times the boot loader restarted into the application
    // Firmware received by the boot loader since the last HEXApply: the DSP image placed by the
    // packets' addresses, the MCU image (HEXStart's four bytes, then the HEXData pieces as sent,
    // filler included) and the HEXEnd byte (-1 before HEXEnd).
    std::vector<uint8_t> dspImage;
    std::vector<uint8_t> mcuImage;
    int endChecksum = -1;

    Image& ImageOf(int slot) { return slot == 0 ? working : stored[static_cast<size_t>(slot - 1)]; }
};

// Ways to misbehave. Each applies to one reply (queued faults) or to every reply (standing).
enum class FaultKind {
    Resend,          // answer 'R' (the request is not carried out)
    BadCheck,        // corrupt the check byte
    BadTail,         // corrupt the tail
    StrayHeaderByte, // one more 0x78 before the header
    Silent,          // carry the request out, send nothing
    EmptyData,       // answer 'S' with N = 0 (the request is not carried out)
    ShortPayload,    // cut the payload to `param` bytes (length field to match)
    OversizeLength,  // announce `param` payload bytes in the length field
    WrongKind,       // reply kind byte := `param`
    Delay,           // deliver after `param` ms
    Split,           // deliver in writes of `param` bytes (TCP)
    Coalesce,        // hold this reply back and deliver it with the next one, in one write
};

struct Fault {
    FaultKind kind;
    int param = 0;
    // The fault waits for the first request this accepts; empty = the next request. It is asked
    // on the transport's thread, under the device's lock, until the fault is taken or cleared: one
    // that uses a test's locals needs a FaultsClearedOnExit declared after them.
    std::function<bool(const Request&)> when;
};

// Bytes to deliver, in one write unless split.
struct Reply {
    std::vector<uint8_t> bytes;
    int delayMs = 0;
    int splitSize = 0; // TCP: deliver in writes of this many bytes; 0 = one write
};

class Device {
public:
    Device() = default;

    // Bytes of the stream the PC sends (TCP, or HID report data without the report id). Returns
    // the replies to the requests these bytes complete, in order.
    std::vector<Reply> Feed(const uint8_t* data, size_t n);
    std::vector<Reply> Feed(const std::vector<uint8_t>& bytes) {
        return Feed(bytes.data(), bytes.size());
    }
    // One HID output report: byte 0 is the report id, bytes 1..64 stream data.
    std::vector<Reply> FeedHidReport(const uint8_t* report, size_t n);
    // Forgets the part of a request not yet complete: a new TCP connection or a newly opened HID
    // port starts a stream of its own.
    void ResetInput();

    // Device memory. Mutate runs f under the device's lock.
    DeviceState State() const;
    void Mutate(const std::function<void(DeviceState&)>& f);

    // Every request received (valid or not), in order.
    std::vector<Request> Requests() const;
    size_t RequestCount() const;
    void ClearRequests();
    // Waits until at least `count` requests have arrived; false on time-out.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

    void QueueFault(Fault fault);
    void QueueFault(FaultKind kind, int param = 0) { QueueFault(Fault{kind, param, {}}); }
    void SetStandingFault(std::optional<Fault> fault);
    // Drops every fault; once it returns no fault's `when` is asked any more.
    void ClearFaults();

private:
    struct Answer {
        uint8_t kind;
        std::vector<uint8_t> payload;
    };

    std::optional<Answer> Handle(const Request& r);
    std::optional<Answer> HandleWrite(const Request& r);
    void ReceiveFirmware(const Request& r);
    Answer HandleRead(const Request& r);
    Answer ReadSystemItem(const Request& r);
    void WriteSystemItem(const Request& r);
    std::optional<Fault> TakeFault(const Request& r);
    std::vector<uint8_t> Encode(const Request& r, const Answer& a, const std::optional<Fault>& f);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    DeviceState m_state;
    FrameScanner m_scanner;
    std::vector<Request> m_requests;
    std::deque<Fault> m_faults;
    std::optional<Fault> m_standing;
    std::vector<uint8_t> m_held; // a coalesced reply waiting for the next one
};

// Clears the device's faults when it goes. Declared after the locals that a fault's `when` uses,
// it drops the fault before they go, also when an assertion ends the test early while a transport
// still feeds the device.
class FaultsClearedOnExit {
public:
    explicit FaultsClearedOnExit(Device& device) : m_device(device) {}
    ~FaultsClearedOnExit() { m_device.ClearFaults(); }
    FaultsClearedOnExit(const FaultsClearedOnExit&) = delete;
    FaultsClearedOnExit& operator=(const FaultsClearedOnExit&) = delete;

private:
    Device& m_device;
};

} // namespace devsim
