#pragma once

#include "WinMessage.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// A main-view stand-in for tests: records every message posted or sent to it, from any thread,
// without an event loop (so ThreadSanitizer sees all of its synchronisation).
class MessageRecorder : public CMessageTarget {
public:
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool sent;
    };

    MessageRecorder() { SetViewTarget(this); }
    ~MessageRecorder() override {
        if (ViewTarget() == this) SetViewTarget(nullptr);
    }

    void Post(UINT msg, WPARAM wParam, LPARAM lParam) override {
        Record({msg, wParam, lParam, false});
    }
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override {
        Record({msg, wParam, lParam, true});
        return 0;
    }

    std::vector<Message> Messages() const {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    int Count(UINT msg) const {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count_if(m_messages.begin(), m_messages.end(),
                                              [msg](const Message& m) { return m.msg == msg; }));
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
    }
    // Waits until at least `count` messages numbered `msg` have arrived; false on time-out.
    bool WaitFor(UINT msg, int count = 1,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, timeout, [&] {
            return std::count_if(m_messages.begin(), m_messages.end(),
                                 [msg](const Message& m) { return m.msg == msg; }) >= count;
        });
    }

private:
    void Record(const Message& m) {
        {
            std::lock_guard lock(m_mutex);
            m_messages.push_back(m);
        }
        m_arrived.notify_all();
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Message> m_messages;
};
