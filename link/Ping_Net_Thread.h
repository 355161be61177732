#pragma once

#include "Event.h"
#include "WinMessage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CNet_Socket;

// Message to the main view: the device's WiFi module has turned reachable.
inline constexpr UINT kMsgDeviceReachable = 1524;

struct ReachabilityTimings {
    std::chrono::milliseconds tick{500};        // between the starts of two passes
    std::chrono::milliseconds passWait{1000};   // the wait that ends every pass
    std::chrono::milliseconds updateWait{5000}; // before reporting a device back from an update
};

// The reachability watch of the device's WiFi module: a thread that, while its timer runs,
// makes one pass per tick: when one of the PC's adapters is on the device's subnet and the device
// was not reachable yet it pings the device, and reports the turn to reachable by posting 1524 to
// the view; with no adapter on the subnet the device counts as unreachable. The result is kept in
// the socket's reachable flag. Ticks that arrive during a pass are merged into one.
//
// The thread lives from construction to destruction (or Quit); the timer is started and stopped
// on the user-interface thread. Stopping waits for a running pass, whose waits and ping it cuts
// short, so the window never waits for a device that does not answer.
class CPing_Net_Thread {
public:
    explicit CPing_Net_Thread(CNet_Socket& owner, const ReachabilityTimings& timings = {});
    ~CPing_Net_Thread(); // ends the thread
    CPing_Net_Thread(const CPing_Net_Thread&) = delete;
    CPing_Net_Thread& operator=(const CPing_Net_Thread&) = delete;

    // Receiver of 1524; none (the default) means the registered view target.
    void SetNotifyWnd(CMessageTarget* target) { m_pNotifyWnd = target; }

    // Starts the timer (a running one is stopped first): a pass every `ms`.
    void StartTimer(std::chrono::milliseconds ms);
    void StopTimer();
    bool IsTimerRunning() const { return m_enabled; }
    // Ends the thread (after stopping the timer); nothing runs afterwards.
    void Quit();
    // The view's names for the above: the timer with the tick (500 ms); stop, ending the thread
    // unless keepThread is 1.
    void StartPolling() { StartTimer(m_timings.tick); }
    void StopPolling(int keepThread) { keepThread ? StopTimer() : Quit(); }

    // One pass of the watch; returns the reachable flag. Runs on the watch thread.
    int PollReachability();

private:
    void Run();
    void Notify() const;

    CNet_Socket& m_owner;
    const ReachabilityTimings m_timings;
    std::atomic<CMessageTarget*> m_pNotifyWnd{nullptr};

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::chrono::milliseconds m_interval{500}; // guarded by m_mutex
    bool m_busy = false;                       // guarded by m_mutex: a pass runs
    bool m_quit = false;                       // guarded by m_mutex
    std::atomic<bool> m_enabled{false};
    CEvent m_stopWaits; // set while the timer is stopped: a pass's waits and ping end at once
    std::thread m_thread;
};
