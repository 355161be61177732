#include "Ping_Net_Thread.h"

#include "LinkState.h"
#include "Net_Socket.h"

#include <pthread.h>

CPing_Net_Thread::CPing_Net_Thread(CNet_Socket& owner, const ReachabilityTimings& timings)
    : m_owner(owner), m_timings(timings), m_stopWaits(true), m_thread([this] { Run(); }) {}

CPing_Net_Thread::~CPing_Net_Thread() {
    Quit();
}

void CPing_Net_Thread::StartTimer(std::chrono::milliseconds ms) {
    StopTimer();
    std::lock_guard lock(m_mutex);
    if (m_quit) return;
    m_interval = ms;
    m_stopWaits.Reset();
    m_enabled = true;
    m_cv.notify_all();
}

void CPing_Net_Thread::StopTimer() {
    std::unique_lock lock(m_mutex);
    if (!m_enabled) return;
    m_enabled = false;
    m_stopWaits.Set();
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return !m_busy; });
}

void CPing_Net_Thread::Quit() {
    StopTimer();
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_cv.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
}

void CPing_Net_Thread::Run() {
    pthread_setname_np(pthread_self(), "dsp-reach"); // as profilers and top show it
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_enabled) {
            m_cv.wait(lock, [this] { return m_quit || m_enabled; });
            continue;
        }
        const auto due = std::chrono::steady_clock::now() + m_interval;
        if (m_cv.wait_until(lock, due, [this] { return m_quit || !m_enabled; })) continue;
        m_busy = true;
        lock.unlock();
        PollReachability();
        lock.lock();
        m_busy = false;
        m_cv.notify_all();
    }
}

void CPing_Net_Thread::Notify() const {
    CMessageTarget* target = m_pNotifyWnd.load();
    if (target == nullptr) target = ViewTarget();
    if (target != nullptr) target->Post(kMsgDeviceReachable, 0, 0);
}

int CPing_Net_Thread::PollReachability() {
    if (!m_owner.IsAdapterOnDeviceSubnet()) {
        if (!m_enabled) return 0;
        m_owner.SetReachable(0);
        m_stopWaits.Wait(m_timings.passWait);
        return 0;
    }
    if (!m_enabled) return 0;
    if (m_owner.IsReachable() == 0) {
        // A stop cuts the ping short too: the user-interface thread waits for this pass.
        const bool answered = m_owner.Ping(&m_stopWaits);
        if (answered) {
            // A device that has just finished an update needs a moment before it takes a link.
            if (g_bUpdateDone) m_stopWaits.Wait(m_timings.updateWait);
            g_bUpdateDone = 0;
        }
        const bool enabled = m_enabled;
        // The flag is set before the view hears of the device: the connection the view then
        // makes requires it, and no second report would come.
        if (enabled) m_owner.SetReachable(answered ? 1 : 0);
        if (answered) Notify();
        if (!enabled) return 0;
    }
    m_stopWaits.Wait(m_timings.passWait);
    return m_owner.IsReachable();
}
