// A whole firmware update against the device emulator over a loopback TCP port: the combined
// file's 5,963 answered packets one after the other. The figure to hold against it is the
// protocol's round trip alone (one 65-byte block out, the 16-byte answer back, over the same
// loopback and emulator): the update should add nothing per packet beyond it. The transfer's
// fixed waits are scaled down (the 4 s handshake burst to 40 ms, which is not counted).

#include "AfxMessageBox.h"
#include "FirmwareFiles.h"
#include "FirmwareRig.h"
#include "MessageRecorder.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;
constexpr double kScale = 0.01;

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "firmware_update: %s\n", why);
    std::exit(1);
}

// One answered HEXData packet: the 65-byte block goes out, the whole answer comes back.
void BM_ProtocolRoundTrip(benchmark::State& state) {
    devsim::Device device;
    devsim::TcpServer server(device);
    if (!server.Start(0)) Fail("the emulator cannot listen on a loopback port");
    TcpSocket socket;
    if (socket.Connect(QStringLiteral("127.0.0.1"), server.Port(), 1000ms) != TcpSocket::Status::Ok)
        Fail("cannot connect to the emulator");
    HidReport block{};
    const auto frame = CFirmwareUpdate::FirmwarePacket(kHexData, std::vector<uint8_t>(48, 0x5A));
    std::copy(frame.begin(), frame.end(), block.begin() + 1);
    uint8_t answer[16];
    for (auto _ : state) {
        socket.Send(block);
        for (size_t got = 0; got < sizeof answer;) {
            const auto r = socket.Receive(std::span<uint8_t>(answer + got, sizeof answer - got));
            if (r.status != TcpSocket::Status::Ok) Fail("the emulator did not answer");
            got += r.bytes;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProtocolRoundTrip)->Unit(benchmark::kMicrosecond);

// The whole update, timed from the end of the handshake burst to the update's end; the time per
// packet is reported as the counter "per_packet_us".
void BM_FirmwareUpdateOverTcp(benchmark::State& state) {
    SetMessageBoxHandler([](const QString&, UINT, int) { return IDOK; });
    MessageRecorder view;
    QTemporaryDir dir;
    UpdateFilePath.Set(WriteFirmwareFile(dir, CombinedFile(DspImage(1), McuImage(1000, 2))));
    LinkTimings linkTimings;
    const FirmwareTimings timings{kScale};
    const auto handshake = timings.Scaled(4000);
    double seconds = 0;
    int packets = 0;
    for (auto _ : state) {
        FirmwareRig rig(linkTimings, timings);
        if (!rig.server.Start(0)) Fail("the emulator cannot listen on a loopback port");
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        g_nDevicePort = rig.server.Port();
        rig.socket.SetReachable(1);
        view.Clear();
        if (rig.update.LoadUpdateFile() != 1) Fail("the update file does not load");
        g_nLinkType = kLinkWifi;
        const auto start = std::chrono::steady_clock::now();
        if (rig.updateLink.ConnectNetworkForUpdate() != 1) Fail("cannot connect for the update");
        if (!view.WaitFor(kMsgUpdateDone, 1, 120s)) Fail("the update did not end");
        const auto took = std::chrono::steady_clock::now() - start - handshake;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        seconds += std::chrono::duration<double>(took).count();
        packets = static_cast<int>(rig.device.RequestCount());
        rig.updateLink.OnUpdateDone(57);
    }
    state.counters["packets"] = packets;
    state.counters["per_packet_us"] =
        seconds * 1e6 / (packets * static_cast<double>(state.iterations()));
    SetMessageBoxHandler({});
}
BENCHMARK(BM_FirmwareUpdateOverTcp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
