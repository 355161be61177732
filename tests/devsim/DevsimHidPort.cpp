/*
 * Puts the in-process emulator behind the HidPort interface. Write feeds each report to the device
 * outside the port's lock, then queues the device's replies as input reports, each with a due
 * time. Read waits on a condition variable until the front report is due, its deadline passes or
 * its cancel event is seen. Every call checks the fault flags (write failure, stall, unplug,
 * restart on apply) under one mutex, so a test can change them while the communication thread is
 * inside the port. Blocked counts the calls that wait, so a test can wait until that thread is
 * parked.
 */
#include "DevsimHidPort.h"

#include <algorithm>
#include <thread>

namespace devsim {

namespace {
// A reader with a cancel event looks at it this often.
constexpr std::chrono::milliseconds kCancelSlice{2};

// An acknowledgement of HEXApply: 'Q', class 9, item 54.
bool IsApplyAnswer(const Reply& reply) {
    // Offsets follow the frame layout: byte 4 is the command, 7 the class and 8 the item; the
    // 16-byte minimum keeps the indexes inside the frame.
    const auto& b = reply.bytes;
    return b.size() >= 16 && b[4] == 'Q' && b[7] == 9 && b[8] == 54;
}

// A write the device never takes: it lasts its whole time-out, or until it is cancelled.
HidPort::WriteStatus Stall(std::chrono::milliseconds timeout, const CEvent* cancel) {
    // Without a cancel event the write simply sleeps out its time-out; a true result from Wait
    // counts as cancelled.
    if (cancel == nullptr) {
        std::this_thread::sleep_for(timeout);
        return HidPort::WriteStatus::TimedOut;
    }
    return cancel->Wait(timeout) ? HidPort::WriteStatus::Cancelled : HidPort::WriteStatus::TimedOut;
}

// The wanted id decides the match, so its own matching rules apply to the device's fields.
bool SameId(const HidDeviceId& wanted, const HidDeviceId& device) {
    return wanted.Matches(device.vendorId, device.productId, device.releaseNumber);
}
} // namespace

// Each construction notifies m_blockedChanged so WaitForBlockedCalls sees the count rise; the
// destructor does not notify, since waiters only wait for the count to grow.
class DevsimHidPort::Blocked {
public:
    explicit Blocked(DevsimHidPort& port) : m_port(port) {
        ++m_port.m_blocked;
        m_port.m_blockedChanged.notify_all();
    }
    ~Blocked() { --m_port.m_blocked; }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

private:
    DevsimHidPort& m_port;
};

QStringList DevsimHidPort::Enumerate(const HidDeviceId& id) {
    std::lock_guard lock(m_mutex);
    // An unplugged device, or a request for another id, lists nothing.
    if (m_unplugged || !SameId(id, kDeviceId)) return {};
    return {m_path};
}

bool DevsimHidPort::Open(const QString& path) {
    // Taken before m_mutex because the emulator has its own lock, as in Write.
    m_device.ResetInput(); // nothing of a request written before the port was closed
    std::lock_guard lock(m_mutex);
    m_input.clear();
    m_handleDead = false;
    // Opening also clears the dead-handle flag, so after a restart a reopen at the new path works.
    // A wrong path or an unplugged device leaves the port closed even if it was open.
    m_open = !m_unplugged && path == m_path;
    return m_open;
}

bool DevsimHidPort::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

void DevsimHidPort::Close() {
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_input.clear();
}

HidPort::WriteStatus DevsimHidPort::Write(const HidReport& report,
                                          std::chrono::milliseconds timeout, const CEvent* cancel) {
    {
        std::unique_lock lock(m_mutex);
        if (!m_open || m_unplugged || m_handleDead || m_writeFails) return WriteStatus::Error;
        if (m_writeStalls) {
            // Declared after the lock, so it is destroyed, and the count is dropped, only after
            // lock.lock() has taken the mutex back. A stalled write is not counted in m_written.
            Blocked blocked(*this);
            lock.unlock();
            const WriteStatus status = Stall(timeout, cancel);
            lock.lock();
            return status;
        }
        ++m_written;
    }
    // The emulator has its own lock; feed it outside ours so a reader is never held up by it.
    const auto replies = m_device.FeedHidReport(report.data(), report.size());
    std::lock_guard lock(m_mutex);
    for (const auto& reply : replies) {
        auto due = Clock::now() + std::chrono::milliseconds(reply.delayMs);
        // The due time never goes below that of the last queued report, so replies keep their
        // order. For example, a reply delayed 250 ms followed by one with no delay makes both due
        // at 250 ms.
        if (!m_input.empty()) due = std::max(due, m_input.back().due);
        for (const auto& piece : ToHidReports(reply))
            m_input.push_back({piece, due});
        // Only the last piece of the answer is marked, so the handle dies once the whole answer
        // has been read.
        if (m_restartOnApply && IsApplyAnswer(reply)) m_input.back().restart = true;
    }
    m_arrived.notify_all();
    return WriteStatus::Ok;
}

HidPort::ReadStatus DevsimHidPort::Read(HidReport& report, std::chrono::milliseconds timeout,
                                        const CEvent* cancel) {
    const auto deadline = Clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Checked on each turn, so Unplug's notify wakes a waiting reader into an error.
        if (!m_open || m_unplugged || m_handleDead) return ReadStatus::Error;
        const auto now = Clock::now();
        if (!m_input.empty() && m_input.front().due <= now) {
            std::copy(m_input.front().report.begin(), m_input.front().report.end(), report.begin());
            const bool restart = m_input.front().restart;
            m_input.pop_front();
            if (restart) {
                // The handle stays open on the PC's side but reaches nothing any more.
                m_handleDead = true;
                m_input.clear();
                // An empty restart path keeps the present path.
                if (!m_restartPath.isEmpty()) m_path = m_restartPath;
                ++m_restarts;
            }
            return ReadStatus::Ok;
        }
        // A report that is already due wins over cancellation and time-out.
        if (cancel != nullptr && cancel->IsSet()) return ReadStatus::Cancelled;
        if (now >= deadline) return ReadStatus::TimedOut;
        auto wake = deadline;
        if (!m_input.empty()) wake = std::min(wake, m_input.front().due);
        // Setting the cancel event does not notify m_arrived, so a cancellable wait is cut into 2
        // ms slices to see it.
        if (cancel != nullptr) wake = std::min(wake, now + kCancelSlice);
        Blocked blocked(*this);
        m_arrived.wait_until(lock, wake);
    }
}

void DevsimHidPort::SetWriteFailure(bool fail) {
    std::lock_guard lock(m_mutex);
    m_writeFails = fail;
}

void DevsimHidPort::SetWriteStall(bool stall) {
    std::lock_guard lock(m_mutex);
    m_writeStalls = stall;
}

void DevsimHidPort::Unplug() {
    {
        std::lock_guard lock(m_mutex);
        m_unplugged = true;
        m_input.clear();
    }
    // Notified after the lock is released; waiting readers wake and return an error.
    m_arrived.notify_all();
}

void DevsimHidPort::Plug() {
    std::lock_guard lock(m_mutex);
    m_unplugged = false;
}

void DevsimHidPort::Plug(const QString& path) {
    std::lock_guard lock(m_mutex);
    m_unplugged = false;
    m_path = path;
}

void DevsimHidPort::SetRestartOnApply(bool restart, const QString& path) {
    std::lock_guard lock(m_mutex);
    m_restartOnApply = restart;
    m_restartPath = path;
}

int DevsimHidPort::Restarts() const {
    std::lock_guard lock(m_mutex);
    return m_restarts;
}

int DevsimHidPort::ReportsWritten() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

int DevsimHidPort::BlockedCalls() const {
    std::lock_guard lock(m_mutex);
    return m_blocked;
}

bool DevsimHidPort::WaitForBlockedCalls(int n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // Returns the predicate's value, so false means fewer than n calls were waiting when the
    // time-out ran out.
    return m_blockedChanged.wait_for(lock, timeout, [&] { return m_blocked >= n; });
}

} // namespace devsim
