/*
 * Checks CEvent as a manual-reset flag, and WaitForAnyEvent, which returns the index of the first
 * set event in its list or kWaitTimedOut. Waiting never clears a signal; only Reset does. Each
 * case is tried with a zero and a nonzero time-out, so the immediate check and the blocking wait
 * must agree.
 */
#include "Event.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

TEST(Event, ManualResetStaysSetUntilReset) {
    CEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0ms));
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_TRUE(event.Wait(10ms)); // a wait does not consume the signal
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.Wait(0ms));
    // Passing true to the constructor starts the event already set.
    EXPECT_TRUE(CEvent(true).IsSet());
}

TEST(Event, WaitForAnyReturnsTheLowestSetIndex) {
    struct Case {
        std::vector<int> set;
        int expected;
    };
    const Case cases[] = {
        {{}, kWaitTimedOut}, {{3}, 3}, {{1, 3}, 1}, {{2, 1}, 1}, {{0, 1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        std::array<CEvent, 4> events;
        for (int i : c.set)
            events[i].Set();
        const std::array<const CEvent*, 4> all = {&events[0], &events[1], &events[2], &events[3]};
        EXPECT_EQ(WaitForAnyEvent(all, 0ms), c.expected);
        EXPECT_EQ(WaitForAnyEvent(all, 20ms), c.expected);
        // After both waits every event is still in the state the case set; the index is the
        // event's offset within the array.
        for (CEvent& e : events)
            EXPECT_EQ(e.IsSet(),
                      std::find(c.set.begin(), c.set.end(), &e - events.data()) != c.set.end());
    }
}

TEST(Event, WaitForAnySkipsNullEntriesAndHonoursTheTimeOut) {
    CEvent a;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForAnyEvent({nullptr, &a}, 50ms), kWaitTimedOut);
    // The wait is not cut short: at least the full 50 ms passes before it times out.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_EQ(WaitForAnyEvent({}, 0ms), kWaitTimedOut);
    // A negative time-out times out even though the list holds an event.
    EXPECT_EQ(WaitForAnyEvent({&a}, -5ms), kWaitTimedOut);
    a.Set();
    // A null entry still takes up its index, so a set event at position 1 reports 1.
    EXPECT_EQ(WaitForAnyEvent({nullptr, &a}, kWaitForever), 1);
}
