#include "TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Status = TcpSocket::Status;

namespace {
// A listening socket on 127.0.0.1 at a free port; the peer side of the tests.
class LoopbackListener {
public:
    explicit LoopbackListener(int backlog = 4) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, so bind lets the kernel pick a free one; getsockname below reads
        // back which one it picked.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(m_fd, backlog), 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
    }
    ~LoopbackListener() { ::close(m_fd); }
    std::uint16_t Port() const { return m_port; }
    // The next pending connection (-1 when none came within a second).
    int Accept() const {
        pollfd p{m_fd, POLLIN, 0};
        // Waiting with poll first keeps a missing connection from blocking the test forever; after
        // one second without a pending connection, the result is -1 and no accept is tried.
        return ::poll(&p, 1, 1000) == 1 ? ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// A connected client and the listener's end of it.
struct Connection {
    LoopbackListener listener;
    TcpSocket client;
    int peer = -1;
    Connection() {
        EXPECT_EQ(client.Connect("127.0.0.1", listener.Port(), 1000ms), Status::Ok);
        peer = listener.Accept();
        EXPECT_GE(peer, 0);
    }
    ~Connection() {
        if (peer >= 0) ::close(peer);
    }
    void ResetPeer() {
        // Lingering on with a zero timeout makes the close that follows send a reset instead of an
        // orderly end, which the tests expect to see as Status::Reset rather than Status::Closed.
        const linger hard{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ClosePeer();
    }
    void ClosePeer() {
        ::close(peer);
        peer = -1;
    }
};

std::vector<std::uint8_t> Bytes(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return v;
}
} // namespace

TEST(TcpSocket, SendsWholeFramesAndReceivesInBufferSizedPieces) {
    Connection c;
    ASSERT_TRUE(c.client.IsOpen());
    const auto frame = Bytes(600);
    const auto sent = c.client.Send(frame);
    EXPECT_EQ(sent.status, Status::Ok);
    EXPECT_EQ(sent.bytes, frame.size());

    // The peer loops on recv because one recv may return fewer than 600 bytes even though Send
    // reported the whole frame.
    std::vector<std::uint8_t> atPeer(frame.size());
    std::size_t got = 0;
    while (got < atPeer.size()) {
        const ssize_t n = ::recv(c.peer, atPeer.data() + got, atPeer.size() - got, 0);
        ASSERT_GT(n, 0);
        got += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(atPeer, frame);

    ASSERT_EQ(::send(c.peer, frame.data(), frame.size(), 0), 600);
    std::vector<std::uint8_t> received;
    // With 400 bytes of room, the 600 bytes need at least two Receive calls, and each must report
    // no more than the buffer holds.
    std::uint8_t buffer[400];
    while (received.size() < frame.size()) {
        const auto r = c.client.Receive(buffer);
        ASSERT_EQ(r.status, Status::Ok);
        ASSERT_LE(r.bytes, sizeof buffer);
        received.insert(received.end(), buffer, buffer + r.bytes);
    }
    EXPECT_EQ(received, frame);
}

TEST(TcpSocket, ReceiveReportsTimeOutPeerCloseAndReset) {
    std::uint8_t buffer[16];
    {
        Connection c;
        ASSERT_TRUE(c.client.SetReceiveTimeout(100ms));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.client.Receive(buffer).status, Status::TimedOut);
        const auto waited = std::chrono::steady_clock::now() - start;
        // The bounds leave slack for timer granularity: the 100 ms time-out must be neither cut
        // short much nor stretched toward a second.
        EXPECT_GE(waited, 90ms);
        EXPECT_LT(waited, 1000ms);
        EXPECT_TRUE(c.client.IsOpen()); // a time-out keeps the connection
    }
    {
        Connection c;
        c.ClosePeer();
        EXPECT_EQ(c.client.Receive(buffer).status, Status::Closed);
    }
    {
        Connection c;
        c.ResetPeer();
        EXPECT_EQ(c.client.Receive(buffer).status, Status::Reset);
    }
}

TEST(TcpSocket, SendToAGonePeerFailsWithoutSignal) {
    for (bool reset : {false, true}) {
        Connection c;
        reset ? c.ResetPeer() : c.ClosePeer();
        const auto frame = Bytes(64);
        Status status = Status::Ok;
        // The first sends to a closed peer can still succeed, since the failure is known only once
        // the peer answers with a reset, so up to 50 sends are tried 1 ms apart. Under the default
        // action a SIGPIPE would end the test process.
        for (int i = 0; i < 50 && status == Status::Ok; ++i) {
            status = c.client.Send(frame).status;
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(status == Status::Closed || status == Status::Reset) << reset;
    }
}

TEST(TcpSocket, SendTimesOutWhenThePeerStopsReading) {
    Connection c;
    ASSERT_TRUE(c.client.SetSendTimeout(100ms));
    const auto chunk = Bytes(64 * 1024);
    TcpSocket::Transfer t{Status::Ok, 0};
    // The peer never reads, so the socket buffers fill and a send must eventually time out; 2000
    // chunks of 64 KiB bound the loop. The time-out may come partway through a chunk, leaving
    // fewer bytes than the chunk.
    for (int i = 0; i < 2000 && t.status == Status::Ok; ++i)
        t = c.client.Send(chunk);
    EXPECT_EQ(t.status, Status::TimedOut);
    EXPECT_LT(t.bytes, chunk.size());
}

TEST(TcpSocket, ConnectFailuresLeaveTheSocketClosed) {
    std::uint16_t freePort;
    {
        LoopbackListener gone;
        // Once the listener is destroyed, nothing listens at its port, so a connect there is
        // refused.
        freePort = gone.Port();
    }
    struct Case {
        const char* address;
        std::uint16_t port;
        int error;
    };
    const Case cases[] = {
        {"127.0.0.1", freePort, ECONNREFUSED}, {"", 8899, EINVAL},
        {"localhost", 8899, EINVAL},           {"127.0.0.256", 8899, EINVAL},
        {"-c 1 127.0.0.1", 8899, EINVAL},
    };
    for (const Case& c : cases) {
        TcpSocket socket;
        EXPECT_EQ(socket.Connect(c.address, c.port, 1000ms), Status::Error) << c.address;
        EXPECT_EQ(socket.LastError(), c.error) << c.address;
        EXPECT_FALSE(socket.IsOpen());
    }
}

TEST(TcpSocket, ConnectTimesOutWhenNoAnswerComes) {
    // A listener whose queue is full and that never accepts drops further connection requests.
    LoopbackListener full(0);
    // Each socket is kept alive so that its pending connection keeps occupying the backlog-0 queue
    // until a later connect gets no answer and times out.
    std::vector<std::unique_ptr<TcpSocket>> queued;
    Status status = Status::Ok;
    for (int i = 0; i < 8 && status == Status::Ok; ++i) {
        queued.push_back(std::make_unique<TcpSocket>());
        const auto start = std::chrono::steady_clock::now();
        status = queued.back()->Connect("127.0.0.1", full.Port(), 200ms);
        if (status == Status::TimedOut) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
            EXPECT_FALSE(queued.back()->IsOpen());
        }
    }
    EXPECT_EQ(status, Status::TimedOut);

    // A set cancel event ends the wait for such a connection at once.
    TcpSocket cancelled;
    // The time-out is 5 s; an end within 2 s with ECANCELED shows that the event, not the clock,
    // stopped the wait.
    const CEvent cancel(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cancelled.Connect("127.0.0.1", full.Port(), 5000ms, &cancel), Status::Error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms); // not the 5 s
    EXPECT_EQ(cancelled.LastError(), ECANCELED);
    EXPECT_FALSE(cancelled.IsOpen());
}

TEST(TcpSocket, ClosedSocketRefusesTransfersAndShutdownWakesReceive) {
    TcpSocket socket;
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(socket.Send(buffer).status, Status::Error);
    EXPECT_EQ(socket.Receive(buffer).status, Status::Error);
    // A socket that never connected fails both transfers with Status::Error, and LastError then
    // holds EBADF.
    EXPECT_EQ(socket.LastError(), EBADF);
    socket.Close();

    Connection c;
    c.client.Shutdown();
    // Shutdown ends the stream, so a Receive after it reports Status::Closed rather than waiting;
    // calling Close twice is then allowed.
    EXPECT_EQ(c.client.Receive(buffer).status, Status::Closed);
    c.client.Close();
    c.client.Close();
    EXPECT_FALSE(c.client.IsOpen());
}
