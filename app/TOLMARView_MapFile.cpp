/*
 * Saves and reads the output map file through the document's SaveLoadMapFile, after a file dialog
 * in kChannelMapFolder. Saving serialises into memory first and then replaces the file in one
 * write. Reading archives straight from the opened file. Each returns 1 on success and 0 on cancel
 * or failure, and shows a bilingual error only on failure.
 */
#include "Archive.h"
#include "FileDialogST.h"
#include "LinkState.h"
#include "ReplacingFile.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"
#include "Texts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr TextPair TextSaveMapError{u"保存输出配置错误!", u"Save output map error!"};
constexpr TextPair TextReadMapError{u"读输出配置错误!", u"Read output map error!"};
} // namespace

int CTOLMARView::SaveOutputMapFile() {
    const auto dialog =
        RunFileDialog(false, kChannelMapFolder, ExtChannelMap, FilterChannelMap, true);
    if (!dialog) return 0;
    QString path = QDir::fromNativeSeparators(dialog->GetPathName());
    // A missing or different suffix gets the map extension appended, so a name ending in .txt
    // keeps it and gains the map extension after it.
    if (QFileInfo(path).suffix() != ExtChannelMap) path += "." + QString(ExtChannelMap);

    // Written whole or not at all: a failed save leaves an earlier file as it was.
    QBuffer contents;
    contents.open(QIODevice::WriteOnly);
    bool saved = m_pDocument != nullptr;
    try {
        CArchive ar(contents, CArchive::store);
        saved = saved && m_pDocument->SaveLoadMapFile(ar);
    } catch (const CArchiveException&) {
        saved = false;
    }
    // The watch is created before WriteWhole so that Reason() can report why the write failed.
    const CReplacingFile::FailureWatch watch;
    if (!saved || !CReplacingFile::WriteWhole(path, contents.data())) {
        ShowFileError(TextSaveMapError, watch.Reason());
        return 0;
    }
    return 1;
}

int CTOLMARView::ReadOutputMapFile() {
    const auto dialog =
        RunFileDialog(true, kChannelMapFolder, ExtChannelMap, FilterChannelMap, true);
    if (!dialog) return 0;
    const QString path = QDir::fromNativeSeparators(dialog->GetPathName());

    // Only a regular file is opened: a named pipe would hold the window until something writes.
    QFile file(path);
    bool read = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    if (read) {
        // A failed open, a path that is not a regular file, a missing document or a failed load
        // all end in the same read error.
        CArchive ar(file, CArchive::load);
        read = m_pDocument && m_pDocument->SaveLoadMapFile(ar);
    }
    if (!read) {
        ShowFileError(TextReadMapError);
        return 0;
    }
    return 1;
}
