#include "Event.h"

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
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        woken = WaitForAnyEvent({&quit, &suspend, &firmware, &normal}, 5000ms);
    });
    std::this_thread::sleep_for(20ms);
    quit.Set();
    worker.join();
    EXPECT_EQ(woken, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
}

TEST(EventThreads, OneSetWakesEveryWaiter) {
    CEvent go;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (go.Wait(5000ms)) ++woken;
        });
    std::this_thread::sleep_for(20ms);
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
