#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe for the tests of readers that must refuse it unopened. A reader that opens it after
// all would wait for a writer for ever: from `deadline` on, a watch opens and closes the pipe's
// write end again and again, so that such a reader gets an empty pipe and the test fails instead
// of hanging. Released() tells whether the watch had to free a reader.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path,
                       std::chrono::milliseconds deadline = std::chrono::seconds(10))
        : m_path(QFile::encodeName(path)), m_bMade(::mkfifo(m_path.constData(), 0600) == 0),
          m_watch([this, deadline] { Watch(deadline); }) {}
    ~NamedPipe() {
        {
            const std::lock_guard lock(m_lock);
            m_bStop = true;
        }
        m_stopped.notify_all();
        m_watch.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool Made() const { return m_bMade; }
    bool Released() const { return m_bReleased; }

private:
    void Watch(std::chrono::milliseconds deadline) {
        std::unique_lock lock(m_lock);
        if (m_stopped.wait_for(lock, deadline, [this] { return m_bStop; })) return;
        while (
            !m_stopped.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_bStop; })) {
            // Opens only while a reader has the pipe open (or waits in its open).
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            m_bReleased = true;
            ::close(fd);
        }
    }

    const QByteArray m_path;
    const bool m_bMade;
    std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_bStop = false;
    std::atomic<bool> m_bReleased{false};
    std::thread m_watch;
};
