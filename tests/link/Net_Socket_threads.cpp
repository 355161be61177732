/*
 * Runs the device socket against an emulator listening on a loopback port, with the device address
 * pointed at it and short time-outs so that failures end quickly. The fixture stubs the subnet
 * check to pass. Its ping counts each call and answers only for the loopback host while
 * pingAnswers is set, so Connect can be tested without real network access. The tests cover
 * connecting, the real system ping, reading replies out of g_bySockBuf, the buffer sizes asked of
 * the system, telling time-outs, closes and resets apart, and Shutdown waking a receive blocked on
 * another thread.
 */
#include "DeviceFrame.h"
#include "LinkBuffers.h"
#include "Net_Socket.h"
#include "TcpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Status = TcpSocket::Status;

namespace {

// Receive and send give up after 100 ms and connect after 500 ms, so the silent case below times
// out well within its 1 s bound.
LinkTimings ShortTimings() {
    LinkTimings t;
    t.netReceiveTimeout = 100ms;
    t.netSendTimeout = 100ms;
    t.netConnectTimeout = 500ms;
    return t;
}

// The emulator on a loopback port with the device address pointed at it.
class NetSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, which is then read back as the device port.
        ASSERT_TRUE(server.Start(0));
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        g_nDevicePort = server.Port();
        socket.SetProbes({[](const QString&) { return true; },
                          [this](const QString& address, std::chrono::milliseconds, const CEvent*) {
                              ++pings;
                              return pingAnswers && address == QLatin1String("127.0.0.1");
                          }});
    }
    void TearDown() override {
        socket.Close();
        server.Stop();
        ResetDeviceAddress();
    }

    std::vector<uint8_t> VersionRequest() const {
        return devsim::MakeFrame(0xA2, 0, 9, 4, 0, std::vector<uint8_t>(8, 0));
    }

    devsim::Device device;
    devsim::TcpServer server{device};
    CNet_Socket socket{ShortTimings()};
    std::atomic<int> pings{0};
    std::atomic<bool> pingAnswers{true};
};

} // namespace

TEST_F(NetSocketTest, ConnectsOnlyToAReachableDeviceThatAnswersAPing) {
    struct Case {
        int reachable;
        bool answers;
        bool connects;
        int pings;
    };
    // An unreachable device gets no ping and no connection, and a reachable but silent one gets
    // one ping and no connection. Only a reachable device that answers connects, also after one
    // ping, so the server sees one connection in all.
    for (const Case& c :
         {Case{0, true, false, 0}, Case{1, false, false, 1}, Case{1, true, true, 1}}) {
        pings = 0;
        pingAnswers = c.answers;
        socket.SetReachable(c.reachable);
        EXPECT_EQ(socket.Connect(), c.connects) << c.reachable << c.answers;
        EXPECT_EQ(socket.IsOpen(), c.connects);
        EXPECT_EQ(pings, c.pings);
    }
    EXPECT_TRUE(server.WaitForConnections(1, 1000ms));
}

// Uses the default probes, so the real adapter check and system ping run against 127.0.0.1.
TEST_F(NetSocketTest, TheSystemPingReachesTheLoopbackDevice) {
    CNet_Socket real(ShortTimings());
    real.SetReachable(1);
    EXPECT_TRUE(real.IsAdapterOnDeviceSubnet()); // the loopback adapter is on 127.x.x.x
    ASSERT_TRUE(real.Connect());
    EXPECT_TRUE(server.WaitForConnections(1, 1000ms));
    real.Close();
    EXPECT_FALSE(real.IsOpen());
}

TEST_F(NetSocketTest, RepliesArriveInTheSocketBuffer) {
    socket.SetReachable(1);
    ASSERT_TRUE(socket.Connect());
    const auto request = VersionRequest();
    ASSERT_TRUE(socket.Send(request.data(), static_cast<int>(request.size())));

    const auto small = socket.ReceiveSmall();
    ASSERT_EQ(small.status, Status::Ok);
    // ReceiveSmall takes only 16 of the 27 bytes waiting. The next Receive gets the rest, and the
    // two pieces together decode as one valid frame.
    ASSERT_EQ(small.bytes, 16u); // 27 bytes wait: only 16 are taken
    std::vector<uint8_t> reply(g_bySockBuf, g_bySockBuf + 16);
    const auto rest = socket.Receive();
    ASSERT_EQ(rest.status, Status::Ok);
    reply.insert(reply.end(), g_bySockBuf, g_bySockBuf + rest.bytes);
    const auto decoded = devsim::DecodeFrame(reply);
    EXPECT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.command, 'S');
    EXPECT_EQ(std::string(decoded.payload.begin(), decoded.payload.begin() + 11), "WNUS-BV1.00");
}

// The device connection asks the system for send and receive buffers of size 0 (which Linux
// grants as its smallest), and whole records still come through.
TEST_F(NetSocketTest, TheConnectionAsksForTheSmallestBuffers) {
    // Reports what a fresh TCP socket gets when a size is requested for both buffers. A negative
    // request skips setsockopt and reports the system defaults.
    const auto granted = [](int requested) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        std::pair<int, int> sizes{};
        socklen_t n = sizeof(int);
        if (requested >= 0) {
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &requested, sizeof requested);
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &requested, sizeof requested);
        }
        ::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sizes.first, &n);
        ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &sizes.second, &n);
        ::close(fd);
        return sizes;
    };
    // Before Connect there is no open socket, so both sizes read as zero.
    EXPECT_EQ(socket.GetBufferSizes(), (std::pair<int, int>{0, 0})); // not open
    socket.SetReachable(1);
    ASSERT_TRUE(socket.Connect());
    const auto sizes = socket.GetBufferSizes();
    EXPECT_EQ(sizes, granted(0));
    EXPECT_LT(sizes.first, granted(-1).first);
    EXPECT_LT(sizes.second, granted(-1).second);

    const auto request = devsim::MakeFrame(0xA2, 0, 4, 4, 0, std::vector<uint8_t>(8, 0));
    ASSERT_TRUE(socket.Send(request.data(), static_cast<int>(request.size())));
    std::vector<uint8_t> reply;
    // The 312-byte record may arrive in several pieces through the small buffers, so reads are
    // gathered until all of it is there.
    while (reply.size() < 312) {
        const auto got = socket.Receive();
        ASSERT_EQ(got.status, Status::Ok);
        reply.insert(reply.end(), g_bySockBuf, g_bySockBuf + got.bytes);
    }
    EXPECT_TRUE(devsim::DecodeFrame(reply).valid);
    EXPECT_EQ(reply.size(), 312u);
}

TEST_F(NetSocketTest, ReceiveTellsTimeOutClosedAndResetApart) {
    struct Case {
        const char* what;
        // The server member that ends the connection; null leaves the device silent so the receive
        // times out.
        void (devsim::TcpServer::*drop)();
        Status expected;
    };
    int connections = 0;
    for (const Case& c : {Case{"silent", nullptr, Status::TimedOut},
                          Case{"closed", &devsim::TcpServer::CloseConnection, Status::Closed},
                          Case{"reset", &devsim::TcpServer::ResetConnection, Status::Reset}}) {
        socket.SetReachable(1);
        ASSERT_TRUE(socket.Connect()) << c.what;
        ASSERT_TRUE(server.WaitForConnections(++connections, 1000ms)) << c.what;
        if (c.drop) (server.*c.drop)();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(socket.Receive().status, c.expected) << c.what;
        // Every outcome, the time-out included, must come back within a second, which the 100 ms
        // receive time-out allows.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms) << c.what;
        socket.Close();
        // A send on the closed socket fails without raising anything.
        const auto request = VersionRequest();
        EXPECT_FALSE(socket.Send(request.data(), static_cast<int>(request.size()))) << c.what;
    }
}

TEST_F(NetSocketTest, ShutdownWakesABlockedReceive) {
    // A 5 s receive time-out, so only Shutdown and not the time-out can end the blocked read
    // within the 2 s bound.
    CNet_Socket slow([] {
        LinkTimings t = ShortTimings();
        t.netReceiveTimeout = 5000ms;
        return t;
    }());
    slow.SetProbes({[](const QString&) { return true; },
                    [](const QString&, std::chrono::milliseconds, const CEvent*) { return true; }});
    slow.SetReachable(1);
    ASSERT_TRUE(slow.Connect());
    Status status = Status::Ok;
    std::thread reader([&] { status = slow.Receive().status; });
    // Shutdown waits until the server sees the receive waiting, so it is a blocked read that gets
    // woken.
    EXPECT_TRUE(server.WaitForBlockedReceives(1, 3000ms)); // shut down while the receive waits
    const auto start = std::chrono::steady_clock::now();
    slow.Shutdown();
    reader.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms); // well before the 5 s time-out
    EXPECT_NE(status, Status::Ok);
}
