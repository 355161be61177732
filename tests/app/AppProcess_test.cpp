// The program itself, started as a process with its own home folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kStartWaitMs = 1500;
constexpr int kEndWaitMs = 20000;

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
        env.insert("DSP_DEVICE_ADDRESS", "127.0.0.1:9");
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

    // Starts the program, checks that it keeps running, then asks it to end as the system does.
    void StartAndEnd(const QStringList& arguments) {
        QProcess program;
        program.setProcessEnvironment(Environment());
        program.start(DSPCFG_EXECUTABLE, arguments);
        ASSERT_TRUE(program.waitForStarted());
        EXPECT_FALSE(program.waitForFinished(kStartWaitMs)) << "the program ended by itself";
        ASSERT_EQ(program.state(), QProcess::Running);
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(kEndWaitMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    QString DesktopEntry() const {
        return m_home.filePath(".local/share/applications/orvekr9z.desktop");
    }

    QTemporaryDir m_home;
    QByteArray m_stderr;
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
