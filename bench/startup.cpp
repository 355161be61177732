// The program's start, from process start to the main window's first paint, measured on fresh
// processes: each repetition starts this program again as the program (the application object's
// start as dspcfg runs it, with a fresh configuration folder, the device emulator of this process
// on a loopback port as its device) and as a bare Qt window of the main window's size, which gives
// the ratio. A start reports its time, its peak resident memory when the window is painted, its
// resident memory two seconds later (connected to the emulator by then), the processor time it
// took until its first paint (a steadier figure than the time on a busy machine), and its steps;
// the slowest steps are listed after the run.
//
//   bench_startup                        (offscreen unless QT_QPA_PLATFORM says otherwise)
//   bench_startup --benchmark_repetitions=15

#include "Device.h"
#include "FactoryData.h"
#include "MainFrm.h"
#include "ParamImage.h"
#include "Splash.h"
#include "StartupSteps.h"
#include "TOLMAR.h"
#include "TcpServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kChildSwitch = "--startup-child=";
constexpr const char* kStartVariable = "DSP_BENCH_START_NS";
constexpr QSize kWindowSize{1283, 732};
// How long a started program keeps running after its first paint before its memory is read
// again: it has found the emulator and read its data by then.
constexpr int kSettleMs = 2000;

// --- The started process --------------------------------------------------------------------

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t g_startNs = 0;

double SinceStartMs() {
    return double(NowNs() - g_startNs) / 1e6;
}

void Report(const char* key, double value, const char* name = "") {
    std::printf("%s %.3f %s\n", key, value, name);
    std::fflush(stdout);
}

void MarkStep(const char* step) {
    Report("step", SinceStartMs(), step);
}

// kB of a line of /proc/self/status ("VmHWM", "VmRSS").
double StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ')[0].toDouble();
    return 0;
}

// Runs the event loop until a widget of `window` has been painted and the paint is over.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    void Wait() {
        if (!m_painted) m_loop.exec();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            m_painted = true;
            // The rest of the window paints in the same pass; the loop ends after it.
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        }
        return false;
    }

private:
    QWidget* m_window;
    QEventLoop m_loop;
    bool m_painted = false;
};

void ReportShown(QWidget* window) {
    FirstPaint(window).Wait();
    Report("shown", SinceStartMs());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + t.tv_usec / 1000.0; };
    Report("cpu_ms", ms(usage.ru_utime) + ms(usage.ru_stime));
    Report("peak_rss_kb", StatusKb("VmHWM"));
    QEventLoop settle;
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
    Report("settled_rss_kb", StatusKb("VmRSS"));
}

int RunProgram(int argc, char** argv) {
    CTOLMARApp::FixLogicalResolution();
    QApplication qtApp(argc, argv);
    MarkStep("Qt application");
    CTOLMARApp theApp;
    CSplashWnd::EnableSplashScreen(true);
    SetStartupObserver(&MarkStep);
    if (!theApp.InitInstance()) return theApp.ExitInstance();
    ReportShown(theApp.GetMainWnd());
    SetStartupObserver(nullptr);
    return theApp.ExitInstance();
}

int RunBareWindow(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    MarkStep("Qt application");
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(kWindowSize);
    window.show();
    MarkStep("show");
    ReportShown(&window);
    return 0;
}

int RunChild(const char* mode, int argc, char** argv) {
    g_startNs = std::strtoll(std::getenv(kStartVariable), nullptr, 10);
    MarkStep("process start");
    if (std::strcmp(mode, "program") == 0) return RunProgram(argc, argv);
    return RunBareWindow(argc, argv);
}

// --- The measuring process ------------------------------------------------------------------

struct StartFigures {
    bool ok = false;
    double shownMs = 0;
    double cpuMs = 0; // processor time of the process until then
    double peakMb = 0;
    double settledMb = 0;
    std::vector<std::pair<std::string, double>> steps; // name, ms the step took
};

std::string g_self;
std::string g_deviceAddress; // the emulator's "127.0.0.1:port"

// Starts this program as `mode` with a fresh home and configuration, and reads its report.
StartFigures StartChild(const char* mode) {
    StartFigures figures;
    QTemporaryDir home;
    int out[2];
    if (!home.isValid() || pipe(out) != 0) return figures;

    // This process's environment but the variables that the start is given below.
    const auto replaced = [](const std::string& entry) {
        for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                 "DSP_DEVICE_ADDRESS=", "DSP_BENCH_START_NS="})
            if (entry.rfind(name, 0) == 0) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    const std::string homePath = home.path().toStdString();
    env.push_back("HOME=" + homePath);
    env.push_back("XDG_CONFIG_HOME=" + homePath + "/.config");
    env.push_back("XDG_DATA_HOME=" + homePath + "/.local/share");
    env.push_back("DSP_DEVICE_ADDRESS=" + g_deviceAddress);
    if (!std::getenv("QT_QPA_PLATFORM")) env.push_back("QT_QPA_PLATFORM=offscreen");
    const int64_t start = NowNs();
    env.push_back(std::string(kStartVariable) + '=' + std::to_string(start));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string modeArg = std::string(kChildSwitch) + mode;
    char* argv[] = {g_self.data(), modeArg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return figures;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    double previous = 0;
    for (const QString& line : QString::fromStdString(text).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f.size() < 2) continue;
        const double value = f[1].toDouble();
        if (f[0] == "step") {
            figures.steps.emplace_back(f.mid(2).join(' ').toStdString(), value - previous);
            previous = value;
        } else if (f[0] == "shown") {
            figures.steps.emplace_back("first paint", value - previous);
            figures.shownMs = value;
            figures.ok = true;
        } else if (f[0] == "cpu_ms") {
            figures.cpuMs = value;
        } else if (f[0] == "peak_rss_kb") {
            figures.peakMb = value / 1024;
        } else if (f[0] == "settled_rss_kb") {
            figures.settledMb = value / 1024;
        }
    }
    figures.ok = figures.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// Every step's times over the run, for the breakdown printed at the end.
std::map<std::string, std::vector<double>> g_stepTimes;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One program start and one bare window per iteration; the time is the program's.
void BM_ProgramStart(benchmark::State& state) {
    for (auto _ : state) {
        const StartFigures bare = StartChild("bare");
        const StartFigures program = StartChild("program");
        if (!bare.ok || !program.ok) {
            state.SkipWithError("a started process did not report its first paint");
            return;
        }
        state.SetIterationTime(program.shownMs / 1000);
        state.counters["cpu_ms"] = program.cpuMs;
        state.counters["bare_window_ms"] = bare.shownMs;
        state.counters["bare_cpu_ms"] = bare.cpuMs;
        state.counters["ratio"] = program.shownMs / bare.shownMs;
        state.counters["peak_rss_MB"] = program.peakMb;
        state.counters["rss_after_2s_MB"] = program.settledMb;
        state.counters["bare_peak_rss_MB"] = bare.peakMb;
        for (const auto& [name, ms] : program.steps)
            g_stepTimes[name].push_back(ms);
    }
}

BENCHMARK(BM_ProgramStart)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

void PrintBreakdown() {
    std::vector<std::pair<double, std::string>> rows;
    for (const auto& [name, times] : g_stepTimes)
        rows.emplace_back(Median(times), name);
    std::sort(rows.rbegin(), rows.rend());
    std::printf("\nSteps of the program's start (median ms, slowest first):\n");
    for (const auto& [ms, name] : rows)
        std::printf("  %8.1f  %s\n", ms, name.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strncmp(argv[1], kChildSwitch, std::strlen(kChildSwitch)) == 0)
        return RunChild(argv[1] + std::strlen(kChildSwitch), 1, argv);
    g_self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toStdString();
    // The started programs find this device, as a device fresh from the factory.
    InitAllData();
    devsim::Device device;
    devsim::HoldDefaultData(device, false);
    devsim::TcpServer server(device);
    if (!server.Start(0)) {
        std::fprintf(stderr, "startup: the emulator cannot listen on a loopback port\n");
        return 1;
    }
    g_deviceAddress = "127.0.0.1:" + std::to_string(server.Port());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintBreakdown();
    return 0;
}
