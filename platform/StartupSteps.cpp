#include "StartupSteps.h"

#include <QLoggingCategory>

namespace {
StartupObserver g_startupObserver = nullptr;

// Each step can say so on the error output (off unless enabled).
Q_LOGGING_CATEGORY(lcStartup, "dsp.startup", QtWarningMsg)
} // namespace

void SetStartupObserver(StartupObserver observer) {
    g_startupObserver = observer;
}

void MarkStartupStep(const char* step) {
    qCInfo(lcStartup, "start-up step done: %s", step);
    if (g_startupObserver) g_startupObserver(step);
}
