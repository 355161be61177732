#pragma once

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The rows of a test that the root of the test run, who reads and writes everything, cannot check:
// `check` runs in a child process of the unprivileged user nobody (65534, in its own group alone),
// whose failed expectations are printed there and counted in the calling test. Nothing when it ran;
// why not otherwise (the run is not root's, there is no such user, or that user cannot write
// `folder`, where the check makes its files), for the test to skip with.
inline std::optional<std::string> RunAsUnprivilegedUser(const QString& folder,
                                                        const std::function<void()>& check) {
    constexpr uid_t kNobody = 65534;
    constexpr int kCannotBecome = 3;
    constexpr int kCannotWrite = 4;
    if (::geteuid() != 0) return "only root can run a check as another user";
    if (::getpwuid(kNobody) == nullptr) return "there is no user 65534";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        const gid_t group = kNobody;
        if (::setgroups(1, &group) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(kCannotBecome);
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            ::_exit(kCannotWrite);
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            check();
        }
        for (int i = 0; i < failures.size(); ++i)
            std::printf("as user 65534: %s\n",
                        ::testing::PrintToString(failures.GetTestPartResult(i)).c_str());
        std::fflush(nullptr);
        ::_exit(failures.size() == 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return "the child process was lost";
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kCannotBecome) return "cannot become the user 65534";
    if (code == kCannotWrite)
        return "the user 65534 cannot write " + QFile::encodeName(folder).toStdString();
    EXPECT_EQ(code, 0) << "the check as the user 65534 failed (its failures are printed above)";
    return std::nullopt;
}
