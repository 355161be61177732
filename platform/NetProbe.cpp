/*
 * Tells whether a device at an IPv4 address can be reached from this machine. LocalIpv4Adapters
 * lists the interfaces that are up, with their address and mask. AdapterOnSubnet compares one
 * adapter with a device address, and IsAdapterOnDeviceSubnet applies that comparison to every
 * adapter. PingHost runs the system ping once, bounded by a time-out and a cancel event. Address
 * text is parsed with inet_pton, so anything but dotted-quad IPv4 fails the checks.
 */
#include "NetProbe.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawnp, so ping inherits the program's environment, including PATH for finding
// the program.
extern char** environ;

namespace {
std::optional<std::array<std::uint8_t, 4>> Octets(const QString& text) {
    in_addr a{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &a) != 1) return std::nullopt;
    std::array<std::uint8_t, 4> octets;
    static_assert(sizeof a.s_addr == octets.size());
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&a.s_addr), 4, octets.begin());
    return octets;
}

QString DottedText(const sockaddr* address) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

// Waits for the child to end until the deadline or the cancel event; kills it when it does not.
// Its exit status, or nothing when it was killed or could not be waited for.
std::optional<int> WaitForExit(pid_t child, std::chrono::steady_clock::time_point deadline,
                               const CEvent* cancel) {
    int status = 0;
    for (;;) {
        // Polling with WNOHANG every 10 ms lets the deadline and the cancel event be checked while
        // ping runs.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
        // EINTR only interrupted the poll, so the loop tries again.
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) break;
        if (cancel != nullptr && cancel->IsSet()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    // The blocking waitpid reaps the killed child, so no zombie process is left behind.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return std::nullopt;
}
} // namespace

std::vector<AdapterAddress> LocalIpv4Adapters() {
    std::vector<AdapterAddress> adapters;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return adapters;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // Entries without an IPv4 address or a netmask are skipped.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_netmask) continue;
        if (!(i->ifa_flags & IFF_UP)) continue;
        const QString name = QString::fromLocal8Bit(i->ifa_name);
        // Only the first IPv4 address of each interface name is kept, so an interface with several
        // addresses is judged on its first one.
        const bool known = std::any_of(adapters.begin(), adapters.end(),
                                       [&](const AdapterAddress& a) { return a.name == name; });
        if (!known) adapters.push_back({name, DottedText(i->ifa_addr), DottedText(i->ifa_netmask)});
    }
    ::freeifaddrs(list);
    return adapters;
}

bool AdapterOnSubnet(const QString& adapterAddress, const QString& mask,
                     const QString& deviceAddress) {
    const auto adapter = Octets(adapterAddress), maskOctets = Octets(mask),
               device = Octets(deviceAddress);
    if (!adapter || !maskOctets || !device) return false;
    int compared = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if ((*maskOctets)[i] != 255) continue;
        ++compared;
        if ((*adapter)[i] != (*device)[i]) return false;
    }
    return compared > 0;
}

bool IsAdapterOnDeviceSubnet(const QString& deviceAddress) {
    const auto adapters = LocalIpv4Adapters();
    return std::any_of(adapters.begin(), adapters.end(), [&](const AdapterAddress& a) {
        return AdapterOnSubnet(a.address, a.mask, deviceAddress);
    });
}

bool PingHost(const QString& address, std::chrono::milliseconds timeout, const CEvent* cancel) {
    if (!Octets(address)) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The wait option takes whole seconds, so the time-out is rounded up with a minimum of one:
    // 1500 ms gives 2 and 0 ms gives 1.
    const long long seconds = std::max<long long>(1, (timeout.count() + 999) / 1000);
    std::string wait = std::to_string(seconds), target = address.toStdString();
    std::string program = "ping", count = "-c", one = "1", waitFlag = "-W";
    // posix_spawnp takes non-const strings, so each argument lives in a local std::string; the
    // command is ping -c 1 -W <seconds> <address>.
    char* argv[] = {program.data(), count.data(),  one.data(), waitFlag.data(),
                    wait.data(),    target.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Ping's standard streams go to /dev/null, so its output never reaches the program's console
    // and nothing needs to read it.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                         fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    // The deadline was taken before the spawn, so it bounds the whole probe. The host counts as
    // reachable only when ping exits with 0.
    return WaitForExit(child, deadline, cancel) == 0;
}
