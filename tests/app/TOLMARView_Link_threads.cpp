/*
 * Runs the view's transfers for real (read back, slot recall, whole-machine read and write,
 * shutdown mid-transfer) against the device emulator over both transports. The parameterised
 * fixture connects in SetUp. Each test seeds the emulator's images through Mutate and starts a
 * view request. It then waits for the recorded posted messages while pumping the Qt event loop.
 * Finally it compares the record range of a program image with the emulator's state, read under
 * the model lock.
 */
#include "ViewLinkFixture.h"

#include "GradientProgressCtrl.h"
#include "WaitUntil.h"

#include <algorithm>

// The view's transfers run for real: the communication thread against the device emulator, over
// a loopback TCP port and over the in-process HID port.

namespace {

using devsim::Request;

// Each test runs once per Transport value, so both the TCP and the HID links go through the same
// checks.
class ViewTransferTest : public ViewLinkTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        // An ASSERT failure in SetUp ends the test before its body runs, so no test works on an
        // unconnected view.
        ASSERT_TRUE(Connect(GetParam()));
    }
    // Waits for the message while the user-interface thread handles its events.
    bool WaitWithEvents(UINT msg, int count = 1) {
        return WaitUntil(
            [&] {
                // The communication thread's results arrive as posted messages, which only reach
                // the recorder when the event loop runs; without this pump the wait would time out
                // after 10 s.
                QCoreApplication::processEvents();
                return recorder.Count(msg) >= count;
            },
            std::chrono::milliseconds(10000));
    }
    // Compares only from the first music record to the end of the last output record; bytes
    // outside that range, such as the system data, are left out of the comparison.
    static bool RecordsEqual(const uint8_t* program, const devsim::DeviceState::Image& device) {
        const int from = RecordBase(kClassMusic, 0);
        const int to = RecordBase(kClassOutput, kOutCount - 1) + kOutSize;
        return std::equal(program + from, program + to, device.begin() + from);
    }
    // A deterministic pattern truncated to a byte: seed 1 gives 34 at index 0 (29 + 0 + 5) and 47
    // at index 1, so images filled with different seeds differ and a mixed-up slot shows.
    static void Fill(devsim::DeviceState::Image& image, int seed) {
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(seed * 29 + i * 13 + 5);
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Transports, ViewTransferTest,
                         ::testing::Values(Transport::Tcp, Transport::Hid), TransportName);

TEST_P(ViewTransferTest, TheConnectionReadBackMirrorsTheDevice) {
    device.Mutate([](devsim::DeviceState& s) { Fill(s.working, 1); });
    EXPECT_EQ(g_nStatus[kStatusReadyWait], 0);
    {
        // Requests go into the queue under the model lock, because the communication thread reads
        // it concurrently.
        ModelGuard guard(ModelLock());
        view->SetSeqCount(0);
        view->RequestSystemData(1);
        view->RequestSlotChannels(0, 1);
    }
    ASSERT_TRUE(WaitWithEvents(kMsgTransferDone));
    ASSERT_EQ(recorder.Count(kMsgSlotRead), 1);
    EXPECT_EQ(Received(kMsgSlotRead)[0].wParam, 0u);
    EXPECT_EQ(Received(kMsgTransferDone)[0].lParam, 0);
    const auto state = device.State();
    ModelGuard guard(ModelLock());
    EXPECT_TRUE(RecordsEqual(g_byCurImage, state.working));
}

TEST_P(ViewTransferTest, ASlotReadRecallsTheSlotIntoTheCurrentData) {
    // The test checks that slot 3 is read from the emulator's stored[2], so the view's slot
    // numbers sit one above the emulator's indices.
    device.Mutate([](devsim::DeviceState& s) { Fill(s.stored[2], 3); });
    view->RequestSlotChannels(3, 1);
    ASSERT_TRUE(WaitWithEvents(kMsgSlotRead));
    EXPECT_EQ(Received(kMsgSlotRead)[0].wParam, 3u);
    ASSERT_TRUE(WaitWithEvents(kMsgTransferDone));
    const auto state = device.State();
    {
        ModelGuard guard(ModelLock());
        EXPECT_TRUE(RecordsEqual(g_byCurImage, state.stored[2]));
    }
    // The record reads went out without the stored-preset marker, between the hold-off writes.
    const auto requests = device.Requests();
    std::vector<Request> reads;
    for (const Request& r : requests)
        if (r.command == kCommandRead && r.dataClass != kClassSystem) reads.push_back(r);
    // Sixteen record reads, each tagged with slot 3 and unit 0.
    ASSERT_EQ(reads.size(), 16u);
    for (const Request& r : reads) {
        EXPECT_EQ(r.slot, 3);
        EXPECT_EQ(r.unit, 0);
    }
    // Polled rather than checked once, since the closing system-data write can still arrive after
    // the transfer-done message.
    EXPECT_TRUE(WaitUntil([&] {
        const auto all = device.Requests();
        return std::count_if(all.begin(), all.end(), [](const Request& r) {
                   return r.command == kCommandWrite && r.dataClass == kClassSystem &&
                          r.channel == kItemSystemData;
               }) == 2;
    }));
}

TEST_P(ViewTransferTest, TheWholeMachineReadFillsTheStoredImages) {
    device.Mutate([](devsim::DeviceState& s) {
        for (int i = 0; i < 6; ++i)
            Fill(s.stored[static_cast<size_t>(i)], 10 + i);
    });
    EXPECT_EQ(view->ReadWholeMachineFromDevice(), 1);
    ASSERT_TRUE(WaitWithEvents(kMsgMachineRead));
    ASSERT_TRUE(WaitWithEvents(kMsgTransferDone));
    EXPECT_EQ(Received(kMsgTransferDone)[0].lParam, 0);
    const auto state = device.State();
    ModelGuard guard(ModelLock());
    for (int s = 0; s < 6; ++s)
        EXPECT_TRUE(RecordsEqual(g_byStoredImages[s], state.stored[static_cast<size_t>(s)])) << s;
}

TEST_P(ViewTransferTest, TheWholeMachineWriteStoresAllSixSlotsAndEndsTheBarAt117) {
    {
        ModelGuard guard(ModelLock());
        // Each slot gets its own pattern, s * 37 + i * 3 + 1, so a slot written to the wrong place
        // fails the comparison below.
        for (int s = 0; s < kPresetSlots; ++s)
            for (int i = 0; i < kImageSize; ++i)
                g_byStoredImages[s][i] = static_cast<uint8_t>(s * 37 + i * 3 + 1);
    }
    view->SendWholeMachine();
    ASSERT_TRUE(WaitWithEvents(kMsgTransferDone));
    const auto done = Received(kMsgTransferDone);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].wParam, 0u);
    // This write finishes with lParam 1, while the read transfers above finish with lParam 0.
    EXPECT_EQ(done[0].lParam, 1);
    const auto state = device.State();
    {
        ModelGuard guard(ModelLock());
        for (int s = 0; s < kPresetSlots; ++s)
            EXPECT_TRUE(RecordsEqual(g_byStoredImages[s], state.stored[static_cast<size_t>(s)]))
                << s;
    }
    CGradientProgressCtrl* bar = view->GetDisplayDlg()->GetProgressBar();
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return bar->GetPos() == 117;
    }));
    // The bar ends one short of its upper bound: position 117 out of 118.
    EXPECT_EQ(bar->GetUpper(), 118);
    EXPECT_TRUE(view->GetDisplayDlg()->isVisible());
    // The view's transfer-end handling clears the flag; the window goes at its next tick.
    g_bTransfer = 0;
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return !view->GetDisplayDlg()->isVisible();
    }));
}

// Shutting the view down in the middle of a transfer stops the thread before the progress window
// goes; the positions still posted reach nothing.
TEST_P(ViewTransferTest, ClosingTheViewDuringATransferTouchesNoDeletedWindow) {
    view->SendWholeMachine();
    // Over 20 requests seen means the write is under way when the view is destroyed.
    EXPECT_TRUE(WaitUntil([&] { return device.RequestCount() > 20; }));
    view.reset();
    // Pumping events delivers any positions posted before the shutdown, which must land nowhere.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // A new view on the HID port with scaled timings gives the fixture's tear-down an object to
    // work on.
    view = std::make_unique<CTOLMARView>(); // for the fixture's tear-down
    view->SetLinkTransports(std::make_unique<devsim::DevsimHidPort>(device), ScaledLinkTimings());
}
