// The device emulator as a program: the device on a loopback TCP port, until interrupted. It
// starts holding the program's default data, as a device fresh from the factory; --blank starts
// it with zeroed memory instead.
//   devsim_server [--port N] [--version TEXT] [--blank]
#include "Device.h"
#include "FactoryData.h"
#include "ParamImage.h"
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
    bool blank = false;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--blank") == 0) {
            blank = true;
        } else if (valued && std::strcmp(argv[i], "--port") == 0) {
            port = std::atoi(argv[++i]);
        } else if (valued && std::strcmp(argv[i], "--version") == 0) {
            version = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--version TEXT] [--blank]\n", argv[0]);
            return 2;
        }
    }
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "port out of range: %d\n", port);
        return 2;
    }
    InitAllData();
    devsim::Device device;
    devsim::HoldDefaultData(device, blank);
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
