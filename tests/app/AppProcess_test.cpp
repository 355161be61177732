// The program itself, started as a process with its own home folder.
#include "Device.h"
#include "FactoryData.h"
#include "ParamImage.h"
#include "TcpServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int kStartWaitMs = 1500;
constexpr int kEndWaitMs = 20000;
// Device frames: the write command, the status item that the link polls and the item that
// restores the default data.
constexpr uint8_t kFrameWrite = 0xA1;
constexpr uint8_t kPolledStatusItem = 3, kRestoreDefaultsItem = 98;

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    // The program's environment: the temporary home and its XDG folders; on the offscreen
    // platform unless told otherwise.
    QProcessEnvironment Environment(bool offscreen = true) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.filePath(".config"));
        env.insert("XDG_DATA_HOME", m_home.filePath(".local/share"));
        // The program never looks for a device beyond this machine in a test.
        env.insert("DSP_DEVICE_ADDRESS", m_deviceAddress);
        if (offscreen) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            env.remove("QT_QPA_PLATFORM");
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
        }
        return env;
    }

    // Runs the program to its end; its exit status, or -1 when it did not end normally in time.
    int Run(const QStringList& arguments, bool offscreen = true) {
        QProcess program;
        program.setProcessEnvironment(Environment(offscreen));
        program.start(DSPCFG_EXECUTABLE, arguments);
        if (!program.waitForFinished(kEndWaitMs)) {
            program.kill();
            program.waitForFinished();
            return -1;
        }
        m_stderr = program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // Whether the process catches the signal, as the system lists it (the SigCgt mask).
    static bool CatchesSignal(qint64 pid, int signal) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) return false;
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
        return false;
    }

    // Starts the program, checks that it keeps running, then asks it to end as the system does,
    // once it has set up to hear that request (a slow start on a loaded machine may take longer
    // than the wait for it to keep running).
    void StartAndEnd(const QStringList& arguments) {
        QProcess program;
        program.setProcessEnvironment(Environment());
        program.start(DSPCFG_EXECUTABLE, arguments);
        ASSERT_TRUE(program.waitForStarted());
        for (int waited = 0; waited < kEndWaitMs && !CatchesSignal(program.processId(), SIGTERM);
             waited += 20)
            if (program.waitForFinished(20)) break;
        EXPECT_FALSE(program.waitForFinished(kStartWaitMs)) << "the program ended by itself";
        ASSERT_EQ(program.state(), QProcess::Running);
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(kEndWaitMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // Starts the program with the logging rules enabled, reading its error output.
    void StartLogging(QProcess& program, const QString& rules) const {
        QProcessEnvironment env = Environment();
        env.insert("QT_LOGGING_RULES", rules);
        program.setProcessEnvironment(env);
        program.setReadChannel(QProcess::StandardError);
        program.start(DSPCFG_EXECUTABLE, {});
    }

    // Reads the program's error output into `errors` until it holds one of the texts; false when
    // none came in time.
    static bool WaitForErrorText(QProcess& program, const QStringList& texts, QString& errors) {
        const auto seen = [&] {
            errors += QString::fromUtf8(program.readAllStandardError());
            return std::any_of(texts.begin(), texts.end(),
                               [&](const QString& text) { return errors.contains(text); });
        };
        for (int waited = 0; waited < kEndWaitMs && !seen(); waited += 100)
            program.waitForReadyRead(100);
        return seen();
    }

    QString DesktopEntry() const {
        return m_home.filePath(".local/share/applications/orvekr9z.desktop");
    }

    QTemporaryDir m_home;
    QByteArray m_stderr;
    QString m_deviceAddress = QStringLiteral("127.0.0.1:9");
};

} // namespace

TEST_F(ProgramProcess, StartsOffscreenAndEndsCleanly) {
    StartAndEnd({});
}

TEST_F(ProgramProcess, RegServerAndUnregServerNeedNoDisplayAndEndAtOnce) {
    EXPECT_EQ(Run({"/RegServer"}, false), 0) << m_stderr.constData();
    QFile entry(DesktopEntry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("\nExec=" + QByteArray(DSPCFG_EXECUTABLE) + "\n"));
    entry.close();

    EXPECT_EQ(Run({"-unregserver"}, false), 0) << m_stderr.constData();
    EXPECT_FALSE(QFile::exists(DesktopEntry()));
}

TEST_F(ProgramProcess, ASwitchFollowedByAnotherWordStartsTheProgram) {
    StartAndEnd({"/RegServer", "extra"});
    EXPECT_FALSE(QFile::exists(DesktopEntry()));
}

// A blank device holds invalid data: once the program has read it back, it asks in a message box
// whether to restore the defaults. The system's request to end, sent while that box waits for its
// answer, ends the program normally, and the unanswered question restores nothing.
TEST_F(ProgramProcess, ASigtermWhileAMessageBoxIsOpenEndsTheProgram) {
    using namespace std::chrono_literals;
    devsim::Device device;
    devsim::HoldDefaultData(device, true);
    devsim::TcpServer server(device);
    ASSERT_TRUE(server.Start());
    m_deviceAddress = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    QProcess program;
    // Each box that shows says so on the error output.
    StartLogging(program, "dsp.messagebox.info=true");
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(server.WaitForConnections(1, 20s));
    // The read-back ends with the last output's record; then the link only polls the status.
    const auto readBack = [&device] {
        bool lastOutput = false;
        for (const devsim::Request& r : device.Requests()) {
            lastOutput = lastOutput || (r.dataClass == kClassOutput && r.channel == kOutCount - 1);
            if (lastOutput && r.dataClass == kClassSystem && r.channel == kPolledStatusItem)
                return true;
        }
        return false;
    };
    for (int waited = 0; waited < kEndWaitMs && !readBack(); waited += 100)
        program.waitForFinished(100);
    ASSERT_TRUE(readBack());
    // The question shows in either language.
    const QStringList question{"message box shown: Data exception, do you want to restore",
                               QString::fromUtf8("message box shown: 数据异常,是否恢复默认数据?")};
    QString errors;
    ASSERT_TRUE(WaitForErrorText(program, question, errors)) << errors.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended by itself";
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(kEndWaitMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    for (const devsim::Request& r : device.Requests())
        EXPECT_FALSE(r.command == kFrameWrite && r.dataClass == kClassSystem &&
                     r.channel == kRestoreDefaultsItem)
            << "the defaults were restored";
}

namespace {
class ProgramSignalAtStart : public ProgramProcess, public ::testing::WithParamInterface<int> {};
} // namespace

// Settings that cannot be stored are said in a box at start, before the window shows. The system's
// request to end (a kill, or Ctrl+C in the terminal), heard while that box waits for its answer,
// ends the program there, normally: its window never shows and it never connects to the device.
TEST_P(ProgramSignalAtStart, ASignalWhileTheStartSettingsBoxIsOpenEndsTheProgram) {
    devsim::Device device;
    devsim::HoldDefaultData(device);
    devsim::TcpServer server(device);
    ASSERT_TRUE(server.Start());
    m_deviceAddress = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    // A file where the settings folder belongs: not even root can store the settings there.
    ASSERT_TRUE(QDir(m_home.path()).mkpath(".config"));
    QFile blocker(m_home.filePath(".config/dspcfg"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess program;
    StartLogging(program, "dsp.messagebox.info=true;dsp.startup.info=true");
    ASSERT_TRUE(program.waitForStarted());
    const QStringList box{"message box shown: The settings could not be saved to",
                          QString::fromUtf8("message box shown: 设置无法保存到")};
    QString errors;
    ASSERT_TRUE(WaitForErrorText(program, box, errors)) << errors.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended by itself";
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam()), 0);
    const bool ended = program.waitForFinished(kEndWaitMs);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    errors += QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(ended) << "the program went on after the request to end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(errors.contains("start-up step done: show")) << errors.toStdString();
    EXPECT_EQ(server.Connections(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalAtStart, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });
