#pragma once

#include <functional>

class QObject;

// The system asking the program to end (SIGTERM, SIGINT or SIGHUP: a log-out, a kill, Ctrl+C in the
// terminal): instead of dying at once, the program hears of it on its user-interface thread and can
// close its windows as when the user closes them.
//
// InstallTerminationHandler routes those signals to onTerminate, called on the thread of `context`
// (whose event loop must run) once per signal received. Call once per program, after the
// QCoreApplication exists; the handler ends with `context`.
void InstallTerminationHandler(QObject* context, std::function<void()> onTerminate);
