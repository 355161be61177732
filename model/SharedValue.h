#pragma once

#include <mutex>
#include <utility>

// A program-wide value read and written by several threads (the user-interface thread and the link
// threads). Every access copies under the value's own lock, so no reader sees a half-written value.
template <typename T> class SharedValue {
public:
    SharedValue() = default;
    explicit SharedValue(T initial) : m_value(std::move(initial)) {}
    SharedValue(const SharedValue&) = delete;
    SharedValue& operator=(const SharedValue&) = delete;

    T Get() const {
        std::lock_guard lock(m_lock);
        return m_value;
    }
    void Set(T value) {
        std::lock_guard lock(m_lock);
        m_value = std::move(value);
    }
    // Runs fn(T&) under the lock, for read-modify-write sequences (append, clear, ...).
    template <typename Fn> decltype(auto) Update(Fn&& fn) {
        std::lock_guard lock(m_lock);
        return std::forward<Fn>(fn)(m_value);
    }

private:
    mutable std::mutex m_lock;
    T m_value{};
};
