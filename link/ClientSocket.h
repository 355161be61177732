#pragma once

#include "HidPort.h"

#include <QDateTime>
#include <cstdint>

class CKTVCommand;

// The view's mirror socket. Nothing creates its connection, so it never receives and never
// blocks; the firmware write steps hand it each report they write (Mirror does nothing) and the
// network close closes it. Had it a connection, received bytes would go to the attached reply
// parser and a blocking call would be cancelled after a second.
class CClientSocket {
public:
    CClientSocket() = default;
    ~CClientSocket() { Close(); }
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    // The reply parser that received bytes go to (the view's first update sets it).
    void SetParser(CKTVCommand* parser) { m_pParser = parser; }
    CKTVCommand* Parser() const { return m_pParser; }
    bool IsOpen() const { return m_socket >= 0; }

    // Reads what arrived into the socket buffer and passes it to the parser; the byte count
    // (0 while no connection exists).
    int OnReceive();
    // A blocking call waits: true when it has to be cancelled (the timer runs and more than a
    // second has passed since the call started).
    bool OnMessagePending();
    // Reads up to 400 bytes into the socket buffer; the count, -1 without a connection.
    int Receive();
    // The blocking-call timer: starts the clock and returns the timer id; stops it.
    int StartBlockingTimer();
    void StopBlockingTimer();
    // The firmware write steps' copy of each report: nothing.
    void Mirror(const HidReport&) {}
    void Close();

private:
    CKTVCommand* m_pParser = nullptr;
    int m_socket = -1; // never connected
    int m_nTimerId = 0;
    int m_bTimerRunning = 0;
    QDateTime m_callStart;
    qint64 m_elapsedMs = 0;
};
