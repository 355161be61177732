#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// Every file the program writes is written through this class, whole or not at all. The new
// contents go to a temporary file beside the named file (beside its target when the name is a
// symbolic link, which stays a link); each write is checked, nothing is buffered, and before the
// temporary file takes the named file's place in one step (rename) its data are synced to the disk
// and checked. Until then, and after any failure, an existing file stays as it was byte for byte;
// an uncommitted temporary file is removed with the object. A replaced file keeps its permission
// bits, its extended attributes (where the file system has them) and, where the program may give
// them (as root, or the group of a file the user owns), its owner and group; a new one gets
// rw-r--r--. The replacement is a new file, so a hard link is split: the old file's other names
// keep the old contents. An existing file that may not be written is not replaced.
class CReplacingFile {
public:
    explicit CReplacingFile(const QString& path);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // False when the temporary file could not be made (no such folder, no right to write, a
    // read-only disk).
    bool IsOpen() const { return m_fd >= 0; }
    // The temporary file, for a library that writes the new contents by a path.
    QString TempPath() const { return m_strTemp; }
    // Why the file could not be made or written (the system's text of the error).
    QString ErrorString() const;
    // The file whose place the temporary file takes (the target of a symbolic link).
    QString TargetPath() const { return m_strTarget; }

    // Appends bytes to the temporary file; false (and every later call false) when not all of them
    // were written.
    bool Write(const char* data, qint64 size);
    bool Write(QByteArrayView bytes) { return Write(bytes.data(), bytes.size()); }

    // Puts the written temporary file in the named file's place; false when anything failed, the
    // data did not reach the disk, the file holds fewer bytes than were written or, for a file a
    // library wrote by its path, `isWhole` (given the file's last bytes, at most kTailBytes) finds
    // it cut short.
    static constexpr int kTailBytes = 64;
    bool Commit(const std::function<bool(const QByteArray& tail)>& isWhole = {});

    // For a library that writes a file by its path through a file of its own that it renames (as
    // QSaveFile does, so the temporary file cannot be handed to it): `written`, beside the named
    // file, is renamed to TempPath(), a name the library has not used, and becomes the file that
    // Commit puts in place. False (and Commit false) when that fails. The test limit of
    // LimitWritesForTest cuts the file silently, as a full disk cuts what such a library writes
    // without its knowing: the caller checks what it holds.
    bool TakeWritten(const QString& written);

    // The whole of `bytes` as the file at `path`, through a replacing file.
    static bool WriteWhole(const QString& path, QByteArrayView bytes);

    // For tests: every later write of every replacing file stops short, as on a full disk, once
    // this many bytes in all have been written; a negative number lifts the limit.
    static void LimitWritesForTest(qint64 bytes);
    // For tests: every later sync of a replacing file fails with the error `error` (as EIO, when
    // the disk cannot take what the system held back); 0 lets them reach the disk again.
    static void FailSyncsForTest(int error);

    // While it lives, keeps why the first replacing file of this thread that failed did (the
    // system's text of the error), for the box that says a save was refused.
    class FailureWatch {
    public:
        FailureWatch();
        ~FailureWatch();
        FailureWatch(const FailureWatch&) = delete;
        FailureWatch& operator=(const FailureWatch&) = delete;
        // Empty while no replacing file failed.
        const QString& Reason() const { return m_strReason; }

    private:
        friend class CReplacingFile;
        FailureWatch* m_pOuter;
        QString m_strReason;
    };

private:
    void Fail(int error);
    // Gives the temporary file what the replaced file has besides its contents.
    void KeepReplacedAttributes();

    QString m_strTarget;
    QString m_strTemp;
    int m_fd = -1;
    bool m_bReplaces = false; // a file is there to be replaced
    unsigned m_nMode = 0644;  // the rights the file gets
    unsigned m_nOwner = 0;    // the owner and group of the replaced file
    unsigned m_nGroup = 0;
    qint64 m_nWritten = 0;
    bool m_bWrittenHere = false; // Write was called (a library writes by the path otherwise)
    bool m_bFailed = false;
    int m_nError = 0; // errno of the first failure
};
