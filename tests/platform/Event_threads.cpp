#include "Event.h"
#include "ThreadWaits.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// A worker in the shape of the communication thread: waits 5000 ms at a time on quit, suspend,
// firmware step and normal step; a stop must end it at once, not after the wait.
TEST(EventThreads, SettingAnEventEndsALongWaitPromptly) {
    CEvent quit, suspend, firmware, normal;
    std::atomic<int> woken{-2};
    std::atomic<long> workerId{0};
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        workerId = ThisThreadId();
        woken = WaitForAnyEvent({&quit, &suspend, &firmware, &normal}, 5000ms);
    });
    EXPECT_TRUE(WaitUntilThreadWaits(workerId)); // set while the worker waits
    quit.Set();
    worker.join();
    EXPECT_EQ(woken, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
}

TEST(EventThreads, OneSetWakesEveryWaiter) {
    CEvent go;
    std::atomic<int> woken{0};
    std::array<std::atomic<long>, 4> ids{};
    std::vector<std::thread> waiters;
    for (std::atomic<long>& id : ids)
        waiters.emplace_back([&] {
            id = ThisThreadId();
            if (go.Wait(5000ms)) ++woken;
        });
    for (const std::atomic<long>& id : ids)
        EXPECT_TRUE(WaitUntilThreadWaits(id)); // set while every waiter waits
    go.Set();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(woken, 4);
}

// A thread that steps continuously on a set step event while another thread resets it and then
// sets quit: the stepping stops and the thread ends, with no data race on the events.
TEST(EventThreads, StepLoopStopsOnQuitWhileEventsChange) {
    CEvent quit, step(true);
    std::atomic<int> steps{0};
    std::thread loop([&] {
        for (;;) {
            const int index = WaitForAnyEvent({&quit, &step}, 5000ms);
            if (index == 0) return;
            if (index == 1) ++steps;
        }
    });
    while (steps < 100)
        std::this_thread::yield();
    step.Reset();
    step.Set();
    quit.Set();
    loop.join();
    EXPECT_GE(steps, 100);
}
