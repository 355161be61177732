#pragma once

// The user's documents folder inside a temporary folder for the guard's lifetime: HOME and the
// user-directory settings point there, so no test writes the user's documents.

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

class DocumentsFolderGuard {
public:
    DocumentsFolderGuard()
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(".config")));
    }
    ~DocumentsFolderGuard() {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    DocumentsFolderGuard(const DocumentsFolderGuard&) = delete;
    DocumentsFolderGuard& operator=(const DocumentsFolderGuard&) = delete;

    static QString Folder() {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    bool IsInside() const { return Folder().startsWith(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};
