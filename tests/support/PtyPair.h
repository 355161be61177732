#pragma once

#include <QString>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair: the program opens the slave end as its serial port, the test holds the
// master end.
class PtyPair {
public:
    PtyPair() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsValid() const { return m_master >= 0 && !m_slavePath.isEmpty(); }
    int Master() const { return m_master; }
    const QString& SlavePath() const { return m_slavePath; }
    void CloseMaster() {
        if (m_master >= 0) close(m_master);
        m_master = -1;
    }
    // True while nothing holds the slave end open: the master sees the line hung up.
    bool IsHungUp() const {
        pollfd fd{m_master, POLLIN, 0};
        return poll(&fd, 1, 0) == 1 && (fd.revents & POLLHUP) != 0;
    }
    // The line settings of the pair as the slave end set them.
    termios LineSettings() const {
        termios t{};
        tcgetattr(m_master, &t);
        return t;
    }

private:
    int m_master = -1;
    QString m_slavePath;
};
