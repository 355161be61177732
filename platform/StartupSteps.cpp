#include "StartupSteps.h"

namespace {
StartupObserver g_startupObserver = nullptr;
} // namespace

void SetStartupObserver(StartupObserver observer) {
    g_startupObserver = observer;
}

void MarkStartupStep(const char* step) {
    if (g_startupObserver) g_startupObserver(step);
}
