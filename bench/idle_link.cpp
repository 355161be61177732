// What an idle connected program costs: the program as dspcfg starts it (main window, view,
// device link) connects by itself to the device emulator on a loopback port, reads the device's
// data, and then only polls the device's status. Each repetition measures a fixed stretch of that
// idle connection and reports the processor time it took per second, in percent of one core, for
// the whole program and by thread (from /proc/self/task/*/schedstat), with what the emulator
// served and what the user-interface thread was woken for. The per-thread table of the last
// stretch is printed after the run.
//
//   bench_idle_link                                 (stretches of 10 s)
//   bench_idle_link --benchmark_repetitions=1 --stretch_s=30

#include "Device.h"
#include "FactoryData.h"
#include "LinkState.h"
#include "MainFrm.h"
#include "ParamImage.h"
#include "Splash.h"
#include "TOLMAR.h"
#include "TcpServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

int g_stretchMs = 10000;

// Processor time of every thread of this process so far, ns, by thread id.
struct ThreadTimes {
    std::map<int, std::pair<std::string, double>> threads; // tid -> name, ns
};

ThreadTimes ReadThreadTimes() {
    ThreadTimes times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile sched(tasks.filePath(tid + QStringLiteral("/schedstat")));
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!sched.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly)) continue;
        const double ns = sched.readAll().split(' ').value(0).toDouble();
        times.threads[tid.toInt()] = {comm.readAll().trimmed().toStdString(), ns};
    }
    return times;
}

// The role of a thread in the table: the user-interface thread is the process's first.
std::string RoleOf(int tid, const std::string& name) {
    if (tid == getpid()) return "user interface";
    if (name == "dsp-link") return "communication";
    if (name == "dsp-reach") return "reachability watch";
    if (name == "devsim-tcp") return "emulator";
    return "other: " + name;
}

// Counts what reaches the user-interface thread's objects.
class EventCounter : public QObject {
public:
    EventCounter() { qApp->installEventFilter(this); }
    ~EventCounter() override { qApp->removeEventFilter(this); }
    void Clear() { posted = timers = paints = 0; }
    long posted = 0, timers = 0, paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const int type = event->type();
        if (type >= QEvent::User && type <= QEvent::MaxUser) ++posted;
        if (type == QEvent::Timer) ++timers;
        if (type == QEvent::Paint) ++paints;
        return false;
    }
};

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        RunEventsFor(20);
    }
    return true;
}

// The emulator and the program, started once and connected for the whole run.
class IdleRig {
public:
    IdleRig() {
        InitAllData();
        devsim::HoldDefaultData(m_device, false);
        if (!m_server.Start(0)) Fail("the emulator cannot listen on a loopback port");
        const QByteArray address = "127.0.0.1:" + QByteArray::number(m_server.Port());
        qputenv("DSP_DEVICE_ADDRESS", address);
        m_app = std::make_unique<CTOLMARApp>();
        CSplashWnd::EnableSplashScreen(true);
        if (!m_app->InitInstance()) Fail("the program did not start");
        // The program finds the device by itself; its read-back of the device's data ends with
        // the transfer flag down and edits sent live.
        if (!RunEventsUntil([] { return g_nLinkType == kLinkWifi; }, 20000))
            Fail("the program did not connect to the emulator");
        if (!RunEventsUntil([] { return g_bAutoSend == 1 && g_bTransfer == 0; }, 20000))
            Fail("the program did not finish reading the device");
        RunEventsFor(1000);
    }
    ~IdleRig() { m_app->ExitInstance(); }
    IdleRig(const IdleRig&) = delete;
    IdleRig& operator=(const IdleRig&) = delete;

    devsim::Device& Device() { return m_device; }

private:
    [[noreturn]] static void Fail(const char* why) {
        std::fprintf(stderr, "idle_link: %s\n", why);
        std::exit(1);
    }

    devsim::Device m_device;
    devsim::TcpServer m_server{m_device};
    std::unique_ptr<CTOLMARApp> m_app;
};

std::unique_ptr<IdleRig> g_rig;
std::map<std::string, double> g_lastTable; // role -> % of a core, of the last stretch

void BM_IdleConnected(benchmark::State& state) {
    if (!g_rig) g_rig = std::make_unique<IdleRig>();
    EventCounter events;
    for (auto _ : state) {
        const size_t requestsBefore = g_rig->Device().RequestCount();
        const ThreadTimes before = ReadThreadTimes();
        events.Clear();
        QElapsedTimer clock;
        clock.start();
        RunEventsFor(g_stretchMs);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const ThreadTimes after = ReadThreadTimes();
        if (g_nLinkType != kLinkWifi) {
            state.SkipWithError("the connection ended");
            return;
        }
        state.SetIterationTime(seconds);

        std::map<std::string, double> byRole;
        double program = 0;
        for (const auto& [tid, entry] : after.threads) {
            const auto it = before.threads.find(tid);
            const double ns = entry.second - (it == before.threads.end() ? 0 : it->second.second);
            const std::string role = RoleOf(tid, entry.first);
            const double percent = ns / 1e9 / seconds * 100;
            byRole[role] += percent;
            if (role != "emulator") program += percent;
        }
        g_lastTable = byRole;
        state.counters["program_cpu_pct"] = program;
        state.counters["ui_pct"] = byRole["user interface"];
        state.counters["link_pct"] = byRole["communication"];
        state.counters["watch_pct"] = byRole["reachability watch"];
        state.counters["emulator_pct"] = byRole["emulator"];
        state.counters["status_per_s"] =
            double(g_rig->Device().RequestCount() - requestsBefore) / seconds;
        state.counters["ui_posted_per_s"] = double(events.posted) / seconds;
        state.counters["ui_timers_per_s"] = double(events.timers) / seconds;
        state.counters["ui_paints_per_s"] = double(events.paints) / seconds;
    }
}

BENCHMARK(BM_IdleConnected)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

void PrintTable() {
    std::printf("\nProcessor time of the last idle stretch, %% of one core, by thread:\n");
    for (const auto& [role, percent] : g_lastTable)
        std::printf("  %7.3f  %s\n", percent, role.c_str());
}

} // namespace

int main(int argc, char** argv) {
    // Our own switch first: the stretch length.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--stretch_s=", 12) == 0) {
            g_stretchMs = int(std::atof(argv[i] + 12) * 1000);
            for (int k = i; k < argc; ++k)
                argv[k] = argv[k + 1];
            --argc;
            break;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A fresh configuration, as on a first start.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(config.filePath("data")));
    CTOLMARApp::FixLogicalResolution();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    g_rig.reset();
    return 0;
}
