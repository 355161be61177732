/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the thread of a Qt object. The signal handler
 * only writes one byte into a socket pair. A notifier on the other socket reads that byte in the
 * event loop and runs the callback there.
 */
#include "TerminationSignal.h"

#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the pipe the signal handler writes one byte to; the read end wakes a notifier.
int g_signalFds[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalFds[0], &byte, 1);
}

} // namespace

void InstallTerminationHandler(QObject* context, std::function<void()> onTerminate) {
    // If the socket pair cannot be made, no handler is installed and the signals keep their
    // default action.
    if (g_signalFds[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [onTerminate = std::move(onTerminate)] {
                         char byte = 0;
                         if (::read(g_signalFds[1], &byte, 1) == 1 && onTerminate) onTerminate();
                     });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}
