#pragma once

#include <QString>

// The program's registration as a local server: on this desktop it is the program's desktop entry,
// an XDG ".desktop" file in the user's applications folder ($XDG_DATA_HOME/applications, by default
// ~/.local/share/applications), named after the program's id.
namespace ComServer {

struct DesktopEntry {
    QString id;         // file name without ".desktop"
    QString name;       // "Name"
    QString comment;    // "Comment"
    QString executable; // "Exec": the absolute path of the program
};

// The path of the entry of an id.
QString DesktopEntryPath(const QString& id);

// Writes the entry (creating the applications folder when needed); false when it cannot be
// written. An existing entry is replaced.
bool RegisterServer(const DesktopEntry& entry);

// Removes the entry of the id; true when no entry is left (also when there was none).
bool UnregisterServer(const QString& id);

} // namespace ComServer
