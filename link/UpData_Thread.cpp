/*
 * Runs the update dialog's retry timer on its own std::thread. The public calls only change state
 * guarded by m_mutex and notify the condition variable. Run wakes and first runs any OpenNow
 * attempt that was requested. Otherwise it sleeps until the next due time and runs a tick through
 * OnTimer. The lock is always released while an attempt runs. Each timer start raises the timer
 * id, so a tick whose id was read before a restart does nothing.
 */
#include "UpData_Thread.h"

CUpData_Thread::CUpData_Thread(Attempt attempt)
    : m_attempt(std::move(attempt)), m_thread([this] { Run(); }) {}

CUpData_Thread::~CUpData_Thread() {
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
        m_bTimerRunning = false;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CUpData_Thread::SetNotifyWnd(CMessageTarget* target) {
    std::lock_guard lock(m_mutex);
    m_pNotifyWnd = target;
}

int CUpData_Thread::StartTimer(int ms) {
    int id = 0;
    {
        std::lock_guard lock(m_mutex);
        StartTimerLocked(ms);
        id = m_nTimerId;
    }
    m_wake.notify_all();
    return id;
}

void CUpData_Thread::StartTimerLocked(int ms) {
    m_bTimerRunning = true;
    m_nTicks = 0;
    m_period = std::chrono::milliseconds(std::max(ms, 1));
    m_due = std::chrono::steady_clock::now() + m_period;
    ++m_nTimerId;
}

void CUpData_Thread::OpenNow(int ms) {
    {
        std::lock_guard lock(m_mutex);
        m_bOpenNow = true;
        m_bOpenPending = true;
        m_nOpenNowMs = ms;
    }
    m_wake.notify_all();
}

void CUpData_Thread::StopTimer() {
    std::lock_guard lock(m_mutex);
    m_bTimerRunning = false;
    m_bOpenNow = false;
    m_bOpenPending = false;
}

bool CUpData_Thread::IsTimerRunning() const {
    std::lock_guard lock(m_mutex);
    return m_bTimerRunning;
}

void CUpData_Thread::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_bQuit) {
        if (m_bOpenNow) {
            m_bOpenNow = false;
            lock.unlock();
            const int result = m_attempt(1);
            if (result) Notify(result);
            lock.lock();
            // A request made during the attempt runs next and decides for itself.
            if (m_bOpenNow) continue;
            // A failed OpenNow attempt starts the timer only if StopTimer has not cleared the
            // pending flag meanwhile and the thread is not quitting.
            if (!result && m_bOpenPending && !m_bQuit) StartTimerLocked(m_nOpenNowMs);
            m_bOpenPending = false;
            continue;
        }
        if (!m_bTimerRunning) {
            m_wake.wait(lock);
            continue;
        }
        // A notification before the due time only re-checks the state. Due times advance by whole
        // periods from the last due time, not from now, so after a slow attempt the next tick can
        // come at once.
        if (m_wake.wait_until(lock, m_due) == std::cv_status::no_timeout) continue;
        if (!m_bTimerRunning || std::chrono::steady_clock::now() < m_due) continue;
        m_due += m_period;
        const int id = m_nTimerId;
        lock.unlock();
        OnTimer(id);
        lock.lock();
    }
}

void CUpData_Thread::OnTimer(int id) {
    int ticks = 0;
    {
        std::lock_guard lock(m_mutex);
        if (id != m_nTimerId || !m_bTimerRunning) return;
        ticks = m_nTicks++;
        // Example: ticks 0 to 19 are the twenty quiet tries. Tick 20 stops the timer and runs the
        // last, reporting try.
        if (ticks >= kQuietTries) m_bTimerRunning = false;
    }
    if (ticks >= kQuietTries) {
        Notify(m_attempt(0)); // the last try reports either way
        return;
    }
    if (const int result = m_attempt(1)) {
        StopTimer();
        Notify(result);
    }
}

void CUpData_Thread::Notify(LPARAM result) {
    CMessageTarget* target = nullptr;
    {
        std::lock_guard lock(m_mutex);
        target = m_pNotifyWnd;
    }
    if (target == nullptr) target = ViewTarget();
    if (target != nullptr) target->Post(kMsgReopenResult, 0, result);
}
