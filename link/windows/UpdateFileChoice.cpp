/*
 * Runs the firmware-file open dialog and, on OK, records the chosen path as the update file; only
 * a chosen file whose suffix equals the firmware extension moves the remembered folder and
 * triggers the settings save.
 */
#include "UpdateFileChoice.h"

#include "FileDialogST.h"
#include "Texts.h"

#include <QDir>
#include <QFileInfo>

bool BrowseUpdateFile(QWidget* owner, QString& folder, const std::function<void()>& saveSettings) {
    constexpr DWORD kFlags = CFileDialogST::OFN_HIDEREADONLY | CFileDialogST::OFN_OVERWRITEPROMPT |
                             CFileDialogST::OFN_PATHMUSTEXIST | CFileDialogST::OFN_FILEMUSTEXIST;
    // A name that is only the folder opens the dialog there with no file chosen.
    const QString start = folder.isEmpty() ? QString() : QDir(folder).absolutePath() + "/";
    CFileDialogST dialog(true, ExtFirmware, start, kFlags, FilterFirmware, owner);
    if (dialog.DoModal() != IDOK) return false;
    // Converted to forward slashes, so the stored path and its folder have the same form QDir gave
    // the start name.
    const QString path = QDir::fromNativeSeparators(dialog.GetPathName());
    UpdateFilePath.Set(path);
    if (QFileInfo(path).suffix() == ExtFirmware) {
        folder = QFileInfo(path).absolutePath();
        if (saveSettings) saveSettings();
    }
    return true;
}
