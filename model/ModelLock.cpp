/*
 * Returns the single recursive model lock; C++ builds a function-local static once, in a
 * thread-safe way.
 */
#include "ModelLock.h"

std::recursive_mutex& ModelLock() {
    static std::recursive_mutex lock;
    return lock;
}
