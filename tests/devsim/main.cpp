// The device emulator as a program: the device on a loopback TCP port, until interrupted.
//   devsim_server [--port N] [--version TEXT]
#include "Device.h"
#include "TcpServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    int port = 8899;
    std::string version;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0) {
            port = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--version") == 0) {
            version = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--version TEXT]\n", argv[0]);
            return 2;
        }
    }
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "port out of range: %d\n", port);
        return 2;
    }
    devsim::Device device;
    if (!version.empty()) device.Mutate([&](devsim::DeviceState& s) { s.version = version; });
    devsim::TcpServer server(device);
    if (!server.Start(static_cast<uint16_t>(port))) {
        std::perror("listen");
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("device emulator listening on 127.0.0.1:%u\n", server.Port());
    std::fflush(stdout);
    while (!g_stop)
        ::pause();
    std::printf("%zu requests, %d connections\n", device.RequestCount(), server.Connections());
    return 0;
}
