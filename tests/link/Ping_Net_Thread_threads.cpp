#include "Ping_Net_Thread.h"

#include "LinkState.h"
#include "MessageRecorder.h"
#include "Net_Socket.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The watch with its network checks replaced: the test decides whether an adapter is on the
// device's subnet and whether the device answers; the subnet checks (one a pass) and the pings are
// counted.
class PingWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bUpdateDone = 0;
        socket.SetProbes({[this](const QString&) {
                              ++passes;
                              return onSubnet.load();
                          },
                          [this](const QString&, std::chrono::milliseconds, const CEvent*) {
                              ++pings;
                              return answers.load();
                          }});
    }
    void TearDown() override { g_bUpdateDone = 0; }

    ReachabilityTimings Fast() const { return {10ms, 20ms, 300ms}; }
    // Waits until the watch has made three more passes.
    bool WaitForPasses() {
        const int from = passes;
        return WaitUntil([&] { return passes >= from + 3; });
    }

    MessageRecorder view;
    CNet_Socket socket;
    std::atomic<bool> onSubnet{false};
    std::atomic<bool> answers{false};
    std::atomic<int> pings{0};
    std::atomic<int> passes{0};
};

TEST_F(PingWatchTest, PostsOnceEachTimeTheDeviceTurnsReachable) {
    CPing_Net_Thread watch(socket, Fast());
    watch.StartPolling();

    // Off the device's subnet: never pinged, never reported.
    ASSERT_TRUE(WaitForPasses());
    EXPECT_EQ(pings.load(), 0);
    EXPECT_EQ(view.Count(kMsgDeviceReachable), 0);

    onSubnet = true; // on the subnet, but the device does not answer
    ASSERT_TRUE(WaitUntil([&] { return pings.load() >= 2; }));
    EXPECT_EQ(view.Count(kMsgDeviceReachable), 0);

    answers = true;
    ASSERT_TRUE(view.WaitFor(kMsgDeviceReachable, 1));
    ASSERT_TRUE(WaitUntil([&] { return socket.IsReachable() == 1; }));
    const int pingsWhenReachable = pings.load();
    ASSERT_TRUE(WaitForPasses()); // it stays reachable: no more pings, no more reports
    EXPECT_EQ(pings.load(), pingsWhenReachable);
    EXPECT_EQ(view.Count(kMsgDeviceReachable), 1);

    onSubnet = false; // leaving the subnet: unreachable, nothing reported
    ASSERT_TRUE(WaitUntil([&] { return socket.IsReachable() == 0; }));
    EXPECT_EQ(view.Count(kMsgDeviceReachable), 1);

    onSubnet = true; // back: reported once more
    ASSERT_TRUE(view.WaitFor(kMsgDeviceReachable, 2));
    ASSERT_TRUE(WaitForPasses());
    EXPECT_EQ(view.Count(kMsgDeviceReachable), 2);
    const auto message = view.Messages().back();
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
}

// The view connects as soon as it hears of the device, and the connection requires the reachable
// flag: the flag is set when the report goes out.
TEST_F(PingWatchTest, TheDeviceIsReachableWhenTheReportGoesOut) {
    struct FlagAtReport : CMessageTarget {
        explicit FlagAtReport(CNet_Socket& s) : socket(s) {}
        void Post(UINT msg, WPARAM, LPARAM) override {
            if (msg == kMsgDeviceReachable) flags.push_back(socket.IsReachable());
            reports = int(flags.size());
        }
        LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
        CNet_Socket& socket;
        std::vector<int> flags; // written by the watch thread only, read after `reports`
        std::atomic<int> reports{0};
    } target(socket);
    onSubnet = true;
    answers = true;
    CPing_Net_Thread watch(socket, Fast());
    watch.SetNotifyWnd(&target);
    watch.StartPolling();
    ASSERT_TRUE(WaitUntil([&] { return target.reports.load() >= 1; }));
    watch.StopPolling(0);
    EXPECT_EQ(target.flags, std::vector<int>{1});
}

TEST_F(PingWatchTest, APausedWatchDoesNothingAndResumes) {
    CPing_Net_Thread watch(socket, Fast());
    watch.StartPolling();
    watch.StopPolling(1);
    EXPECT_FALSE(watch.IsTimerRunning());
    onSubnet = true;
    answers = true;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(pings.load(), 0);
    watch.StartPolling();
    EXPECT_TRUE(view.WaitFor(kMsgDeviceReachable, 1));
}

TEST_F(PingWatchTest, AfterAnUpdateTheReportWaits) {
    g_bUpdateDone = 1;
    onSubnet = true;
    answers = true;
    CPing_Net_Thread watch(socket, Fast());
    const auto start = std::chrono::steady_clock::now();
    watch.StartPolling();
    ASSERT_TRUE(view.WaitFor(kMsgDeviceReachable, 1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(g_bUpdateDone.load(), 0);
}

TEST_F(PingWatchTest, EndingTheThreadCutsItsWaitsShort) {
    onSubnet = true;
    CPing_Net_Thread watch(socket, {10ms, 10s, 10s});
    watch.StartPolling();
    ASSERT_TRUE(WaitUntil([&] { return pings.load() >= 1; })); // now in its 10 s wait
    const auto start = std::chrono::steady_clock::now();
    watch.StopPolling(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    watch.StartPolling(); // an ended watch stays ended
    EXPECT_FALSE(watch.IsTimerRunning());
}

} // namespace
