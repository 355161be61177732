#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A small disk of its own for the tests of what a full or read-only disk does to the program's
// files: a tmpfs mounted on a temporary folder while the object lives. Mounting needs the right to
// (tests run as root here and in CI); where it is missing, Why() says so and the test skips.
class ScratchDisk {
public:
    explicit ScratchDisk(qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (!m_folder.isValid()) {
            m_strWhy = QStringLiteral("no temporary folder");
        } else if (::mount("tmpfs", Native(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) !=
                   0) {
            m_strWhy = QStringLiteral("cannot mount a tmpfs here (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        } else {
            m_bMounted = true;
        }
    }
    ~ScratchDisk() {
        if (m_bMounted) ::umount2(Native(), MNT_DETACH);
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool IsMounted() const { return m_bMounted; }
    const QString& Why() const { return m_strWhy; }
    QString Path() const { return m_folder.path(); }
    QString FilePath(const QString& name) const { return QDir(Path()).filePath(name); }

    qint64 FreeBytes() const {
        struct statvfs disk {};
        return ::statvfs(Native(), &disk) == 0 ? qint64(disk.f_bavail) * qint64(disk.f_frsize) : -1;
    }
    // Fills the disk with a file of its own until no more than `bytes` are free.
    bool FillLeaving(qint64 bytes) {
        QFile filler(FilePath(QStringLiteral(".filler%1").arg(m_nFillers++)));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray page(4096, 'f');
        while (FreeBytes() > bytes)
            if (filler.write(page.constData(),
                             std::min<qint64>(page.size(), FreeBytes() - bytes)) <= 0)
                return false;
        return true;
    }
    // Frees what FillLeaving took.
    void RemoveFillers() {
        while (m_nFillers > 0)
            QFile::remove(FilePath(QStringLiteral(".filler%1").arg(--m_nFillers)));
    }
    // Makes the whole disk read-only (or writable again).
    bool SetReadOnly(bool readOnly) {
        return ::mount(nullptr, Native(), nullptr,
                       MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0),
                       nullptr) == 0;
    }

private:
    const char* Native() const {
        m_native = QFile::encodeName(m_folder.path());
        return m_native.constData();
    }

    QTemporaryDir m_folder;
    mutable QByteArray m_native;
    QString m_strWhy;
    bool m_bMounted = false;
    int m_nFillers = 0;
};
