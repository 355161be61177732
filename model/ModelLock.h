#pragma once

#include <mutex>

// The one lock that guards the shared model data: the current and stored preset images, the
// system blocks, the changed flags of the parameter objects and the send queue. The user-interface
// thread and the communication thread both take it around every read-modify-write of that data,
// and hold it briefly: copy under the lock, build and do I/O outside it. It is recursive so that a
// setter may call another setter, and it doubles as the send lock the user-interface code holds
// around its own sending sequences (build and queue).
std::recursive_mutex& ModelLock();

using ModelGuard = std::lock_guard<std::recursive_mutex>;
