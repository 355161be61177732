// Throughput of the device link against the device emulator on a loopback TCP port, with the
// link's working time constants: the link holds one frame in flight and pauses 5 ms per pass, so
// the round trip plus that pause bounds every figure.

#include "CommThread.h"
#include "Frames.h"
#include "LinkState.h"
#include "MessageRecorder.h"
#include "ModelFrameBuilders.h"
#include "ParamImage.h"
#include "TcpServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The emulator, the parser and a running communication thread over TCP; idle, it polls the
// device's status. The change scan can be given unit writes to hand out.
class LinkRig {
public:
    LinkRig() {
        InstallModelFrameBuilders();
        if (!m_server.Start(0)) Fail("the emulator cannot listen on a loopback port");
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        g_nDevicePort = m_server.Port();
        m_socket.SetReachable(1);
        if (!m_socket.Connect()) Fail("cannot connect to the emulator");
        g_nLinkType = kLinkWifi;
        g_bNetReady = 1;
        m_link.SetChangeProvider([this] { return NextChange(); });
        m_link.StartCommThread();
        if (!m_recorder.WaitFor(kMsgDeviceStatus)) Fail("the link does not poll");
    }
    ~LinkRig() {
        m_link.StopCommThread(1);
        m_socket.Close();
    }

    CKTVCommand& Parser() { return m_parser; }
    MessageRecorder& Recorder() { return m_recorder; }
    // The next `count` changes the scan hands out are unit writes.
    void MarkUnits(int count) { m_pendingUnits = count; }
    int PendingUnits() const { return m_pendingUnits; }

private:
    [[noreturn]] static void Fail(const char* why) {
        std::fprintf(stderr, "link_throughput: %s\n", why);
        std::exit(1);
    }

    SendDataPtr NextChange() {
        const int left = m_pendingUnits.load();
        if (left > 0) {
            m_pendingUnits = left - 1;
            return FrameSink::BuildParamFrame(kClassOutput, left % kOutCount, left % 31);
        }
        return FrameSink::BuildParamFrame(kClassStatusRequest, 0, 0);
    }

    MessageRecorder m_recorder;
    devsim::Device m_device;
    devsim::TcpServer m_server{m_device};
    CKTVCommand m_parser;
    CNet_Socket m_socket;
    HidApiPort m_hid; // not used: the link is TCP
    CCommLink m_link{m_parser, m_socket, m_hid};
    std::atomic<int> m_pendingUnits{0};
};

LinkRig& Rig() {
    static LinkRig rig;
    return rig;
}

// Queues numbered messages; the last carries the flag whose reply posts `done`.
template <typename Build> void QueueNumbered(int count, Build build, bool lastIsRead) {
    for (int i = 0; i < count; ++i) {
        auto message = build(i);
        message->SetSeq(i + 1);
        if (i == count - 1) (lastIsRead ? message->SetLastRead(1) : message->SetLastSend(1));
        Rig().Parser().AddToQueue(std::move(message));
    }
}

void WaitForOneMore(UINT msg, benchmark::State& state) {
    const int before = Rig().Recorder().Count(msg);
    if (!Rig().Recorder().WaitFor(msg, before + 1, std::chrono::milliseconds(20000)))
        state.SkipWithError("the link did not finish");
}

constexpr int kUnitBatch = 100;

// A stream of unit writes queued by the user-interface side: one frame per pass.
void BM_QueuedUnitWrites(benchmark::State& state) {
    for (auto _ : state) {
        QueueNumbered(
            kUnitBatch, [](int i) { return BuildParamFrame(kClassOutput, i % kOutCount, i % 31); },
            false);
        WaitForOneMore(kMsgTransferDone, state);
    }
    state.SetItemsProcessed(state.iterations() * kUnitBatch);
}

// Unit writes handed out by the change scan: the pass that finds the queue empty only queues the
// change, the next one sends it.
void BM_ScannedUnitWrites(benchmark::State& state) {
    for (auto _ : state) {
        Rig().MarkUnits(kUnitBatch);
        while (Rig().PendingUnits() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // The last unit is queued now; the status poll after it comes back once it is sent.
        WaitForOneMore(kMsgDeviceStatus, state);
    }
    state.SetItemsProcessed(state.iterations() * kUnitBatch);
}

// The read-back of the current preset: 4 input and 12 output records.
void BM_ReadBackPreset(benchmark::State& state) {
    for (auto _ : state) {
        QueueNumbered(
            kMusicCount + kOutCount,
            [](int i) {
                return i < kMusicCount
                           ? BuildReadBlockFrame(0, kClassMusic, i, 1, 1)
                           : BuildReadBlockFrame(0, kClassOutput, i - kMusicCount, 1, 1);
            },
            true);
        WaitForOneMore(kMsgSlotRead, state);
    }
    state.SetItemsProcessed(state.iterations() * (kMusicCount + kOutCount));
}

// The read-back of the whole machine: the 16 records of each of the six stored presets.
void BM_ReadBackMachine(benchmark::State& state) {
    constexpr int kPerSlot = kMusicCount + kOutCount;
    for (auto _ : state) {
        QueueNumbered(
            kPresetSlots * kPerSlot,
            [](int i) {
                const int slot = i / kPerSlot + 1, c = i % kPerSlot;
                return c < kMusicCount
                           ? BuildReadBlockFrame(slot, kClassMusic, c, 0, 1)
                           : BuildReadBlockFrame(slot, kClassOutput, c - kMusicCount, 0, 1);
            },
            true);
        WaitForOneMore(kMsgMachineRead, state);
    }
    state.SetItemsProcessed(state.iterations() * kPresetSlots * kPerSlot);
}

BENCHMARK(BM_QueuedUnitWrites)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScannedUnitWrites)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBackPreset)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBackMachine)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
