/*
 * Runs TcpServer against a Device on a loopback port chosen by the system, talking to it through a
 * plain blocking socket client. Client connects on construction, sends whole buffers, and receives
 * until a byte count is reached, recording how many recv calls that took and the errno of a failed
 * one. The tests check replies to requests joined in one send, injected split, delay and silent
 * faults, a reset against an orderly close, that a partial request does not outlive its
 * connection, and the server's count of client receives waiting for a reply.
 */
#include "Device.h"
#include "TcpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace devsim;
using namespace std::chrono_literals;

namespace {

// A plain loopback client with a receive time-out.
class Client {
public:
    explicit Client(uint16_t port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Two seconds bound every recv, so a reply that never comes ends Receive instead of
        // hanging the test.
        timeval timeout{2, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Client() { ::close(m_fd); }

    void Send(const std::vector<uint8_t>& bytes) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE.
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Receives until n bytes have arrived; fewer on time-out or close. Counts the reads.
    std::vector<uint8_t> Receive(size_t n) {
        std::vector<uint8_t> bytes;
        uint8_t buffer[512];
        while (bytes.size() < n) {
            const ssize_t got = ::recv(m_fd, buffer, std::min(sizeof buffer, n - bytes.size()), 0);
            if (got <= 0) {
                // recv returns 0 on an orderly close, leaving lastError 0; a reset or time-out
                // leaves errno.
                lastError = got < 0 ? errno : 0;
                break;
            }
            ++reads;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }

    bool connected = false;
    int reads = 0;
    int lastError = 0;

private:
    int m_fd = -1;
};

std::vector<uint8_t> Read(uint8_t item) {
    return MakeFrame(0xA2, 0, 9, item, 0, std::vector<uint8_t>(8, 0));
}

} // namespace

TEST(DevsimTcp, AnswersJoinedRequestsAndAcceptsReconnects) {
    Device device;
    TcpServer server(device);
    // Port 0 lets the system pick a free port, which Port() then reports.
    ASSERT_TRUE(server.Start(0));
    ASSERT_NE(server.Port(), 0);
    {
        Client pc(server.Port());
        ASSERT_TRUE(pc.connected);
        auto both = Read(204);
        const auto version = Read(4);
        both.insert(both.end(), version.begin(), version.end());
        pc.Send(both);
        // The 17-byte reply to item 204 then the 27-byte reply to item 4, in request order.
        const auto replies = pc.Receive(17 + 27);
        ASSERT_EQ(replies.size(), 44u);
        EXPECT_EQ(DecodeFrame({replies.begin(), replies.begin() + 17}).channel, 204);
        EXPECT_EQ(DecodeFrame({replies.begin() + 17, replies.end()}).channel, 4);
    }
    Client again(server.Port());
    ASSERT_TRUE(again.connected);
    // The count covers every connection since Start, so two means the reconnect has been accepted.
    ASSERT_TRUE(server.WaitForConnections(2, 2s));
    device.QueueFault(FaultKind::Split, 4);
    again.Send(Read(4));
    // 27 reply bytes less 16 of framing leave 11 payload bytes; the split fault makes them arrive
    // over at least two recv calls.
    EXPECT_EQ(DecodeFrame(again.Receive(27)).payload.size(), 11u);
    EXPECT_GE(again.reads, 2);
    // Items 204 and 4 on the first connection plus item 4 on the second.
    EXPECT_EQ(device.RequestCount(), 3u);
}

TEST(DevsimTcp, DelaysAndDropsTheConnection) {
    Device device;
    TcpServer server(device);
    ASSERT_TRUE(server.Start(0));
    Client pc(server.Port());
    ASSERT_TRUE(server.WaitForConnections(1, 2s));
    device.QueueFault(FaultKind::Delay, 300);
    const auto start = std::chrono::steady_clock::now();
    pc.Send(Read(204));
    EXPECT_EQ(pc.Receive(17).size(), 17u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

    // ResetConnection makes the peer's recv fail with ECONNRESET, while CloseConnection below ends
    // it with 0.
    server.ResetConnection();
    EXPECT_TRUE(pc.Receive(1).empty());
    EXPECT_EQ(pc.lastError, ECONNRESET);
    Client next(server.Port());
    ASSERT_TRUE(server.WaitForConnections(2, 2s));
    server.CloseConnection();
    EXPECT_TRUE(next.Receive(1).empty());
    EXPECT_EQ(next.lastError, 0); // orderly close
}

// A connection dropped in the middle of a request leaves nothing behind: the first request of the
// next connection is read whole and answered.
TEST(DevsimTcp, ANewConnectionStartsWithoutThePartOfAnEarlierRequest) {
    Device device;
    TcpServer server(device);
    ASSERT_TRUE(server.Start(0));
    {
        Client pc(server.Port());
        const auto version = Read(4);
        // Sends only the bytes before the payload, so the server holds an incomplete request when
        // this client closes.
        pc.Send({version.begin(), version.begin() + kPayloadAt}); // header and length only
        // Makes sure the server has accepted the connection before the client closes it.
        ASSERT_TRUE(server.WaitForConnections(1, 2s));
    }
    Client next(server.Port());
    ASSERT_TRUE(server.WaitForConnections(2, 2s));
    next.Send(Read(4));
    const Request reply = DecodeFrame(next.Receive(27));
    EXPECT_TRUE(reply.valid);
    EXPECT_EQ(reply.command, 'S');
    EXPECT_EQ(reply.channel, 4);
    // The cut-off request was never counted.
    EXPECT_EQ(device.RequestCount(), 1u);
}

// A receive of the PC's end that waits for a reply counts as blocked until the reply comes; a
// receive on another connection does not count.
TEST(DevsimTcp, CountsThePcsReceivesThatWaitForTheDevice) {
    Device device;
    TcpServer server(device);
    ASSERT_TRUE(server.Start(0));
    EXPECT_EQ(server.BlockedReceives(), 0);
    Client pc(server.Port());
    ASSERT_TRUE(server.WaitForConnections(1, 2s));
    // The next request gets no reply, so the receive below waits until the connection is closed.
    device.QueueFault(FaultKind::Silent);
    std::vector<uint8_t> reply;
    std::thread reader([&] {
        pc.Send(Read(204));
        reply = pc.Receive(17);
    });
    // Only the PC-side receive held by the silent device is counted.
    ASSERT_TRUE(server.WaitForBlockedReceives(1, 2s));
    EXPECT_EQ(server.BlockedReceives(), 1);
    server.CloseConnection();
    reader.join();
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(server.BlockedReceives(), 0);
}
