#pragma once

#include <QString>
#include <QTemporaryFile>

// A file that a library writes by its path, made through a temporary file beside it: the named
// file is replaced in one step by Commit, so an existing file survives a failed or abandoned
// write byte for byte. An uncommitted temporary file is removed with the object.
class CReplacingFile {
public:
    explicit CReplacingFile(const QString& path);
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // False when the temporary file could not be made (no such folder, no right to write).
    bool IsOpen() const { return m_bOpen; }
    // Where the writer puts the new contents.
    QString TempPath() const { return m_temp.fileName(); }
    // Puts the written temporary file in the named file's place; false when that fails.
    bool Commit();

private:
    QString m_strPath;
    QTemporaryFile m_temp;
    bool m_bOpen = false;
};
