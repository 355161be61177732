#include "ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<qint64> g_replacingWriteLimit{-1}; // bytes every writer may still write; -1: no limit
std::atomic<int> g_syncFailureForTest{0};      // the error every sync fails with; 0: none
thread_local CReplacingFile::FailureWatch* g_failureWatch = nullptr;

// The data and the rights of the open file on the disk.
bool Sync(int fd) {
    if (const int error = g_syncFailureForTest.load()) {
        errno = error;
        return false;
    }
    return ::fsync(fd) == 0;
}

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

// The names of the extended attributes of the file at `path`: none where its file system has
// none; nothing when they cannot be read.
std::optional<std::vector<QByteArray>> AttributeNames(const QByteArray& path) {
    QByteArray list;
    ssize_t size = 0;
    do { // the list may grow between the two calls
        size = ::listxattr(path.constData(), nullptr, 0);
        if (size <= 0) break;
        list.resize(size);
        size = ::listxattr(path.constData(), list.data(), size_t(list.size()));
    } while (size < 0 && errno == ERANGE);
    if (size < 0 && errno != ENOTSUP) return std::nullopt;
    std::vector<QByteArray> names;
    for (const QByteArray& name : list.left(std::max<ssize_t>(size, 0)).split('\0'))
        if (!name.isEmpty()) names.push_back(name);
    return names;
}

// Gives the open file the extended attributes of the file at `path`; the error of a failure, 0
// when they are all there. An attribute of the system's (a security label, an access list) that the
// user may not set, or that the file system does not take, stays as the new file has it.
int CopyAttributes(const QByteArray& path, int fd) {
    const std::optional<std::vector<QByteArray>> names = AttributeNames(path);
    if (!names) return errno;
    for (const QByteArray& name : *names) {
        QByteArray value;
        ssize_t size = 0;
        do {
            size = ::getxattr(path.constData(), name.constData(), nullptr, 0);
            if (size < 0) break;
            value.resize(size);
            size = ::getxattr(path.constData(), name.constData(), value.data(), size_t(size));
        } while (size < 0 && errno == ERANGE);
        if (size < 0 && errno == ENODATA) continue; // removed since it was listed
        const bool copied =
            size >= 0 && ::fsetxattr(fd, name.constData(), value.constData(), size_t(size), 0) == 0;
        if (!copied && name.startsWith("user.")) return errno;
    }
    return 0;
}

} // namespace

CReplacingFile::FailureWatch::FailureWatch() : m_pOuter(std::exchange(g_failureWatch, this)) {}

CReplacingFile::FailureWatch::~FailureWatch() {
    g_failureWatch = m_pOuter;
}

CReplacingFile::CReplacingFile(const QString& path) : m_strTarget(ReplacedTarget(path)) {
    const QByteArray target = QFile::encodeName(m_strTarget);
    struct stat old {};
    m_bReplaces = ::stat(target.constData(), &old) == 0;
    // Only a regular file the user may write is replaced.
    if (m_bReplaces && !S_ISREG(old.st_mode)) {
        Fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        return;
    }
    if (m_bReplaces && ::access(target.constData(), W_OK) != 0) {
        Fail(errno);
        return;
    }
    QByteArray temp = target + ".XXXXXX";
    m_fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        Fail(errno);
        return;
    }
    m_strTemp = QFile::decodeName(temp);
    if (!m_bReplaces) return;
    m_nMode = old.st_mode & 07777;
    m_nOwner = old.st_uid;
    m_nGroup = old.st_gid;
}

void CReplacingFile::Fail(int error) {
    if (m_bFailed) return;
    m_bFailed = true;
    m_nError = error;
    if (g_failureWatch && g_failureWatch->m_strReason.isEmpty())
        g_failureWatch->m_strReason = ErrorString();
}

void CReplacingFile::KeepReplacedAttributes() {
    if (m_bReplaces) {
        // Where the owner cannot be given (a file system without owners, a group the user is not
        // in), the file stays the user's.
        const bool root = ::geteuid() == 0;
        if (root || m_nOwner == ::geteuid())
            static_cast<void>(::fchown(m_fd, root ? m_nOwner : uid_t(-1), m_nGroup) == 0);
        if (const int error = CopyAttributes(QFile::encodeName(m_strTarget), m_fd)) Fail(error);
    }
    // The rights last: giving the owner takes the set-user and set-group bits away.
    if (::fchmod(m_fd, m_nMode) != 0) Fail(errno);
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
    if (!m_bFailed) KeepReplacedAttributes();
    // The data on the disk first: a disk that runs out of room late says so here.
    struct stat written {};
    if (!m_bFailed && (!Sync(m_fd) || ::fstat(m_fd, &written) != 0)) Fail(errno);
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
    if (m_fd < 0 || ::fstat(m_fd, &taken) != 0) {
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

void CReplacingFile::FailSyncsForTest(int error) {
    g_syncFailureForTest.store(error);
}
