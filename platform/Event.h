#pragma once

#include <chrono>
#include <initializer_list>
#include <span>

// A manual-reset event: once set it stays set, waking every waiter, until it is reset. Events are
// the signals the communication thread waits on (quit, suspend, firmware step, normal step); a
// thread that sleeps between steps waits on its quit event instead, so that a stop is never held
// up by a sleep.
//
// All events share one lock and one condition variable, so that a thread can wait for any of
// several events at once. The program has only a handful of events, so the shared wake-ups cost
// nothing worth a finer scheme.
class CEvent {
public:
    explicit CEvent(bool initiallySet = false);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // Waits until the event is set or the time-out passes; true when it is set.
    bool Wait(std::chrono::milliseconds timeout) const;

private:
    friend int WaitForAnyEvent(std::span<const CEvent* const>, std::chrono::milliseconds);
    bool m_set; // guarded by the shared event lock
};

// Result of WaitForAnyEvent when the time-out passed with no event set.
inline constexpr int kWaitTimedOut = -1;
// A time-out that never passes.
inline constexpr std::chrono::milliseconds kWaitForever = std::chrono::milliseconds::max();

// Waits until at least one of the events is set or the time-out passes. Returns the index of the
// lowest set event (no event is reset), or kWaitTimedOut. Null entries are never set; a time-out
// of zero or less only tests the events.
int WaitForAnyEvent(std::span<const CEvent* const> events, std::chrono::milliseconds timeout);
int WaitForAnyEvent(std::initializer_list<const CEvent*> events, std::chrono::milliseconds timeout);
