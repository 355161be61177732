/*
 * Registers the program as a desktop entry and removes that entry again. RegisterServer builds the
 * entry's text from a DesktopEntry, keeping Name and Comment on one line and quoting Exec when
 * needed, then writes it whole through CReplacingFile at the path DesktopEntryPath derives from
 * the id. UnregisterServer deletes that file. Both refuse an empty id or one holding '/', so the
 * file name never leaves the applications folder.
 */
#include "ComServer.h"

#include "ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace ComServer {

namespace {

// The Exec key quotes an argument that holds a space or a character the key reserves.
QString QuoteExec(const QString& path) {
    // Space, tab, newline, quotes, backslash and the shell's special characters; one of them
    // anywhere in the path makes the whole argument quoted.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (QChar c : path)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes) return path;
    QString quoted = path;
    // Backslash is escaped first, so the backslashes added for the other three are not doubled.
    // For example, /opt/My App/run$1 becomes "/opt/My App/run\$1".
    for (QChar c : {QChar('\\'), QChar('"'), QChar('`'), QChar('$')})
        quoted.replace(c, QString('\\') + c);
    return '"' + quoted + '"';
}

// A value of a desktop entry is one line.
QString OneLine(QString text) {
    // A raw newline would end the value and start what the file's reader takes as a new key line.
    return text.replace('\n', ' ').replace('\r', ' ');
}

} // namespace

QString DesktopEntryPath(const QString& id) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return QDir(folder).filePath(id + QStringLiteral(".desktop"));
}

bool RegisterServer(const DesktopEntry& entry) {
    // A '/' in the id would place the file outside the applications folder.
    if (entry.id.isEmpty() || entry.id.contains('/')) return false;
    const QString path = DesktopEntryPath(entry.id);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    const QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n"
                       "Name=%1\n"
                       "Comment=%2\n"
                       "Exec=%3\n"
                       "Terminal=false\n"
                       "Categories=AudioVideo;Audio;\n")
            .arg(OneLine(entry.name), OneLine(entry.comment), QuoteExec(entry.executable));
    return CReplacingFile::WriteWhole(path, text.toUtf8());
}

bool UnregisterServer(const QString& id) {
    if (id.isEmpty() || id.contains('/')) return false;
    const QString path = DesktopEntryPath(id);
    // An entry that is already absent counts as success, so unregistering twice is not an error.
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace ComServer
