#include "ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<qint64> g_replacingWriteLimit{-1}; // bytes every writer may still write; -1: no limit

// The part of `size` bytes that the test limit lets through.
qint64 AllowedBytes(qint64 size) {
    qint64 left = g_replacingWriteLimit.load();
    while (left >= 0) {
        const qint64 take = std::min(left, size);
        if (g_replacingWriteLimit.compare_exchange_weak(left, left - take)) return take;
    }
    return size;
}

// The file a write to `path` replaces: the target of a symbolic link, the path otherwise.
QString ReplacedTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// The last bytes of the open file of `size` bytes, at most CReplacingFile::kTailBytes.
QByteArray FileTail(int fd, qint64 size) {
    QByteArray tail(std::min<qint64>(size, CReplacingFile::kTailBytes), '\0');
    const ssize_t n = ::pread(fd, tail.data(), size_t(tail.size()), off_t(size - tail.size()));
    return n == tail.size() ? tail : QByteArray();
}

} // namespace

CReplacingFile::CReplacingFile(const QString& path) : m_strTarget(ReplacedTarget(path)) {
    const QByteArray target = QFile::encodeName(m_strTarget);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // Only a regular file the user may write is replaced.
    if (exists && !S_ISREG(old.st_mode)) {
        m_nError = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return;
    }
    QByteArray temp = target + ".XXXXXX";
    if (exists && ::access(target.constData(), W_OK) != 0) {
        m_nError = errno;
        return;
    }
    m_fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_nError = errno;
        return;
    }
    m_strTemp = QFile::decodeName(temp);
    // The rights of the file replaced; the usual ones, not the private ones of a temporary file,
    // for a new file.
    if (exists) m_nMode = old.st_mode & 07777;
    if (::fchmod(m_fd, m_nMode) != 0) Fail(errno);
}

void CReplacingFile::Fail(int error) {
    if (!m_bFailed) m_nError = error;
    m_bFailed = true;
}

QString CReplacingFile::ErrorString() const {
    return qt_error_string(m_nError);
}

CReplacingFile::~CReplacingFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_strTemp.isEmpty()) ::unlink(QFile::encodeName(m_strTemp).constData());
}

bool CReplacingFile::Write(const char* data, qint64 size) {
    if (m_fd < 0 || m_bFailed) return false;
    m_bWrittenHere = true;
    const qint64 allowed = AllowedBytes(size);
    qint64 done = 0;
    int error = ENOSPC; // a write that stops short without an error: no room left
    while (done < allowed) {
        const ssize_t n = ::write(m_fd, data + done, size_t(allowed - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        done += n;
    }
    m_nWritten += done;
    if (done < size) Fail(error);
    return !m_bFailed;
}

bool CReplacingFile::Commit(const std::function<bool(const QByteArray& tail)>& isWhole) {
    if (m_fd < 0) return false;
    // The data on the disk first: a disk that runs out of room late says so here.
    struct stat written {};
    if (!m_bFailed && (::fsync(m_fd) != 0 || ::fstat(m_fd, &written) != 0)) Fail(errno);
    if (!m_bFailed && m_bWrittenHere && written.st_size != m_nWritten) Fail(EIO);
    if (!m_bFailed && isWhole && !isWhole(FileTail(m_fd, written.st_size))) Fail(EIO);
    if (::close(m_fd) != 0) Fail(errno);
    m_fd = -1;
    // rename() replaces an existing file in one step, where QFile::rename refuses to.
    if (!m_bFailed && std::rename(QFile::encodeName(m_strTemp).constData(),
                                  QFile::encodeName(m_strTarget).constData()) != 0)
        Fail(errno);
    if (m_bFailed) return false;
    m_strTemp.clear();
    return true;
}

bool CReplacingFile::TakeWritten(const QString& written) {
    if (m_fd < 0 || m_bFailed) return false;
    const QByteArray temp = QFile::encodeName(m_strTemp);
    if (std::rename(QFile::encodeName(written).constData(), temp.constData()) != 0) {
        Fail(errno);
        return false;
    }
    ::close(m_fd);
    m_fd = ::open(temp.constData(), O_RDWR | O_CLOEXEC);
    struct stat taken {};
    if (m_fd < 0 || ::fstat(m_fd, &taken) != 0 || ::fchmod(m_fd, m_nMode) != 0) {
        Fail(errno);
        return false;
    }
    const qint64 allowed = AllowedBytes(taken.st_size);
    if (allowed < taken.st_size && ::ftruncate(m_fd, allowed) != 0) Fail(errno);
    return !m_bFailed;
}

bool CReplacingFile::WriteWhole(const QString& path, QByteArrayView bytes) {
    CReplacingFile file(path);
    return file.Write(bytes) && file.Commit();
}

void CReplacingFile::LimitWritesForTest(qint64 bytes) {
    g_replacingWriteLimit.store(bytes < 0 ? -1 : bytes);
}
