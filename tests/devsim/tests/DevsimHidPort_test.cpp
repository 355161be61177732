/*
 * Exercises DevsimHidPort, a HID port backed by an in-process Device, through its public calls.
 * Requests are built with MakeFrame, cut by Reports into output reports whose byte 0 is report id
 * 0, and written one by one; the device's replies come back as reports that the tests join and
 * decode with DecodeFrame. OpenPort pairs a fresh Device with a port opened at kPath, so every
 * test starts from its own device. The tests cover listing by vendor, product and release,
 * time-outs and cancellation, counting of blocked calls, injected write failures, unplugging, and
 * a restart under a new path.
 */
#include "DevsimHidPort.h"

#include <gtest/gtest.h>

#include <thread>

using namespace devsim;
using namespace std::chrono_literals;
using ReadStatus = HidPort::ReadStatus;

namespace {

// A request frame as HID output reports (report id 0, 64 frame bytes each).
std::vector<HidReport> Reports(const std::vector<uint8_t>& frame) {
    // The last report is zero-padded: a 312-byte frame gives reports at offsets 0, 64, 128, 192
    // and 256, the fifth carrying 56 frame bytes and 8 zeros, while a 24-byte frame gives one
    // report.
    std::vector<HidReport> reports;
    for (size_t at = 0; at < frame.size(); at += 64) {
        // Value-initialised, so byte 0, the report id, is 0 and unused bytes stay 0; frame bytes
        // start at index 1.
        HidReport r{};
        std::copy(frame.begin() + static_cast<long>(at),
                  frame.begin() + static_cast<long>(std::min(frame.size(), at + 64)),
                  r.begin() + 1);
        reports.push_back(r);
    }
    return reports;
}

std::vector<uint8_t> ReadRequest(uint8_t cls, uint8_t channel) {
    // Eight zero payload bytes make a 24-byte frame (16 bytes besides the payload, as the 296 + 16
    // = 312 count below shows), so a request fits in one report.
    return MakeFrame(0xA2, 0, cls, channel, 0, std::vector<uint8_t>(8, 0));
}

struct OpenPort {
    Device device;
    DevsimHidPort port{device};
    OpenPort() { EXPECT_TRUE(port.Open(DevsimHidPort::kPath)); }
    bool Send(const std::vector<uint8_t>& frame) {
        for (const auto& r : Reports(frame))
            if (!port.Write(r)) return false;
        return true;
    }
};

} // namespace

TEST(DevsimHidPort, ListsAndOpensOnlyTheDeviceIdentity) {
    Device device;
    DevsimHidPort port(device);
    struct Case {
        HidDeviceId id;
        bool listed;
    };
    // Only the exact vendor, product and release triple is listed; changing any one of the three
    // gives an empty list.
    for (const Case& c :
         {Case{{0x0483, 0x5750, 0x0200}, true}, Case{{0x0483, 0x5750, 0x0201}, false},
          Case{{0x0483, 0x5751, 0x0200}, false}, Case{{0x0484, 0x5750, 0x0200}, false}})
        EXPECT_EQ(port.Enumerate(c.id).size(), c.listed ? 1 : 0) << c.id.releaseNumber;

    // A port that is not open refuses writes and fails reads with Error rather than waiting out
    // the 1 ms.
    EXPECT_FALSE(port.Open("devsim:other"));
    EXPECT_FALSE(port.IsOpen());
    HidReport report{};
    EXPECT_FALSE(port.Write(report));
    EXPECT_EQ(port.Read(report, 1ms, nullptr), ReadStatus::Error);
    // Enumerate's entry is a path Open accepts.
    ASSERT_TRUE(port.Open(port.Enumerate(DevsimHidPort::kDeviceId).front()));
    EXPECT_TRUE(port.IsOpen());
}

TEST(DevsimHidPort, ARecordReplyComesBackAsReportsWithoutTheReportId) {
    OpenPort p;
    p.device.Mutate([](DeviceState& s) {
        // Fills the record at working offset 1448 + 296 * 4 = 2632 with its own index, truncated
        // to a byte, so payload byte 200 reads back as 200.
        for (size_t i = 0; i < 296; ++i)
            s.working[1448 + 296 * 4 + i] = static_cast<uint8_t>(i);
    });
    ASSERT_TRUE(p.Send(ReadRequest(4, 4)));
    // 296 payload bytes + 16 = 312 bytes: five reports.
    std::vector<uint8_t> stream;
    HidReport report{};
    // A zero time-out only takes reports already queued; the loop ends on the first status other
    // than Ok.
    while (p.port.Read(report, 0ms, nullptr) == ReadStatus::Ok) {
        EXPECT_EQ(report[0], 0);
        stream.insert(stream.end(), report.begin() + 1, report.end());
    }
    // Five reports of 64 frame bytes hold 320 bytes; the last 8 are padding and are left out of
    // the decode.
    ASSERT_EQ(stream.size(), 5u * 64);
    const Request reply = DecodeFrame({stream.begin(), stream.begin() + 312});
    EXPECT_TRUE(reply.valid);
    EXPECT_EQ(reply.command, 'S');
    ASSERT_EQ(reply.payload.size(), 296u);
    EXPECT_EQ(reply.payload[200], 200);
}

TEST(DevsimHidPort, ADelayedReplyTimesOutFirstAndACancelEndsTheWait) {
    OpenPort p;
    // The reply to the next request is held back by 60 ms, longer than the 10 ms read below.
    p.device.QueueFault(FaultKind::Delay, 60);
    ASSERT_TRUE(p.Send(ReadRequest(9, 4)));
    HidReport report{};
    EXPECT_EQ(p.port.Read(report, 10ms, nullptr), ReadStatus::TimedOut);

    // Nothing sets this event during the test, so a Cancelled result well under the 5000 ms
    // time-out shows the read returns on the event's state instead of waiting.
    CEvent cancel(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(p.port.Read(report, 5000ms, &cancel), ReadStatus::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms); // not the 5 s

    // The cancelled read did not discard the delayed reply; the next read still receives it, and
    // frame byte 4, the command, sits at index 1 + 4.
    EXPECT_EQ(p.port.Read(report, 2000ms, nullptr), ReadStatus::Ok);
    EXPECT_EQ(report[1 + 4], 'S');
}

// A read waiting for a report and a write the device does not take count as blocked while they
// wait.
TEST(DevsimHidPort, CountsTheCallsThatWaitForTheDevice) {
    OpenPort p;
    EXPECT_EQ(p.port.BlockedCalls(), 0);
    // Nothing is waiting yet, so the wait for one blocked call fails after 1 ms.
    EXPECT_FALSE(p.port.WaitForBlockedCalls(1, 1ms));
    CEvent cancel;
    std::thread reader([&] {
        HidReport report{};
        EXPECT_EQ(p.port.Read(report, 60000ms, &cancel), ReadStatus::Cancelled);
    });
    // The reader must be counted before the write stall starts, so the count of two below is one
    // read and one write.
    ASSERT_TRUE(p.port.WaitForBlockedCalls(1, 2000ms));
    p.port.SetWriteStall(true);
    std::thread writer([&] {
        EXPECT_EQ(p.port.Write(HidReport{}, 60000ms, &cancel), HidPort::WriteStatus::Cancelled);
    });
    ASSERT_TRUE(p.port.WaitForBlockedCalls(2, 2000ms));
    // One shared event releases both the waiting read and the stalled write.
    cancel.Set();
    reader.join();
    writer.join();
    // Joining first makes sure both calls have returned before the count is checked.
    EXPECT_EQ(p.port.BlockedCalls(), 0);
}

TEST(DevsimHidPort, FailedWritesAndUnpluggingAreReported) {
    OpenPort p;
    p.port.SetWriteFailure(true);
    EXPECT_FALSE(p.Send(ReadRequest(9, 4)));
    // The refused report never reached the device.
    EXPECT_EQ(p.device.RequestCount(), 0u);
    p.port.SetWriteFailure(false);
    EXPECT_TRUE(p.Send(ReadRequest(9, 4)));
    // One 24-byte request is one report; the refused write earlier is not counted.
    EXPECT_EQ(p.port.ReportsWritten(), 1);

    p.port.Unplug();
    HidReport report{};
    // Unplugging also drops the reply queued for the request just sent.
    EXPECT_EQ(p.port.Read(report, 10ms, nullptr), ReadStatus::Error); // the reply went with it
    EXPECT_FALSE(p.port.Write(report));
    EXPECT_TRUE(p.port.Enumerate(DevsimHidPort::kDeviceId).isEmpty());
    EXPECT_FALSE(p.port.Open(DevsimHidPort::kPath));
    // Plug with no path brings the device back at kPath.
    p.port.Plug();
    EXPECT_TRUE(p.port.Open(DevsimHidPort::kPath));

    // Plugged in again under another path: only that path is listed and opens.
    p.port.Unplug();
    p.port.Plug("devsim:hid1");
    EXPECT_EQ(p.port.Enumerate(DevsimHidPort::kDeviceId), QStringList{"devsim:hid1"});
    EXPECT_FALSE(p.port.Open(DevsimHidPort::kPath));
    EXPECT_TRUE(p.port.Open("devsim:hid1"));
}

// A request cut off by closing the port leaves nothing behind: the first request after the next
// open is read whole and answered.
TEST(DevsimHidPort, AnOpenStartsWithoutThePartOfAnEarlierRequest) {
    OpenPort p;
    // A frame of five reports, of which only the first is written.
    const auto record = MakeFrame(0xA2, 0, 4, 4, 0, std::vector<uint8_t>(296, 0));
    // Only the first 64 bytes of a 312-byte frame reach the device before the port is closed.
    ASSERT_TRUE(p.port.Write(Reports(record).front()));
    p.port.Close();
    ASSERT_TRUE(p.port.Open(DevsimHidPort::kPath));
    ASSERT_TRUE(p.Send(ReadRequest(9, 4)));
    HidReport report{};
    ASSERT_EQ(p.port.Read(report, 1000ms, nullptr), ReadStatus::Ok);
    // The 27-byte reply fits in the first report, after its report id.
    const Request reply = DecodeFrame({report.begin() + 1, report.begin() + 1 + 27});
    EXPECT_TRUE(reply.valid);
    EXPECT_EQ(reply.command, 'S');
    EXPECT_EQ(reply.channel, 4);
    // The cut-off frame was not counted as a request.
    EXPECT_EQ(p.device.RequestCount(), 1u);
}

TEST(DevsimHidPort, AfterAnsweringHexApplyTheDeviceComesBackUnderItsNewPath) {
    OpenPort p;
    // The port is set to restart the device under devsim:boot after answering the frame below.
    p.port.SetRestartOnApply(true, QStringLiteral("devsim:boot"));
    ASSERT_TRUE(p.Send(MakeFrame(0xA1, 0, 9, 54, 0, std::vector<uint8_t>(16, 0))));
    HidReport report{};
    ASSERT_EQ(p.port.Read(report, 100ms, nullptr), ReadStatus::Ok);
    // Frame byte 8 of the reply carries the requested channel, 54.
    EXPECT_EQ(report[1 + 4], 'Q');
    EXPECT_EQ(report[1 + 8], 54);
    // The old handle reaches nothing; the device is listed and opens at its new path.
    EXPECT_TRUE(p.port.IsOpen());
    EXPECT_EQ(p.port.Read(report, 1ms, nullptr), ReadStatus::Error);
    EXPECT_FALSE(p.port.Write(report));
    EXPECT_EQ(p.port.Restarts(), 1);
    EXPECT_EQ(p.port.Enumerate(DevsimHidPort::kDeviceId), QStringList{"devsim:boot"});
    ASSERT_TRUE(p.port.Open(QStringLiteral("devsim:boot")));
    // A second 0xA1 frame, on channel 56, is answered without another restart.
    ASSERT_TRUE(p.Send(MakeFrame(0xA1, 0, 9, 56, 0, std::vector<uint8_t>(48, 0))));
    EXPECT_EQ(p.port.Read(report, 100ms, nullptr), ReadStatus::Ok);
    EXPECT_EQ(p.port.Restarts(), 1);
}
