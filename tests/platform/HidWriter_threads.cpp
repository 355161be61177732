#include "HidWriter.h"
#include "ThreadWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Status = CHidWriter::Status;

namespace {

// A device whose writes block until it is let go, the way hidraw blocks a write until the USB
// transfer ends; it records what it took and whether it was closed.
struct HeldDevice {
    CEvent letGo{true};
    std::atomic<bool> refuse{false};
    std::atomic<bool> closed{false};
    std::atomic<int> entered{0}; // writes begun, taken or still held
    std::mutex mutex;
    std::vector<int> taken; // report byte 1 of every report written

    CHidWriter Writer() {
        return CHidWriter(
            [this](const HidReport& r) {
                ++entered;
                letGo.Wait(kWaitForever);
                std::lock_guard lock(mutex);
                taken.push_back(r[1]);
                return !refuse.load();
            },
            [this] { closed = true; });
    }
    std::vector<int> Taken() {
        std::lock_guard lock(mutex);
        return taken;
    }
};

HidReport Numbered(int n) {
    HidReport r{};
    r[1] = static_cast<uint8_t>(n);
    return r;
}

} // namespace

// Each write waits for its report at most its time-out; a report the device holds up stays on its
// way and goes out before the later ones once the device takes reports again.
TEST(HidWriterThreads, AWriteWaitsAtMostItsTimeOutAndReportsStayInOrder) {
    HeldDevice device;
    CHidWriter writer = device.Writer();
    EXPECT_EQ(writer.Write(Numbered(1), 1000ms, nullptr), Status::Ok);

    device.letGo.Reset();
    const auto start = Clock::now();
    EXPECT_EQ(writer.Write(Numbered(2), 20ms, nullptr), Status::TimedOut);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 20ms);
    EXPECT_LT(took, 2000ms); // not held until the device takes it
    EXPECT_EQ(writer.Write(Numbered(3), 5ms, nullptr), Status::TimedOut);

    device.letGo.Set();
    EXPECT_EQ(writer.Write(Numbered(4), 1000ms, nullptr), Status::Ok);
    EXPECT_EQ(device.Taken(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(device.closed);
}

TEST(HidWriterThreads, ACancelEndsTheWaitAndARefusedReportFailsEveryLaterWrite) {
    HeldDevice device;
    CHidWriter writer = device.Writer();
    device.letGo.Reset();
    CEvent cancel;
    std::atomic<long> callerId{ThisThreadId()};
    // Cancelled once the report is on its way and the caller waits for it.
    std::thread stopper([&] {
        EXPECT_TRUE(WaitUntil([&] { return device.entered == 1; }) &&
                    WaitUntilThreadWaits(callerId));
        cancel.Set();
    });
    const auto start = Clock::now();
    EXPECT_EQ(writer.Write(Numbered(1), 60s, &cancel), Status::Cancelled);
    EXPECT_LT(Clock::now() - start, 1s);
    stopper.join();

    device.refuse = true;
    device.letGo.Set();
    EXPECT_TRUE(WaitUntil([&] { return device.Taken().size() == 1; }));
    EXPECT_EQ(writer.Write(Numbered(2), 1000ms, nullptr), Status::Error);
    EXPECT_EQ(device.Taken().size(), 1u);
}

// Closing never waits for a write the device holds up: the device is closed once it returns, and
// reports not yet started are dropped.
TEST(HidWriterThreads, CloseReturnsAtOnceAndTheDeviceClosesAfterTheWriteInFlight) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        HeldDevice device;
        {
            CHidWriter writer = device.Writer();
            if (held) {
                device.letGo.Reset();
                EXPECT_EQ(writer.Write(Numbered(1), 5ms, nullptr), Status::TimedOut);
                EXPECT_EQ(writer.Write(Numbered(2), 5ms, nullptr), Status::TimedOut);
            }
            const auto start = Clock::now();
            writer.Close();
            EXPECT_LT(Clock::now() - start, 2000ms); // not held by the write in flight
            EXPECT_EQ(device.closed, !held);
            EXPECT_EQ(writer.Write(Numbered(3), 5ms, nullptr), Status::Error);
        }
        device.letGo.Set();
        EXPECT_TRUE(WaitUntil([&] { return device.closed.load(); }));
        EXPECT_EQ(device.Taken(), held ? std::vector<int>{1} : std::vector<int>{});
    }
}
