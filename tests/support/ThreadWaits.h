#pragma once

#include "WaitUntil.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

// Whether a thread of this process is blocked in a wait, as the system reports it: a thread
// waiting on a condition variable or an event sleeps in the futex call, one that runs shows
// "running". A test that must act while another thread waits (a stop, a cancel, a set event)
// waits for this instead of sleeping.

// The calling thread's system id, for another thread to watch it.
inline long ThisThreadId() {
    return ::syscall(SYS_gettid);
}

inline bool ThreadWaitsInFutex(long threadId) {
    std::ifstream file("/proc/self/task/" + std::to_string(threadId) + "/syscall");
    long call = -1;
    return static_cast<bool>(file >> call) && call == SYS_futex;
}

// Waits until the thread whose id is stored in `threadId` (0 until the thread has stored it) is
// blocked in a futex wait; false on time-out.
inline bool
WaitUntilThreadWaits(const std::atomic<long>& threadId,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    return WaitUntil([&] { return threadId != 0 && ThreadWaitsInFutex(threadId); }, timeout);
}

// The id of this process's thread with the name (as the program names its worker threads), 0 when
// there is none.
inline long ThreadNamed(const std::string& name) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream file(task.path() / "comm");
        std::string comm;
        if (std::getline(file, comm) && comm == name)
            return std::stol(task.path().filename().string());
    }
    return 0;
}

// Waits until the named thread is blocked in a futex wait; false on time-out.
inline bool
WaitUntilNamedThreadWaits(const std::string& name,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    return WaitUntil(
        [&] {
            const long id = ThreadNamed(name);
            return id != 0 && ThreadWaitsInFutex(id);
        },
        timeout);
}
