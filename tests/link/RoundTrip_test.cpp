/*
 * Round trips over an in-process link. The fixture's parser queues frames built by the program,
 * and EmulatedLink hands each head to the device emulator over the HID or the TCP path. It feeds
 * the reply back to the parser, which writes the program's images and globals and posts messages
 * that the recorder counts. Each test queues frames, runs ExchangeHid, ExchangeTcp or Drain, and
 * compares the program's images with a snapshot of the device state. Faults queued on the device
 * show which replies keep the head queued.
 */
#include "EmulatedLink.h"
#include "Frames.h"
#include "LinkFixture.h"
#include "MessageRecorder.h"

// Frames built by the program, answered by the device emulator and parsed back, in process.

namespace {

class RoundTripTest : public LinkTest {
protected:
    // Copies n bytes from offset at out of a snapshot of the device state (auto makes s a copy).
    // Slot 0 is the working image and slot k is stored[k - 1], so slot 3 reads stored[2].
    std::vector<uint8_t> DeviceBytes(int slot, size_t at, size_t n) const {
        const auto s = device.State();
        const auto& image = slot == 0 ? s.working : s.stored[static_cast<size_t>(slot - 1)];
        return {image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + n)};
    }

    // Queues the sixteen numbered channel reads of a slot; the last one ends the read-back.
    void QueueSlotRead(int slot, int currentMode) {
        // Each frame takes the running count as its sequence, so the sixteen frames carry 0 to 15.
        // Only the last one (class 4, channel 11, sequence 15) is flagged as the last read.
        int seq = 0;
        auto add = [&](int dataClass, int channel, bool last) {
            auto m = BuildReadBlockFrame(slot, dataClass, channel, currentMode, 1);
            m->SetSeq(seq);
            if (last)
                m->SetLastRead(1);
            else
                ++seq;
            parser.AddToQueue(std::move(m));
        };
        for (int c = 0; c < 4; ++c)
            add(3, c, false);
        for (int c = 0; c < 12; ++c)
            add(4, c, c == 11);
    }

    // Fills a slot of the device with a pattern per record.
    void FillDeviceSlot(int slot, int seed) {
        device.Mutate([&](devsim::DeviceState& s) {
            auto& image = s.ImageOf(slot);
            FillPattern(image.data(), kImageSize, seed);
        });
    }

    // link is declared after parser and device, so it is constructed after both of the objects it
    // is built over and destroyed before them.
    MessageRecorder recorder;
    CKTVCommand parser;
    devsim::Device device;
    EmulatedLink link{parser, device};
};

} // namespace

TEST_F(RoundTripTest, UnitWriteReachesTheDeviceImage) {
    FillPattern(g_byCurImage + UnitOffset(4, 4, 31), 8, 21);
    parser.AddToQueue(BuildParamFrame(4, 4, 31));
    EXPECT_EQ(link.ExchangeHid(), 1);
    EXPECT_EQ(parser.GetQueueCount(), 0);
    // The offset is written out rather than taken from UnitOffset, so the test checks that the
    // device stores the unit where the program's image has it.
    EXPECT_EQ(DeviceBytes(0, 1448 + 4 * 296 + 248, 8),
              Bytes(g_byCurImage + UnitOffset(4, 4, 31), 8));
    EXPECT_EQ(device.Requests().back().unit, 31);
}

TEST_F(RoundTripTest, SlotReadIntoTheCurrentData) {
    FillDeviceSlot(3, 30);
    // Both transports read the same slot. With mode 1 the records land in g_byCurImage at their
    // RecordBase offsets (288 bytes for class 3, 296 for class 4), while stored preset image 3
    // stays all zero.
    for (bool hid : {true, false}) {
        SCOPED_TRACE(hid);
        recorder.Clear();
        ResetLinkGlobals();
        QueueSlotRead(3, 1);
        ASSERT_TRUE(link.Drain(hid));
        EXPECT_EQ(recorder.Count(kMsgSlotRead), 1);
        EXPECT_TRUE(recorder.Messages().back().msg == kMsgSlotRead &&
                    recorder.Messages().back().wParam == 3);
        EXPECT_EQ(recorder.Count(kMsgTransferDone), 1);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Bytes(g_byCurImage + RecordBase(3, c), 288),
                      DeviceBytes(3, static_cast<size_t>(RecordBase(3, c)), 288));
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(Bytes(g_byCurImage + RecordBase(4, c), 296),
                      DeviceBytes(3, static_cast<size_t>(RecordBase(4, c)), 296));
        EXPECT_EQ(Bytes(PresetImage(3), kImageSize), std::vector<uint8_t>(kImageSize, 0));
    }
}

TEST_F(RoundTripTest, ReadWithTheMarkerFilesIntoTheStoredImage) {
    // With mode 0 the read fills the stored image from kMusicBase on, and the current image stays
    // zero. Only slot 6 posts kMsgMachineRead, and neither slot posts kMsgSlotRead.
    for (int slot : {2, 6}) {
        SCOPED_TRACE(slot);
        FillDeviceSlot(slot, 40 + slot);
        recorder.Clear();
        QueueSlotRead(slot, 0);
        ASSERT_TRUE(link.Drain(false));
        EXPECT_EQ(Bytes(PresetImage(slot) + kMusicBase, kImageSize - kMusicBase),
                  DeviceBytes(slot, kMusicBase, kImageSize - kMusicBase));
        EXPECT_EQ(recorder.Count(kMsgMachineRead), slot == 6 ? 1 : 0);
        EXPECT_EQ(recorder.Count(kMsgSlotRead), 0);
    }
    EXPECT_EQ(Bytes(g_byCurImage, kImageSize), std::vector<uint8_t>(kImageSize, 0));
}

TEST_F(RoundTripTest, ConnectionRequestsAndSystemItems) {
    device.Mutate([](devsim::DeviceState& s) {
        s.systemData = {60, 0, 0, 2, 0, 0, 1, 0};
        s.speakerTypes[9] = 13;
        std::copy_n("Hall", 4, s.stored[0].begin());
    });
    // Set so the test can see one of the five replies clear it.
    g_nStatus[kStatusReadyWait] = 1;
    parser.AddToQueue(BuildReadCommandFrame(204, 0));
    parser.AddToQueue(BuildReadCommandFrame(4, 0));
    parser.AddToQueue(BuildReadCommandFrame(0, 1));
    parser.AddToQueue(BuildReadCommandFrame(5, 0));
    parser.AddToQueue(BuildReadCommandFrame(7, 0));
    ASSERT_TRUE(link.Drain(true));
    EXPECT_EQ(g_nStatus[kStatusReadyWait].load(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_byDeviceVersion), 11), "WNUS-BV1.00");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(PresetImage(1)), 4), "Hall");
    EXPECT_EQ(system_data[3], 2);
    EXPECT_EQ(system_spk_type[9], 13);
    EXPECT_EQ(recorder.Count(kMsgDeviceVersion), 1);
    EXPECT_EQ(recorder.Count(kMsgSpeakerTypes), 1);
}

TEST_F(RoundTripTest, MisbehavingDevice) {
    // A resend request keeps the head; the next pass carries the write out.
    system_data[0] = 42;
    // With the resend fault, the first pass returns 0, the head is marked for resend and the
    // device's system data is still 0. The second pass writes 42.
    parser.AddToQueue(BuildCommandFrame(5, 0));
    device.QueueFault(devsim::FaultKind::Resend);
    EXPECT_EQ(link.ExchangeTcp(), 0);
    EXPECT_EQ(parser.GetQueueHead()->GetResend(), 1);
    EXPECT_EQ(device.State().systemData[0], 0);
    EXPECT_EQ(link.ExchangeTcp(), 1);
    EXPECT_EQ(device.State().systemData[0], 42);

    // Damaged replies leave the head queued for another attempt.
    for (auto fault : {devsim::FaultKind::BadCheck, devsim::FaultKind::BadTail,
                       devsim::FaultKind::StrayHeaderByte, devsim::FaultKind::Silent}) {
        // For each fault the first pass returns 0 and keeps the request queued; the second pass,
        // with no fault queued, pops it.
        SCOPED_TRACE(static_cast<int>(fault));
        parser.AddToQueue(BuildReadCommandFrame(2, 0));
        device.QueueFault(fault);
        EXPECT_EQ(link.ExchangeHid(), 0);
        EXPECT_EQ(parser.GetQueueCount(), 1);
        EXPECT_EQ(link.ExchangeHid(), 1);
        EXPECT_EQ(parser.GetQueueCount(), 0);
    }

    // A reply split into small writes is assembled; an oversized length is dropped.
    parser.AddToQueue(BuildReadBlockFrame(0, 4, 11, 1, 1));
    device.QueueFault(devsim::FaultKind::Split, 5);
    EXPECT_EQ(link.ExchangeTcp(), 1);
    EXPECT_EQ(recorder.Count(kMsgSlotRead), 1);
    parser.AddToQueue(BuildReadBlockFrame(0, 4, 11, 1, 1));
    device.QueueFault(devsim::FaultKind::OversizeLength, 2000);
    EXPECT_EQ(link.ExchangeTcp(), 0);
    EXPECT_EQ(parser.GetQueueCount(), 1);

    // An empty data reply marks the device abnormal; a wrong version is stored for the check.
    parser.ClearQueue();
    parser.AddToQueue(BuildReadCommandFrame(8, 0));
    device.QueueFault(devsim::FaultKind::EmptyData);
    EXPECT_EQ(link.ExchangeTcp(), 1);
    EXPECT_EQ(g_bDeviceAbnormal.load(), 1);
    device.Mutate([](devsim::DeviceState& s) { s.version = "wnus-bV2.00"; });
    parser.ClearQueue();
    parser.AddToQueue(BuildReadCommandFrame(4, 0));
    EXPECT_EQ(link.ExchangeTcp(), 1);
    // The lowercase text read back shows that the version is stored as the device sent it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_byDeviceVersion), 6), "wnus-b");
}
