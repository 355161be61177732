/*
 * Implements CEvent and WaitForAnyEvent over one process-wide mutex and condition variable. Every
 * read or write of a flag takes that mutex. Set wakes all waiters, and each waiter then re-scans
 * its whole list of events.
 */
#include "Event.h"

#include <condition_variable>
#include <mutex>

namespace {
std::mutex& EventLock() {
    static std::mutex lock;
    return lock;
}

std::condition_variable& EventChanged() {
    static std::condition_variable changed;
    return changed;
}
} // namespace

CEvent::CEvent(bool initiallySet) : m_set(initiallySet) {}

void CEvent::Set() {
    {
        std::lock_guard lock(EventLock());
        m_set = true;
    }
    // The notification comes after the lock is released, so woken waiters do not block on it at
    // once.
    EventChanged().notify_all();
}

void CEvent::Reset() {
    std::lock_guard lock(EventLock());
    m_set = false;
}

bool CEvent::IsSet() const {
    std::lock_guard lock(EventLock());
    return m_set;
}

bool CEvent::Wait(std::chrono::milliseconds timeout) const {
    return WaitForAnyEvent({this}, timeout) == 0;
}

int WaitForAnyEvent(std::span<const CEvent* const> events, std::chrono::milliseconds timeout) {
    // When several events are set, the lowest index wins: with quit and step both set, the list
    // {quit, step} gives 0.
    auto lowestSet = [events] {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] && events[i]->m_set) return static_cast<int>(i);
        return kWaitTimedOut;
    };
    std::unique_lock lock(EventLock());
    // A wait forever gets its own branch, because now plus milliseconds::max() would overflow the
    // deadline.
    if (timeout == kWaitForever) {
        EventChanged().wait(lock, [&] { return lowestSet() != kWaitTimedOut; });
        return lowestSet();
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    EventChanged().wait_until(lock, deadline, [&] { return lowestSet() != kWaitTimedOut; });
    // The list is scanned once more after a time-out, so an event set right at the deadline is
    // still reported.
    return lowestSet();
}

int WaitForAnyEvent(std::initializer_list<const CEvent*> events,
                    std::chrono::milliseconds timeout) {
    return WaitForAnyEvent(std::span<const CEvent* const>(events.begin(), events.size()), timeout);
}
