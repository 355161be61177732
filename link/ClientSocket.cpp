/*
 * Implements the mirror socket's receive, blocking-call timer and close. Received bytes land in
 * the shared socket buffer, and only their count reaches the parser. The timer is a start
 * timestamp plus a running flag, which OnMessagePending compares against a one-second limit.
 */
#include "ClientSocket.h"

#include "KTVCommand.h"
#include "LinkBuffers.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kMirrorTimerId = 1;
constexpr qint64 kBlockingLimitMs = 1000;
} // namespace

int CClientSocket::Receive() {
    if (!IsOpen()) return -1;
    // MSG_DONTWAIT returns at once with -1 when nothing has arrived, so this never blocks.
    return static_cast<int>(::recv(m_socket, g_bySockBuf, kSockBufSize, MSG_DONTWAIT));
}

int CClientSocket::OnReceive() {
    const int n = Receive();
    // Errors, no data and no connection all give 0, and the parser is not called.
    if (n <= 0) return 0;
    if (m_pParser != nullptr) m_pParser->OnNetworkData(n);
    return n;
}

bool CClientSocket::OnMessagePending() {
    if (!m_bTimerRunning) return false;
    m_elapsedMs = m_callStart.msecsTo(QDateTime::currentDateTimeUtc());
    return m_elapsedMs > kBlockingLimitMs;
}

int CClientSocket::StartBlockingTimer() {
    m_callStart = QDateTime::currentDateTimeUtc();
    m_bTimerRunning = 1;
    m_nTimerId = kMirrorTimerId;
    return m_nTimerId;
}

void CClientSocket::StopBlockingTimer() {
    m_bTimerRunning = 0;
    m_nTimerId = 0;
}

void CClientSocket::Close() {
    if (!IsOpen()) return;
    ::close(m_socket);
    m_socket = -1;
}
