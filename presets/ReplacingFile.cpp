#include "ReplacingFile.h"

#include <QFile>
#include <cstdio>

CReplacingFile::CReplacingFile(const QString& path)
    : m_strPath(path), m_temp(path + QStringLiteral(".XXXXXX")) {
    m_bOpen = m_temp.open();
    if (!m_bOpen) return;
    // A new file gets the usual rights, not the private ones of a temporary file.
    m_temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                          QFile::ReadOther);
    m_temp.close();
}

bool CReplacingFile::Commit() {
    if (!m_bOpen) return false;
    // rename() replaces an existing file in one step, where QFile::rename refuses to.
    if (std::rename(QFile::encodeName(m_temp.fileName()).constData(),
                    QFile::encodeName(m_strPath).constData()) != 0)
        return false;
    m_temp.setAutoRemove(false);
    return true;
}
