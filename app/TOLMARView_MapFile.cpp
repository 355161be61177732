#include "AfxMessageBox.h"
#include "Archive.h"
#include "FileDialogST.h"
#include "LinkState.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr TextPair TextSaveMapError{u"保存输出配置错误!", u"Save output map error!"};
constexpr TextPair TextReadMapError{u"读输出配置错误!", u"Read output map error!"};

// The prompt box without time-out, its caption fixed to the language of the text.
void ShowMapFileError(const TextPair& text) {
    const bool chinese = g_nLanguage == 1;
    AfxMessageBox(text.Text(chinese ? 1 : 0), MB_OK, chinese ? -2 : -3);
}

// A name that is only the folder opens the dialog there with no file chosen.
QString DialogStart(const QString& folder) {
    return folder.isEmpty() ? QString() : QDir(folder).absolutePath() + "/";
}
} // namespace

int CTOLMARView::SaveOutputMapFile() {
    LoadPcFilePath(kChannelMapFolder + 1);
    constexpr DWORD kFlags = CFileDialogST::OFN_OVERWRITEPROMPT | CFileDialogST::OFN_PATHMUSTEXIST |
                             CFileDialogST::OFN_FILEMUSTEXIST;
    CFileDialogST dialog(false, ExtChannelMap, DialogStart(m_szFolders[kChannelMapFolder]), kFlags,
                         FilterChannelMap, this);
    if (dialog.DoModal() != IDOK) return 0;
    QString path = QDir::fromNativeSeparators(dialog.GetPathName());
    if (QFileInfo(path).suffix() != ExtChannelMap) path += "." + QString(ExtChannelMap);
    m_szFolders[kChannelMapFolder] = QFileInfo(path).absolutePath();
    RefreshPcFilePathKey(kChannelMapFolder + 1);

    // Written whole or not at all: a failed save leaves an earlier file as it was.
    QSaveFile file(path);
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        try {
            CArchive ar(file, CArchive::store);
            saved = m_pDocument && m_pDocument->SaveLoadMapFile(ar) && file.commit();
        } catch (const CArchiveException&) {
            saved = false;
        }
    }
    if (!saved) {
        ShowMapFileError(TextSaveMapError);
        return 0;
    }
    return 1;
}

int CTOLMARView::ReadOutputMapFile() {
    LoadPcFilePath(kChannelMapFolder + 1);
    constexpr DWORD kFlags = CFileDialogST::OFN_OVERWRITEPROMPT | CFileDialogST::OFN_PATHMUSTEXIST |
                             CFileDialogST::OFN_FILEMUSTEXIST | CFileDialogST::OFN_HIDEREADONLY;
    CFileDialogST dialog(true, ExtChannelMap, DialogStart(m_szFolders[kChannelMapFolder]), kFlags,
                         FilterChannelMap, this);
    if (dialog.DoModal() != IDOK) return 0;
    const QString path = QDir::fromNativeSeparators(dialog.GetPathName());
    m_szFolders[kChannelMapFolder] = QFileInfo(path).absolutePath();
    RefreshPcFilePathKey(kChannelMapFolder + 1);

    QFile file(path);
    bool read = file.open(QIODevice::ReadOnly);
    if (read) {
        CArchive ar(file, CArchive::load);
        read = m_pDocument && m_pDocument->SaveLoadMapFile(ar);
    }
    if (!read) {
        ShowMapFileError(TextReadMapError);
        return 0;
    }
    return 1;
}
