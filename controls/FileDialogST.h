#pragma once

#include "AfxMessageBox.h"
#include "WinDefs.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Open and Save As dialogs and a folder picker behind one plain class. The dialogs run through
// the modal seam (ModalSeam.h), so tests answer them. Paths are held as text of any length.
//
// The file buffer holds what the dialog chose the way the system's dialogs report it: one full
// path, or, for several files, the directory followed by the file names, each ended by the
// separator (NUL in the explorer style, a space without it). GetStartPosition and
// GetNextPathName walk it.
class CFileDialogST {
public:
    // Position in the file buffer; kNoPosition ends a walk.
    using POSITION = qsizetype;
    static constexpr POSITION kNoPosition = -1;

    static constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
    static constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
    static constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
    static constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
    static constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
    static constexpr DWORD OFN_EXPLORER = 0x00080000;

    // filter: "description|pattern|...||" pairs; fileName fills the file buffer (the initial
    // name, or a list in the buffer's form); OFN_EXPLORER is always added to flags.
    CFileDialogST(bool bOpenFileDialog, const QString& defExt = {}, const QString& fileName = {},
                  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = {},
                  QWidget* parent = nullptr);
    // An open dialog without flags, filter or owner.
    CFileDialogST();
    virtual ~CFileDialogST() = default;

    // IDOK when the user chose, else IDCANCEL.
    virtual int DoModal();

    QString GetPathName() const;
    QString GetFileName() const { return m_fileTitle; }
    QString GetFileTitle() const;
    QString GetFileExt() const;
    QString GetFileDir() const;
    QString GetFileDrive() const;

    POSITION GetStartPosition() const { return 0; }
    QString GetNextPathName(POSITION& pos) const;

    // The folder picker, opening at startFolder when one is given.
    int SelectFolder(const QString& title, const QString& startFolder = {}, UINT flags = 0,
                     QWidget* parent = nullptr);
    QString GetSelectedFolder() const { return m_folder; }

    DWORD GetFlags() const { return m_flags; }
    // The dialog's title; empty keeps the dialog's own.
    void SetTitle(const QString& title) { m_title = title; }
    // The dialog's name filters of a "description|pattern|...||" filter text.
    static QStringList NameFilters(const QString& filter);

private:
    void Configure(QFileDialog& dialog) const;
    void TakeSelection(const QStringList& files);
    QChar Separator() const;

    bool m_bOpen = true;
    QString m_defExt;
    QString m_filter;
    DWORD m_flags = 0;
    QWidget* m_parent = nullptr;
    QString m_file;
    QString m_fileTitle;
    QString m_folder;
    QString m_title;
};
