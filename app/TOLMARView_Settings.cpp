/*
 * Loads and saves the view's stored settings in registry keys: the update file and its folder, the
 * language, the line toggle, and a folder for each kind of file. Any folder that is missing or is
 * not a directory falls back to the Documents folder, and only the first failed write is reported,
 * through SettingsStored. RunFileDialog ties these together: it reloads the slot's folder, opens
 * the dialog there and, when asked, stores the folder of the chosen file. ShowFileError shows the
 * file errors in the current language.
 */
#include "AfxMessageBox.h"
#include "FileDialogST.h"
#include "Language.h"
#include "LinkState.h"
#include "Registry.h"
#include "Settings.h"
#include "TOLMARView.h"
#include "Texts.h"
#include "UsbDiscovery.h"

#include <QDir>
#include <QFileInfo>

using namespace Settings;

namespace {
constexpr TextPair TextSettingsNotStored{u"设置无法保存到 %1",
                                         u"The settings could not be saved to %1"};

// The line setting is an on/off toggle.
bool IsLineSetting(int value) {
    // Any other stored value falls back to the default.
    return value == 0 || value == 1;
}
} // namespace

int CTOLMARView::LoadDspMcuSettings() {
    CRegKey key(KeyPath(kDspMcu));
    // A missing key is created and filled from the current values.
    if (!key.Exists()) {
        SettingsStored(key.Create());
        SaveDspMcuSettings();
        return 1;
    }
    UpdateFilePath.Set(ReadText(key, kUpdateFileValue, kUpdateFileBytes).value_or(QString()));
    const std::optional<QString> folder = ReadText(key, kUpdateFolderValue, kFolderBytes);
    // The folder counts as read only when it is present and is an existing directory.
    m_bFolderRead[kUpdateFolder] = folder && !IsNotFolder(*folder);
    m_szFolders[kUpdateFolder] = m_bFolderRead[kUpdateFolder] ? *folder : DocumentsFolder();
    LanguageName.Set(ReadText(key, kLanguageValue, kShortTextBytes).value_or(QString()));
    return 1;
}

int CTOLMARView::SaveDspMcuSettings() {
    CRegKey key(KeyPath(kDspMcu));
    // Without the key nothing is written, and 1 is still returned.
    if (!key.Exists()) return 1;
    bool stored = key.SetString(kUpdateFileValue, UpdateFilePath.Get());
    // Each write is tried even after an earlier failure; stored ends false if any of them failed.
    stored = key.SetString(kUpdateFolderValue, m_szFolders[kUpdateFolder]) && stored;
    stored = key.SetString(kLanguageValue, LanguageName.Get()) && stored;
    SettingsStored(stored);
    return 1;
}

void CTOLMARView::ResolveStartLanguage() {
    const QString name = LanguageName.Get();
    // An empty name is filled from the current language flag and saved. Otherwise the flag is
    // taken from the name.
    if (name.isEmpty()) {
        LanguageName.Set(LanguageNameForFlag(g_nLanguage.load()));
        SaveDspMcuSettings();
    } else {
        g_nLanguage.store(LanguageFlagForName(name));
    }
}

int CTOLMARView::IsNotFolder(const QString& path) {
    // Returns 0 only for a non-empty path that is an existing directory.
    return !path.isEmpty() && QFileInfo(path).isDir() ? 0 : 1;
}

int CTOLMARView::LoadLineSetting() {
    CRegKey key(KeyPath(kLineSet));
    if (!key.Exists()) {
        SettingsStored(key.SetString(kLineSetValue, QString::number(g_nLineSetting)));
        return 1;
    }
    bool ok = false;
    // A non-number fails toInt. "2" parses but is not a toggle; both give the default.
    const int value = ReadText(key, kLineSetValue, kShortTextBytes).value_or(QString()).toInt(&ok);
    g_nLineSetting = ok && IsLineSetting(value) ? value : kDefaultLineSetting;
    return 1;
}

int CTOLMARView::SaveLineSetting() {
    CRegKey key(KeyPath(kLineSet));
    if (key.Exists()) SettingsStored(key.SetString(kLineSetValue, QString::number(g_nLineSetting)));
    return 1;
}

int CTOLMARView::GetLineSetting() const {
    return g_nLineSetting;
}

void CTOLMARView::SetLineSetting(int setting) {
    g_nLineSetting = setting;
}

int CTOLMARView::RefreshPcFilePathKey(int kind) {
    CRegKey key(KeyPath(kPcFile));
    if (!key.Exists()) {
        // A settings file cut short may lack the key: what was read from it stays.
        bool stored = key.Create();
        for (int slot = 0; slot < kFolderCount; ++slot) {
            // Only folders not read from the settings are replaced by Documents.
            if (!m_bFolderRead[slot]) m_szFolders[slot] = DocumentsFolder();
            stored = key.SetString(kFolderValues[slot], m_szFolders[slot]) && stored;
        }
        SettingsStored(stored);
        return 1;
    }
    // Kind is 1-based: RunFileDialog passes slot + 1, and 0 or an out-of-range kind does nothing
    // here.
    if (kind < 1 || kind > kFolderCount) return 1;
    QString& folder = m_szFolders[kind - 1];
    // A failed write replaces the folder with Documents and tries once more; only that second
    // result is reported.
    if (!key.SetString(kFolderValues[kind - 1], folder)) {
        folder = DocumentsFolder();
        SettingsStored(key.SetString(kFolderValues[kind - 1], folder));
    }
    return 1;
}

void CTOLMARView::ClearRememberedUsbDevices() {
    GetUsbDiscovery().ClearRememberedUsbDevices();
}

int CTOLMARView::LoadPcFilePath(int kind) {
    CRegKey key(KeyPath(kPcFile));
    // A missing key is rebuilt, and kind is then ignored.
    if (!key.Exists()) return RefreshPcFilePathKey(0);
    if (kind < 1 || kind > kFolderCount) return 1;
    QString& folder = m_szFolders[kind - 1];
    const std::optional<QString> stored = ReadText(key, kFolderValues[kind - 1], kFolderBytes);
    m_bFolderRead[kind - 1] = stored && !IsNotFolder(*stored);
    if (m_bFolderRead[kind - 1]) {
        folder = *stored;
        return 1;
    }
    folder = DocumentsFolder();
    SettingsStored(key.SetString(kFolderValues[kind - 1], folder));
    return 1;
}

void CTOLMARView::SettingsStored(bool stored) {
    // Once said, later failures stay silent, and a success does not rearm the message.
    if (stored || m_bSettingsFailureSaid) return;
    m_bSettingsFailureSaid = true;
    const bool chinese = g_nLanguage == 1;
    AfxMessageBox(TextSettingsNotStored.Text(chinese ? 1 : 0)
                      .arg(QDir::toNativeSeparators(Registry::StorageFile())),
                  MB_OK, chinese ? -2 : -3);
}

std::unique_ptr<CFileDialogST> CTOLMARView::RunFileDialog(bool open, FolderSlot slot,
                                                          QLatin1String ext, QLatin1String filter,
                                                          bool remember) {
    constexpr DWORD kSaveFlags = CFileDialogST::OFN_OVERWRITEPROMPT |
                                 CFileDialogST::OFN_PATHMUSTEXIST |
                                 CFileDialogST::OFN_FILEMUSTEXIST;
    // The folder is reloaded each time, so one deleted since is replaced by Documents before the
    // dialog opens.
    LoadPcFilePath(slot + 1);
    // A name that is only the folder opens the dialog there with no file chosen.
    const QString& folder = m_szFolders[slot];
    auto dialog = std::make_unique<CFileDialogST>(
        open, ext, folder.isEmpty() ? QString() : QDir(folder).absolutePath() + "/",
        open ? kSaveFlags | CFileDialogST::OFN_HIDEREADONLY : kSaveFlags, filter, this);
    // A cancel returns null, and callers then return 0.
    if (dialog->DoModal() != IDOK) return nullptr;
    if (remember) {
        // The remembered folder is the chosen file's directory, written back to its key.
        m_szFolders[slot] =
            QFileInfo(QDir::fromNativeSeparators(dialog->GetPathName())).absolutePath();
        RefreshPcFilePathKey(slot + 1);
    }
    return dialog;
}

void CTOLMARView::ShowFileError(const TextPair& text, const QString& reason, const QString& path) {
    const bool chinese = g_nLanguage == 1;
    QString shown = text.Text(chinese ? 1 : 0);
    // The path fills %1 only when one is given. The reason follows on its own line.
    if (!path.isEmpty()) shown = shown.arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty()) shown += u'\n' + reason;
    AfxMessageBox(shown, MB_OK, chinese ? -2 : -3);
}
