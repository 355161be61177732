#pragma once

#include "HidPort.h"

#include <chrono>
#include <functional>
#include <memory>

// Bounds the report writes of a device whose write call blocks until the device takes the report
// (hidraw: until the USB transfer ends). The writes run in order on a thread of their own; the
// caller waits for its report at most a time-out, and a cancel event ends that wait early. A report
// not taken in time stays on its way and is written before any later one, as an overlapped write
// would be. Closing never waits for a write the device holds up: the device is closed once that
// write has returned.
class CHidWriter {
public:
    using Status = HidPort::WriteStatus;
    using Report = HidReport;
    // Writes one report; false when the device refused it. Runs on the writer's thread.
    using WriteFn = std::function<bool(const Report&)>;
    // Closes the device; runs once, when no write is in flight any more.
    using CloseFn = std::function<void()>;

    // Reports on their way at most; a writer holding this many refuses more (Error).
    static constexpr int kMaxPending = 32;

    CHidWriter(WriteFn write, CloseFn close);
    ~CHidWriter(); // Close()
    CHidWriter(const CHidWriter&) = delete;
    CHidWriter& operator=(const CHidWriter&) = delete;

    // Queues the report and waits until the device has taken it (Ok), refused it or an earlier
    // one (Error, and every later write fails too), the time-out has passed (TimedOut) or the
    // cancel event (may be null) is set (Cancelled). Error after Close.
    Status Write(const Report& report, std::chrono::milliseconds timeout, const CEvent* cancel);
    // Drops the reports not yet started and closes the device: at once when no write is in
    // flight, else on the writer's thread as soon as that write returns. Returns without waiting.
    void Close();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
