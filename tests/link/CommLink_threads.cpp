#include "CommThread.h"
#include "DevsimHidPort.h"
#include "Frames.h"
#include "KTV_Data.h"
#include "LinkGlobals.h"
#include "MessageRecorder.h"
#include "ModelFrameBuilders.h"
#include "ScaledLinkTimings.h"
#include "TcpServer.h"
#include "ThreadWaits.h"
#include "TransportParam.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <thread>

// The communication thread run for real against the device emulator, over a loopback TCP port
// and over the in-process HID port, with the link's time-outs scaled down.

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using devsim::FaultKind;
using devsim::Request;

namespace {

// A stop ends a wait of several seconds at once; the bound leaves room for a loaded machine.
constexpr auto kPromptStop = 2000ms;

bool IsItemRead(const Request& r, int item) {
    return r.command == kCommandRead && r.dataClass == kClassSystem && r.channel == item;
}

class CommLinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLinkGlobals();
        InstallModelFrameBuilders();
        for (auto* flag : {&g_nLinkType, &g_bLinkOpen, &g_bNetReady, &g_bAutoSend, &g_bTransfer,
                           &g_bUpdateAbort})
            *flag = 0;
        ASSERT_TRUE(server.Start(0));
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        g_nDevicePort = server.Port();
    }

    void TearDown() override {
        if (link) {
            link->StopCommThread(1);
            link->CloseUsbDevice();
        }
        link.reset();
        if (socket) socket->Close();
        server.Stop();
        ResetDeviceAddress();
        g_nLinkType = 0;
        g_bNetReady = 0;
        g_bAutoSend = 0;
        ResetLinkGlobals();
    }

    bool IsTcp() const { return transport == Transport::Tcp; }

    // Builds the link with the fixture's timings; with nothing changed, the change scan hands out
    // the status request.
    void Build() {
        link.reset();
        socket = std::make_unique<CNet_Socket>(timings);
        socket->SetProbes({[this](const QString&) { return onDeviceSubnet.load(); },
                           [this](const QString& address, std::chrono::milliseconds timeout,
                                  const CEvent* cancel) {
                               // A slow ping lasts its time-out unless it is cancelled.
                               ++pings;
                               if (slowPing && cancel) {
                                   ++pingsWaiting;
                                   cancel->Wait(timeout);
                                   --pingsWaiting;
                               } else if (slowPing) {
                                   std::this_thread::sleep_for(timeout);
                               }
                               return address == QLatin1String("127.0.0.1");
                           }});
        link = std::make_unique<CCommLink>(parser, *socket, hid, timings);
        link->SetChangeProvider(
            [] { return FrameSink::BuildParamFrame(kClassStatusRequest, 0, 0); });
    }

    // Builds the link with the parameter set's own send scan as its change provider, as the main
    // view installs it. The provider owns the set, so that the thread never reaches one that
    // has gone; it lives until the link is built anew.
    CKTV_Data& BuildWithDocumentScan() {
        InitAllData();
        auto doc = std::make_shared<CKTV_Data>();
        Build();
        link->SetChangeProvider([doc] { return doc->SendNextChange(); });
        return *doc;
    }

    // Opens the transport the way the connection code does.
    bool OpenLink() {
        if (!link) Build();
        if (IsTcp()) {
            socket->SetReachable(1);
            if (!socket->Connect()) return false;
            g_nLinkType = kLinkWifi;
            g_bNetReady = 1;
            return true;
        }
        g_nLinkType = kLinkUsb;
        return link->OpenUsbDevice(devsim::DevsimHidPort::kPath);
    }

    // A connection: the ready probe and the version request are queued, the thread starts.
    void Connect() {
        ASSERT_TRUE(OpenLink());
        g_nStatus[kStatusReadyWait] = 1;
        parser.AddToQueue(BuildReadCommandFrame(kItemReady, 0));
        parser.AddToQueue(BuildReadCommandFrame(kItemVersion, 0));
        link->StartCommThread();
    }

    // Connected and polling the status.
    void ConnectAndPoll() {
        Connect();
        ASSERT_TRUE(recorder.WaitFor(kMsgDeviceStatus, 1, 3000ms));
    }

    template <typename Pred> int CountRequests(Pred pred) const {
        const auto requests = device.Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), pred));
    }
    int ItemReads(int item) const {
        return CountRequests([item](const Request& r) { return IsItemRead(r, item); });
    }
    // Waits until the device has received `count` more requests than `before`.
    bool WaitForMoreRequests(size_t before, size_t count = 1) {
        return device.WaitForRequests(before + count, 3000ms);
    }
    // Waits until the device stops receiving requests (none for three event waits); false when
    // requests still come after the deadline. `count` is the count then.
    bool WaitForQuiet(size_t& count, std::chrono::milliseconds deadline = 5000ms) {
        const auto end = Clock::now() + deadline;
        count = device.RequestCount();
        for (int calm = 0; calm < 3;) {
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(timings.eventWait);
            const size_t now = device.RequestCount();
            calm = now == count ? calm + 1 : 0;
            count = now;
        }
        return true;
    }
    size_t SettledRequestCount() {
        size_t count = 0;
        EXPECT_TRUE(WaitForQuiet(count)) << "the link kept sending";
        return count;
    }
    // Waits until the link's thread waits inside a read or write of the transport.
    bool WaitForBlockedLink() {
        return IsTcp() ? server.WaitForBlockedReceives(1, 3000ms)
                       : hid.WaitForBlockedCalls(1, 3000ms);
    }

    Transport transport = Transport::Tcp;
    LinkTimings timings = ScaledLinkTimings();
    std::atomic<bool> onDeviceSubnet{true};
    std::atomic<bool> slowPing{false};
    std::atomic<int> pings{0};
    std::atomic<int> pingsWaiting{0}; // slow pings waiting for their time-out or a cancel

    MessageRecorder recorder;
    devsim::Device device;
    devsim::TcpServer server{device};
    devsim::DevsimHidPort hid{device};
    CKTVCommand parser;
    std::unique_ptr<CNet_Socket> socket;
    std::unique_ptr<CCommLink> link;
};

// The behaviours both transports share.
class CommLinkTest : public CommLinkFixture, public ::testing::WithParamInterface<Transport> {
protected:
    CommLinkTest() { transport = GetParam(); }
};

class TcpLinkTest : public CommLinkFixture {};

class UsbLinkTest : public CommLinkFixture {
protected:
    UsbLinkTest() { transport = Transport::Hid; }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Transports, CommLinkTest,
                         ::testing::Values(Transport::Tcp, Transport::Hid), TransportName);

// --- Normal operation -----------------------------------------------------------------------

TEST_P(CommLinkTest, ConnectionRequestsCompleteThenTheIdleLinkPollsTheStatus) {
    Connect();
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceVersion));
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceStatus, 5, 3000ms));
    EXPECT_EQ(g_nStatus[kStatusReadyWait], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_byDeviceVersion), 11), "WNUS-BV1.00");

    const auto requests = device.Requests();
    ASSERT_GE(requests.size(), 7u);
    EXPECT_TRUE(IsItemRead(requests[0], kItemReady));
    EXPECT_TRUE(IsItemRead(requests[1], kItemVersion));
    for (size_t i = 2; i < requests.size(); ++i)
        EXPECT_TRUE(IsItemRead(requests[i], kItemStatus)) << i;
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
    EXPECT_EQ(server.Connections(), IsTcp() ? 1 : 0);
}

// The parameter set's own send scan, as the main view installs it.
TEST_P(CommLinkTest, AnEditOnTheUserInterfaceThreadReachesTheWorkingImage) {
    CKTV_Data& doc = BuildWithDocumentScan();
    ConnectAndPoll();

    constexpr int kOutput = 3, kGeneralUnit = 31, kGain = 345;
    const int unit = UnitOffset(kClassOutput, kOutput, kGeneralUnit);
    g_bAutoSend = 1;
    doc.GetOutData(kOutput)->SetGain(kGain);
    ASSERT_TRUE(WaitUntil([&] { return ReadWord(&device.State().working[unit + 2]) == kGain; }));
    const auto working = device.State().working;
    {
        ModelGuard guard(ModelLock());
        EXPECT_TRUE(std::equal(g_byCurImage + unit, g_byCurImage + unit + kUnitSize,
                               working.begin() + unit));
    }
    EXPECT_EQ(CountRequests([](const Request& r) {
                  return r.command == kCommandWrite && r.dataClass == kClassOutput &&
                         r.channel == kOutput && r.unit == kGeneralUnit;
              }),
              1);
    // The link goes back to polling.
    const int polls = recorder.Count(kMsgDeviceStatus);
    EXPECT_TRUE(recorder.WaitFor(kMsgDeviceStatus, polls + 2));
    link->StopCommThread(1);
}

TEST_P(CommLinkTest, AReadBackOfAPresetFillsTheCurrentImage) {
    device.Mutate([](devsim::DeviceState& s) {
        for (size_t i = 0; i < s.working.size(); ++i)
            s.working[i] = static_cast<uint8_t>(i * 7 + 3);
    });
    ConnectAndPoll();
    for (int c = 0; c < kMusicCount; ++c)
        parser.AddToQueue(BuildReadBlockFrame(0, kClassMusic, c, 1, 1));
    for (int c = 0; c < kOutCount; ++c)
        parser.AddToQueue(BuildReadBlockFrame(0, kClassOutput, c, 1, 1));
    ASSERT_TRUE(recorder.WaitFor(kMsgSlotRead));

    const auto working = device.State().working;
    ModelGuard guard(ModelLock());
    const int from = RecordBase(kClassMusic, 0);
    const int to = RecordBase(kClassOutput, kOutCount - 1) + kOutSize;
    EXPECT_TRUE(std::equal(g_byCurImage + from, g_byCurImage + to, working.begin() + from));
}

// With an empty queue the first pass only queues the next change; the following pass sends it.
// The serial step makes the head the current serial item instead, clearing the link-state flags.
TEST_P(CommLinkTest, AnEmptyQueueFirstOnlyQueuesTheNextChange) {
    ASSERT_TRUE(OpenLink());
    auto transaction = [&] { return IsTcp() ? link->NetTransaction() : link->UsbTransaction(); };
    EXPECT_EQ(transaction(), 0);
    EXPECT_EQ(parser.GetQueueCount(), 1);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(device.RequestCount(), 0u);
    EXPECT_EQ(transaction(), 1);
    EXPECT_EQ(device.RequestCount(), 1u);
    EXPECT_EQ(parser.GetQueueCount(), 0);

    g_nLinkType = kLinkSerial;
    EXPECT_EQ(link->SerialTransaction(), 0);
    ASSERT_EQ(parser.GetQueueCount(), 1);
    EXPECT_EQ(parser.GetSerialItem(), nullptr);
    g_byLinkFlags[kLinkFlagBytes - 1] = 1;
    EXPECT_EQ(link->SerialTransaction(), 1);
    EXPECT_EQ(parser.GetSerialItem(), parser.GetQueueHead());
    EXPECT_EQ(g_nStatus[kStatusSerialItem], 1);
    EXPECT_EQ(g_byLinkFlags[kLinkFlagBytes - 1], 0);
    EXPECT_EQ(parser.GetQueueCount(), 1);
}

// The second loop procedure waits for its step event without limit, then runs the transactions
// of the link type back to back, until it is stopped.
TEST_P(CommLinkTest, TheSecondLoopRunsTransactionsWhileItsStepEventIsSet) {
    timings.usbReportWait = 5000ms;
    timings.netReceiveTimeout = 5000ms;
    ASSERT_TRUE(OpenLink());
    g_nStatus[kStatusReadyWait] = 1;
    parser.AddToQueue(BuildReadCommandFrame(kItemReady, 0));
    parser.AddToQueue(BuildReadCommandFrame(kItemVersion, 0));
    link->StartLinkLoop();
    ASSERT_TRUE(WaitUntilNamedThreadWaits("dsp-link")); // for its step event
    std::this_thread::sleep_for(2 * timings.eventWait); // past the other loop's event wait
    EXPECT_EQ(device.RequestCount(), 0u);
    link->SetCommEvent(CCommLink::kEventNormal);
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceVersion));
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceStatus, 3));

    device.SetStandingFault(devsim::Fault{FaultKind::Silent, 0, {}});
    ASSERT_TRUE(WaitForMoreRequests(device.RequestCount()));
    ASSERT_TRUE(WaitForBlockedLink()); // the read is waiting for the reply
    const auto start = Clock::now();
    EXPECT_EQ(link->StopCommThread(1), 1);
    EXPECT_LT(Clock::now() - start, kPromptStop);
    EXPECT_EQ(link->IsThreadAlive(), 0);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
}

// Over the serial link the loop makes each queue head the current serial item and hands over to
// the serial worker, which here carries it to the emulator and feeds the reply to the parser one
// byte at a time. A worker still busy when the loop is stopped sees the quit event.
TEST_F(CommLinkFixture, TheSecondLoopCarriesTheQueueThroughTheSerialWorker) {
    Build();
    struct Turn {
        bool itemIsHead;
        int statusWord;
        uint8_t flagByte;
    };
    // The worker's record, owned by the worker so that it outlives every call.
    struct Worker {
        std::vector<Turn> turns; // read after the loop has ended
        std::atomic<bool> stall{false};
        std::atomic<bool> stalled{false};
    };
    const auto worker = std::make_shared<Worker>();
    link->SetSerialHandOver([this, worker](const CEvent& quit) {
        CSendData* item = parser.GetSerialItem();
        worker->turns.push_back({item != nullptr && item == parser.GetQueueHead(),
                                 g_nStatus[kStatusSerialItem], g_byLinkFlags[3]});
        g_byLinkFlags[3] = 1; // the next step clears it again
        if (worker->stall) {
            worker->stalled = true;
            quit.Wait(5000ms);
            return;
        }
        for (const auto& reply :
             device.Feed(item->GetData(), static_cast<size_t>(item->GetLength())))
            for (const uint8_t byte : reply.bytes)
                if (parser.OnByte(byte) == 1) break;
    });
    g_nLinkType = kLinkSerial;
    g_nStatus[kStatusReadyWait] = 1;
    parser.AddToQueue(BuildReadCommandFrame(kItemReady, 0));
    parser.AddToQueue(BuildReadCommandFrame(kItemVersion, 0));
    link->StartLinkLoop();
    link->SetCommEvent(CCommLink::kEventNormal);
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceVersion));
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceStatus, 3));

    worker->stall = true;
    ASSERT_TRUE(WaitUntil([&] { return worker->stalled.load(); }));
    const auto start = Clock::now();
    EXPECT_EQ(link->StopCommThread(1), 1);
    EXPECT_LT(Clock::now() - start, kPromptStop);
    EXPECT_EQ(parser.GetSerialItem(), parser.GetQueueHead()); // the stalled item stays current

    const auto requests = device.Requests();
    ASSERT_GE(requests.size(), 5u);
    EXPECT_TRUE(IsItemRead(requests[0], kItemReady));
    EXPECT_TRUE(IsItemRead(requests[1], kItemVersion));
    EXPECT_TRUE(IsItemRead(requests[2], kItemStatus));
    for (const Turn& turn : worker->turns) {
        EXPECT_TRUE(turn.itemIsHead);
        EXPECT_EQ(turn.statusWord, 1);
        EXPECT_EQ(turn.flagByte, 0);
    }
    parser.ClearQueue();
    EXPECT_EQ(parser.GetSerialItem(), nullptr);
    EXPECT_EQ(g_nStatus[kStatusSerialItem], 0);
}

// --- Losing the link ------------------------------------------------------------------------

// Over USB the read waits one report time-out; over TCP the message is first sent again after a
// reconnect, twice in all, and the third attempt reports the loss without sending.
TEST_P(CommLinkTest, ASilentDeviceIsReportedLostOnceAndTheLinkGoesIdle) {
    ConnectAndPoll();
    const int connections = server.Connections();
    device.SetStandingFault(devsim::Fault{FaultKind::Silent, 0, {}});
    const auto silentFrom = Clock::now();
    ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost, 1, 3000ms));
    const auto took = Clock::now() - silentFrom;

    const auto bound = IsTcp() ? 2 * (timings.netReceiveTimeout + timings.netReconnectPause)
                               : timings.usbReportWait;
    EXPECT_GE(took, bound - 50ms);
    EXPECT_LT(took, bound + 1000ms);
    // The requests: the ready probe, the version request, one per status reply, and the ones
    // left unanswered.
    const size_t settled = SettledRequestCount();
    const size_t unanswered = settled - 2 - static_cast<size_t>(recorder.Count(kMsgDeviceStatus));
    EXPECT_EQ(unanswered, IsTcp() ? 2u : 1u);
    if (IsTcp()) {
        EXPECT_EQ(server.Connections(), connections + 2);
    }
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
    EXPECT_EQ(recorder.Messages().back().lParam, 0);
    EXPECT_EQ(g_bNetReady, 0);
}

TEST_P(CommLinkTest, AResendRequestSendsTheMessageAgainAndItCompletes) {
    timings.usbReportWait = 3000ms; // far longer than sending again at once takes
    device.QueueFault({FaultKind::Resend, 0, [](const Request& r) { return IsItemRead(r, 4); }});
    const auto start = Clock::now();
    Connect();
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceVersion, 1, 3000ms));
    EXPECT_EQ(ItemReads(kItemVersion), 2);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
    if (IsTcp()) {
        EXPECT_EQ(server.Connections(), 2); // after the receive time-out the socket reconnects
    } else {
        EXPECT_LT(Clock::now() - start, timings.usbReportWait); // sent again at once
    }
}

TEST_P(CommLinkTest, AMessageRefusedTwiceIsReportedLostWithoutAThirdSend) {
    device.SetStandingFault(
        devsim::Fault{FaultKind::Resend, 0, [](const Request& r) { return IsItemRead(r, 4); }});
    Connect();
    ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost, 1, 3000ms));
    SettledRequestCount();
    EXPECT_EQ(ItemReads(kItemVersion), 2);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
    EXPECT_EQ(recorder.Count(kMsgDeviceVersion), 0);
}

TEST_P(CommLinkTest, AnEmptyDataReplyIdlesTheLinkUntilItIsStartedAgain) {
    ConnectAndPoll();
    device.QueueFault(FaultKind::EmptyData);
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceAbnormal));
    EXPECT_EQ(g_bDeviceAbnormal, 1);
    const size_t idle = SettledRequestCount();
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);

    link->StopCommThread(1);
    ASSERT_TRUE(OpenLink());
    link->StartCommThread();
    EXPECT_EQ(g_bDeviceAbnormal, 0);
    EXPECT_TRUE(WaitForMoreRequests(idle, 3));
}

// The update dialog's forced end stops the polling at once; the link stays idle after the flag
// is down again, until the thread is started anew.
TEST_P(CommLinkTest, AForcedUpdateEndIdlesTheLinkUntilItIsStartedAgain) {
    ConnectAndPoll();
    g_bUpdateAbort = 1;
    size_t idle = 0;
    ASSERT_TRUE(WaitForQuiet(idle)) << "the link kept polling";
    g_bUpdateAbort = 0;
    size_t after = 0;
    ASSERT_TRUE(WaitForQuiet(after)) << "the link polled again";
    EXPECT_EQ(after, idle);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);

    link->StopCommThread(1);
    ASSERT_TRUE(OpenLink());
    link->StartCommThread();
    EXPECT_TRUE(WaitForMoreRequests(idle, 3));
}

TEST_P(CommLinkTest, AConfirmationMessageGetsTheLongerWait) {
    ConnectAndPoll();
    // Over USB the module acknowledges later than a normal report wait allows; over TCP it
    // restarts without a reply.
    const int slow = static_cast<int>(timings.usbReportWait.count()) + 200;
    device.QueueFault({IsTcp() ? FaultKind::Silent : FaultKind::Delay, slow, [](const Request& r) {
                           return r.command == kCommandWrite && r.channel == kItemWifiDefault;
                       }});
    auto message = BuildCommandFrame(kItemWifiDefault, 0);
    message->SetConfirm(1);
    g_bTransfer = 1;
    parser.AddToQueue(std::move(message));
    ASSERT_TRUE(recorder.WaitFor(kMsgConfirmResult, 1, 3000ms));
    // USB reads the module's acknowledgement; TCP reports the end after its pauses unread.
    const auto result = recorder.Messages();
    const auto confirm = std::find_if(result.begin(), result.end(),
                                      [](const auto& m) { return m.msg == kMsgConfirmResult; });
    EXPECT_EQ(confirm->lParam, IsTcp() ? 0 : 1);
    if (IsTcp()) {
        EXPECT_EQ(g_bTransfer, 0);
    }
    // Sent once, never again, and the link goes on.
    const int polls = recorder.Count(kMsgDeviceStatus);
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceStatus, polls + 2, 3000ms));
    EXPECT_EQ(CountRequests([](const Request& r) { return r.channel == kItemWifiDefault; }), 1);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
}

// --- TCP ------------------------------------------------------------------------------------

TEST_F(TcpLinkTest, WithoutAnAdapterOnTheDeviceSubnetTheLinkIsLostWithoutReconnecting) {
    struct Case {
        const char* what;
        devsim::Fault fault;
        LPARAM lParam;
    };
    // A dribbling reply keeps the receive busy past the reply limit without completing.
    const Case cases[] = {
        {"silent", {FaultKind::Silent, 0, {}}, 0},
        {"dribbling", {FaultKind::Split, 1, {}}, 2},
    };
    timings.netReplyLimit = 60ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.Clear();
        device.ClearFaults();
        ConnectAndPoll();
        const int connections = server.Connections();
        onDeviceSubnet = false;
        device.SetStandingFault(c.fault);
        ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost, 1, 3000ms));
        EXPECT_EQ(recorder.Messages().back().lParam, c.lParam);
        SettledRequestCount();
        EXPECT_EQ(server.Connections(), connections);
        EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
        EXPECT_EQ(g_bNetReady, 0);
        link->StopCommThread(1);
        socket->Close();
        parser.ClearQueue();
        onDeviceSubnet = true;
    }
}

TEST_F(TcpLinkTest, ADribblingReplyPastTheLimitReconnectsWhenTheSubnetIsThere) {
    timings.netReplyLimit = 60ms;
    ConnectAndPoll();
    device.QueueFault(FaultKind::Split, 1);
    ASSERT_TRUE(server.WaitForConnections(2, 3000ms));
    const int polls = recorder.Count(kMsgDeviceStatus);
    EXPECT_TRUE(recorder.WaitFor(kMsgDeviceStatus, polls + 2));
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
}

// A connection the device drops in the middle of a transaction is connected again at once (no
// pause, no waiting for the receive time-out) and the message is sent again; when the device is
// gone the attempts run out and the loss is reported once. Never a SIGPIPE, never a busy loop.
TEST_F(TcpLinkTest, AConnectionDroppedMidTransactionReconnectsOrIsReportedLost) {
    struct Case {
        const char* what;
        void (devsim::TcpServer::*drop)();
        bool deviceStays;
    };
    const Case cases[] = {
        {"closed", &devsim::TcpServer::CloseConnection, true},
        {"reset", &devsim::TcpServer::ResetConnection, true},
        {"closed for good", &devsim::TcpServer::CloseConnection, false},
    };
    timings.netReceiveTimeout = 4000ms;
    timings.netReconnectPause = 1000ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.Clear();
        ASSERT_TRUE(server.Start(0));
        g_nDevicePort = server.Port();
        device.ClearFaults();
        ConnectAndPoll();
        device.QueueFault(FaultKind::Silent);
        const size_t before = device.RequestCount();
        ASSERT_TRUE(WaitForMoreRequests(before));
        ASSERT_TRUE(WaitForBlockedLink()); // the link now waits for the reply
        const auto droppedAt = Clock::now();
        if (c.deviceStays) {
            const int connections = server.Connections();
            (server.*c.drop)();
            ASSERT_TRUE(server.WaitForConnections(connections + 1, 1000ms));
            const int polls = recorder.Count(kMsgDeviceStatus);
            ASSERT_TRUE(recorder.WaitFor(kMsgDeviceStatus, polls + 1, 1000ms));
            EXPECT_LT(Clock::now() - droppedAt, timings.netReconnectPause);
            EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
        } else {
            server.Stop(); // closes the connection and refuses new ones
            ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost, 1, 6000ms));
            // Reconnected at once, failed to send, paused, failed again: then the third attempt.
            EXPECT_LT(Clock::now() - droppedAt, 2 * timings.netReconnectPause + 1000ms);
            const std::clock_t cpu = std::clock();
            std::this_thread::sleep_for(300ms);
            EXPECT_LT(static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC, 0.15);
            EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
        }
        link->StopCommThread(1);
        socket->Close();
        parser.ClearQueue();
        server.Stop();
    }
}

// A device that closes the connection after every second request and asks for every message
// once more: each message after the close first goes into the closed connection. That write got
// no reply and is not one of the message's two attempts, so the edit still arrives.
TEST_F(TcpLinkTest, AWriteIntoAConnectionTheDeviceHadClosedIsNotAnAttempt) {
    CKTV_Data& doc = BuildWithDocumentScan();
    std::atomic<int> requests{0};
    const devsim::FaultsClearedOnExit clearFaults(device); // before requests goes
    device.SetStandingFault(devsim::Fault{FaultKind::Resend, 0, [&](const Request&) {
                                              if (++requests % 2 == 1) return true; // 'R'
                                              server.CloseConnection(); // after this reply
                                              return false;
                                          }});
    Connect();
    ASSERT_TRUE(recorder.WaitFor(kMsgDeviceVersion, 1, 5000ms));

    constexpr int kOutput = 3, kGeneralUnit = 31, kGain = 345;
    const int unit = UnitOffset(kClassOutput, kOutput, kGeneralUnit);
    g_bAutoSend = 1;
    doc.GetOutData(kOutput)->SetGain(kGain);
    EXPECT_TRUE(
        WaitUntil([&] { return ReadWord(&device.State().working[unit + 2]) == kGain; }, 5000ms));
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
    EXPECT_GE(server.Connections(), 4);
    link->StopCommThread(1);
}

// A device that accepts every connection and closes it at once is a dead link: reported once,
// after a few connections, without a busy loop.
TEST_F(TcpLinkTest, ADeviceThatClosesEveryConnectionAtOnceIsReportedLostOnce) {
    ConnectAndPoll();
    const int connections = server.Connections();
    server.SetCloseOnAccept(true);
    server.CloseConnection();
    ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost, 1, 3000ms));
    EXPECT_EQ(recorder.Messages().back().lParam, 0);
    const std::clock_t cpu = std::clock();
    std::this_thread::sleep_for(3 * timings.eventWait);
    EXPECT_LT(static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC, 0.3);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
    EXPECT_LE(server.Connections() - connections, 4);
    EXPECT_EQ(g_bNetReady, 0);
}

// A stop that comes while the thread connects again (its ping, then its connection wait) ends
// that wait instead of waiting for it.
TEST_F(TcpLinkTest, StopReturnsPromptlyWhileTheLinkConnectsAgain) {
    timings.pingTimeout = 10000ms;
    ConnectAndPoll();
    slowPing = true;
    const int before = pings;
    server.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return pings > before && pingsWaiting > 0; }));
    const auto start = Clock::now();
    EXPECT_EQ(link->StopCommThread(1), 1);
    EXPECT_LT(Clock::now() - start, kPromptStop);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
}

// --- USB ------------------------------------------------------------------------------------

TEST_F(UsbLinkTest, AFailedReportWriteIsReportedAtOnce) {
    timings.usbReportWait = 3000ms;
    ConnectAndPoll();
    hid.SetWriteFailure(true);
    const auto start = Clock::now();
    ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost, 1, 3000ms));
    EXPECT_LT(Clock::now() - start, 1500ms); // not after the 3 s report wait
    std::this_thread::sleep_for(3 * timings.eventWait);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
}

// A device that takes no report holds no write past its bound: with the short bound the reply's
// wait reports the loss once; with a long one a stop ends the write at once.
TEST_F(UsbLinkTest, AReportTheDeviceNeverTakesIsBoundedInTimeAndByAStop) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        recorder.Clear();
        timings.usbWriteWait = stop ? 60000ms : 20ms;
        Build();
        ConnectAndPoll();
        hid.SetWriteStall(true);
        const auto stalledAt = Clock::now();
        if (stop) {
            ASSERT_TRUE(WaitForBlockedLink()); // the link waits inside a write now
            const auto start = Clock::now();
            EXPECT_EQ(link->StopCommThread(1), 1);
            EXPECT_LT(Clock::now() - start, kPromptStop);
            EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
        } else {
            ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost, 1, 3000ms));
            EXPECT_LT(Clock::now() - stalledAt, timings.usbReportWait + 1500ms);
            std::this_thread::sleep_for(3 * timings.eventWait);
            EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
            link->StopCommThread(1);
        }
        hid.SetWriteStall(false);
        link->CloseUsbDevice();
        parser.ClearQueue();
    }
}

// The write step finds the device closed: it opens it again and the transaction goes on, or
// reports the loss once and stays idle (one reopen attempt, not one per pass).
TEST_F(UsbLinkTest, AClosedDeviceIsReopenedOrReportedOnce) {
    for (const bool reopens : {true, false}) {
        SCOPED_TRACE(reopens);
        recorder.Clear();
        device.ClearRequests();
        Build();
        const auto attempts = std::make_shared<std::atomic<int>>(0);
        link->SetUsbReopen([this, attempts, reopens] {
            ++*attempts;
            return reopens && link->OpenUsbDevice(devsim::DevsimHidPort::kPath);
        });
        g_nLinkType = kLinkUsb;
        g_nStatus[kStatusReadyWait] = 1;
        parser.AddToQueue(BuildReadCommandFrame(kItemReady, 0));
        parser.AddToQueue(BuildReadCommandFrame(kItemVersion, 0));
        link->StartCommThread();
        if (reopens) {
            ASSERT_TRUE(recorder.WaitFor(kMsgDeviceVersion));
            EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
        } else {
            ASSERT_TRUE(recorder.WaitFor(kMsgLinkLost));
            std::this_thread::sleep_for(3 * timings.eventWait);
            EXPECT_EQ(recorder.Count(kMsgLinkLost), 1);
            EXPECT_EQ(device.RequestCount(), 0u);
        }
        EXPECT_EQ(*attempts, 1);
        link->StopCommThread(1);
        link->CloseUsbDevice();
        parser.ClearQueue();
    }
}

// The deadline counts from before the first report was written: a reply that starts arriving
// after it is a lost link even though its reports would complete it.
TEST_F(UsbLinkTest, ARecordReplyOverSeveralReportsCompletesWithinTheDeadline) {
    for (const auto deadline : {1000ms, 20ms}) {
        SCOPED_TRACE(deadline.count());
        recorder.Clear();
        timings.usbReplyDeadline = deadline;
        Build();
        ConnectAndPoll();
        device.QueueFault(
            {FaultKind::Delay, 60, [](const Request& r) { return r.dataClass == kClassOutput; }});
        parser.AddToQueue(BuildReadBlockFrame(0, kClassOutput, kOutCount - 1, 1, 1));
        if (deadline > 100ms) {
            EXPECT_TRUE(recorder.WaitFor(kMsgSlotRead));
            EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
        } else {
            EXPECT_TRUE(recorder.WaitFor(kMsgLinkLost));
            EXPECT_EQ(recorder.Count(kMsgSlotRead), 0);
        }
        link->StopCommThread(1);
        link->CloseUsbDevice();
        parser.ClearQueue();
    }
}

// --- Thread lifecycle -----------------------------------------------------------------------

TEST_P(CommLinkTest, StopReturnsPromptlyInTheMiddleOfARead) {
    timings.usbReportWait = 5000ms;
    timings.netReceiveTimeout = 5000ms;
    ConnectAndPoll();
    device.SetStandingFault(devsim::Fault{FaultKind::Silent, 0, {}});
    ASSERT_TRUE(WaitForMoreRequests(device.RequestCount()));
    ASSERT_TRUE(WaitForBlockedLink()); // the read is waiting for the reply
    const auto start = Clock::now();
    EXPECT_EQ(link->StopCommThread(1), 1);
    EXPECT_LT(Clock::now() - start, kPromptStop);
    EXPECT_EQ(link->IsThreadAlive(), 0);
    EXPECT_FALSE(link->HasThread());
    EXPECT_EQ(link->IsConnected(), 0);
    EXPECT_EQ(g_bLinkOpen, 0);
    EXPECT_EQ(recorder.Count(kMsgLinkLost), 0);
}

namespace {
int ThreadsOfThisProcess() {
    const std::filesystem::path tasks("/proc/self/task");
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(tasks),
                                          std::filesystem::directory_iterator()));
}
} // namespace

TEST_P(CommLinkTest, StartingTwiceMakesOneThreadAndARestartPollsAgain) {
    Build();
    const auto stopHandlerRuns = std::make_shared<int>(0);
    link->SetStopHandler([stopHandlerRuns] { ++*stopHandlerRuns; });
    const int threads = ThreadsOfThisProcess();
    ConnectAndPoll();
    link->StartCommThread(); // a thread it made would be listed once the call returns
    EXPECT_EQ(ThreadsOfThisProcess(), threads + 1);

    link->StopCommThread(1);
    EXPECT_EQ(*stopHandlerRuns, 1);
    EXPECT_TRUE(WaitUntil([&] { return ThreadsOfThisProcess() == threads; }));
    // The view closes and opens the link again before it restarts the thread.
    socket->Close();
    link->CloseUsbDevice();
    ASSERT_TRUE(OpenLink());
    link->StartCommThread();
    const int polls = recorder.Count(kMsgDeviceStatus);
    EXPECT_TRUE(recorder.WaitFor(kMsgDeviceStatus, polls + 3));
}

// Suspended from outside, the thread goes on when resumed; suspended by its event, it suspends
// again after every resume until it is stopped.
TEST_F(UsbLinkTest, ASuspendedThreadResumesOrStaysSuspendedUntilItIsStopped) {
    ConnectAndPoll();
    link->SuspendCommThread();
    ASSERT_TRUE(WaitUntil([&] { return link->IsThreadRunning() == 0; }));
    const size_t paused = SettledRequestCount();
    link->ResumeCommThread();
    EXPECT_TRUE(WaitForMoreRequests(paused, 3));

    link->SetCommEvent(CCommLink::kEventSuspend);
    ASSERT_TRUE(WaitUntil([&] { return link->IsThreadRunning() == 0; }));
    const size_t suspended = SettledRequestCount();
    link->ResumeCommThread(); // resumed, it suspends itself again: the event stays set
    std::this_thread::sleep_for(3 * timings.eventWait);
    EXPECT_EQ(device.RequestCount(), suspended);
    const auto start = Clock::now();
    EXPECT_EQ(link->StopCommThread(1), 1);
    EXPECT_LT(Clock::now() - start, kPromptStop);
    EXPECT_EQ(link->IsThreadAlive(), 0);
}

// Suspends and resumes in any order and timing leave the thread as the last call asked: 'S'
// suspends, 'R' resumes, '.' lets the thread act on what it was told before the next call.
TEST_F(UsbLinkTest, SuspendAndResumeLeaveTheThreadAsTheLastCallAsked) {
    const char* const sequences[] = {"S",    "SR",    "RS",    "SRS",  "SRSR",   "S.R",
                                     "S.RS", "S.R.S", "SR.S.", "S.SR", "SRR.SS", "RSRSRSR"};
    for (const char* sequence : sequences) {
        SCOPED_TRACE(sequence);
        recorder.Clear();
        ConnectAndPoll();
        for (const char* c = sequence; *c; ++c) {
            if (*c == 'S') link->SuspendCommThread();
            if (*c == 'R') link->ResumeCommThread();
            if (*c == '.') std::this_thread::sleep_for(30ms);
        }
        const std::string calls(sequence);
        const bool running = calls[calls.find_last_of("SR")] == 'R';
        if (running) {
            EXPECT_TRUE(WaitForMoreRequests(device.RequestCount(), 3));
            EXPECT_EQ(link->IsThreadRunning(), 1);
        } else {
            EXPECT_TRUE(WaitUntil([&] { return link->IsThreadRunning() == 0; }));
            const size_t suspended = SettledRequestCount();
            std::this_thread::sleep_for(2 * timings.eventWait);
            EXPECT_EQ(device.RequestCount(), suspended);
        }
        const auto start = Clock::now();
        EXPECT_EQ(link->StopCommThread(1), 1);
        EXPECT_LT(Clock::now() - start, kPromptStop);
        link->CloseUsbDevice();
        parser.ClearQueue();
    }
}

TEST_F(UsbLinkTest, TheFirmwareStepRunsInFirmwareModeUntilTheUpdateIsDone) {
    Build();
    const auto counted = std::make_shared<std::atomic<int>>(0); // owned by the step
    link->SetFirmwareSteps([counted] { ++*counted; }, nullptr);
    std::atomic<int>& usbSteps = *counted;
    g_nStatus[kStatusFirmwareMode] = 1;
    ASSERT_TRUE(OpenLink());
    link->StartCommThread();
    ASSERT_TRUE(WaitUntil([&] { return usbSteps >= 3; }));
    EXPECT_EQ(device.RequestCount(), 0u); // no normal transaction
    g_bUpdateDone = 1;
    std::this_thread::sleep_for(2 * timings.eventWait);
    const int steps = usbSteps;
    std::this_thread::sleep_for(2 * timings.eventWait);
    EXPECT_EQ(usbSteps, steps);
    link->StopCommThread(1);

    // The second loop runs the firmware step too, on its own step event.
    g_bUpdateDone = 0;
    usbSteps = 0;
    link->StartLinkLoop();
    link->SetCommEvent(CCommLink::kEventNormal);
    ASSERT_TRUE(WaitUntil([&] { return usbSteps >= 3; }));
    EXPECT_EQ(device.RequestCount(), 0u);
    link->StopCommThread(1);
}
