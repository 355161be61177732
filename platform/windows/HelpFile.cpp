/*
 * Opens a help file through a test opener when one is installed, otherwise through the desktop's
 * association. Each ScopedHelpFileOpener saves the previous opener and restores it when it ends.
 */
#include "HelpFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
HelpFileOpener& InstalledHelpOpener() {
    static HelpFileOpener opener;
    return opener;
}
} // namespace

bool OpenHelpFile(const QString& path) {
    // An installed opener decides alone: the existence check below is skipped, so tests may pass
    // paths that do not exist.
    if (InstalledHelpOpener()) return InstalledHelpOpener()(path);
    if (!QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ScopedHelpFileOpener::ScopedHelpFileOpener(HelpFileOpener opener)
    : m_previous(std::move(InstalledHelpOpener())) {
    InstalledHelpOpener() = std::move(opener);
}

ScopedHelpFileOpener::~ScopedHelpFileOpener() {
    InstalledHelpOpener() = std::move(m_previous);
}
