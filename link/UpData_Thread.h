#pragma once

#include "WinMessage.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Message of the update timer thread to the update dialog: wParam 0, lParam the result of the
// last attempt to open the link for an update (nonzero: the link is open).
inline constexpr UINT kMsgReopenResult = 1224;

// The update dialog's timer thread: while the link for an update cannot be opened, it tries again
// every period, twenty times quietly and then a last time, and reports to the dialog with 1224
// when an attempt opened the link or the last one failed. The attempts run on this thread (they
// may wait for a ping or a connection); the user-interface thread starts and stops the timer and
// acts on the report. The thread lives while the dialog is open.
class CUpData_Thread {
public:
    // One attempt: quiet 1 for the retries, 0 for the last try; nonzero when the link is open.
    using Attempt = std::function<int(int quiet)>;
    static constexpr int kQuietTries = 20;

    explicit CUpData_Thread(Attempt attempt);
    // Ends the thread; a running timer stops.
    ~CUpData_Thread();
    CUpData_Thread(const CUpData_Thread&) = delete;
    CUpData_Thread& operator=(const CUpData_Thread&) = delete;

    // The window that receives 1224 (the dialog); none means the registered view target.
    void SetNotifyWnd(CMessageTarget* target);

    // Starts the timer with the period in ms (a running one starts over with its ticks at 0);
    // returns the timer id.
    int StartTimer(int ms);
    // One attempt at once on this thread (quiet, not counted as a retry): when it opens the link
    // it reports 1224, else the timer starts with the period. The user-interface thread thus never
    // waits for a ping or a connection.
    void OpenNow(int ms);
    // Stops the timer and a pending OpenNow's start of it.
    void StopTimer();
    bool IsTimerRunning() const;
    // One tick of the timer with the id; runs on the thread. Ticks of another id do nothing.
    void OnTimer(int id);

private:
    void Run();
    void StartTimerLocked(int ms);
    void Notify(LPARAM result);

    Attempt m_attempt;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    CMessageTarget* m_pNotifyWnd = nullptr; // guarded by m_mutex
    bool m_bQuit = false;
    bool m_bTimerRunning = false;
    bool m_bOpenNow = false;     // OpenNow's attempt is still to run
    bool m_bOpenPending = false; // OpenNow's attempt runs or is to run; StopTimer clears it
    int m_nOpenNowMs = 0;
    int m_nTimerId = 0;
    int m_nTicks = 0;
    std::chrono::milliseconds m_period{500};
    std::chrono::steady_clock::time_point m_due;
    std::thread m_thread; // last: it starts once everything above exists
};
