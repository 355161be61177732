#include "HidWriter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// A waiter with a cancel event looks at it this often.
constexpr std::chrono::milliseconds kWriteCancelSlice{2};
} // namespace

struct CHidWriter::State {
    WriteFn write;
    CloseFn close;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Report> queue; // not yet started
    std::uint64_t queued = 0; // reports handed in so far
    std::uint64_t done = 0;   // reports whose write has returned
    bool inFlight = false;    // the writer's thread is inside write()
    bool failed = false;      // a write was refused
    bool closing = false;
    std::thread thread;

    // The writer's thread: writes in order until closed, then closes the device itself when a
    // write was still in flight at the close.
    static void Run(const std::shared_ptr<State>& self) {
        std::unique_lock lock(self->mutex);
        for (;;) {
            self->changed.wait(lock, [&] { return self->closing || !self->queue.empty(); });
            if (self->closing) return;
            const Report report = self->queue.front();
            self->queue.pop_front();
            self->inFlight = true;
            lock.unlock();
            const bool ok = self->write(report);
            lock.lock();
            self->inFlight = false;
            ++self->done;
            if (!ok) self->failed = true;
            self->changed.notify_all();
            if (self->closing) { // Close() left the device to this thread
                lock.unlock();
                self->close();
                return;
            }
        }
    }
};

CHidWriter::CHidWriter(WriteFn write, CloseFn close) : m_state(std::make_shared<State>()) {
    m_state->write = std::move(write);
    m_state->close = std::move(close);
    m_state->thread = std::thread([state = m_state] { State::Run(state); });
}

CHidWriter::~CHidWriter() {
    Close();
}

CHidWriter::Status CHidWriter::Write(const Report& report, std::chrono::milliseconds timeout,
                                     const CEvent* cancel) {
    if (!m_state) return Status::Error;
    State& s = *m_state;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(s.mutex);
    if (s.closing || s.failed || int(s.queue.size()) >= kMaxPending) return Status::Error;
    s.queue.push_back(report);
    const std::uint64_t mine = ++s.queued;
    s.changed.notify_all();
    for (;;) {
        if (s.failed) return Status::Error;
        if (s.done >= mine) return Status::Ok;
        if (cancel != nullptr && cancel->IsSet()) return Status::Cancelled;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return Status::TimedOut;
        s.changed.wait_until(lock, cancel ? std::min(deadline, now + kWriteCancelSlice) : deadline);
    }
}

void CHidWriter::Close() {
    if (!m_state) return;
    std::shared_ptr<State> state = std::move(m_state);
    std::unique_lock lock(state->mutex);
    state->closing = true;
    state->queue.clear();
    state->changed.notify_all();
    if (state->inFlight) {
        // The thread closes the device when the write returns; nobody waits for it.
        lock.unlock();
        state->thread.detach();
        return;
    }
    lock.unlock();
    state->thread.join();
    state->close();
}
