/*
 * Gives QFileDialog a file dialog interface driven by OFN flags. Configure maps the stored flags,
 * the '|'-separated filter and the initial path onto a non-native dialog. DoModal runs that
 * dialog, and TakeSelection packs the result into m_file. The Get* accessors split the first path
 * in m_file, and GetNextPathName walks the names in it. SelectFolder runs a separate
 * directory-only dialog and keeps the choice in m_folder.
 */
#include "FileDialogST.h"

#include "ModalSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

struct PathParts {
    QString drive;
    QString dir;
    QString name;
    QString ext;
};

// Drive, directory, name and extension of a path, either separator.
PathParts SplitPath(const QString& path) {
    PathParts parts;
    qsizetype start = 0;
    // A drive exists only when the second character is a colon, as in "C:".
    if (path.size() >= 2 && path[1] == u':') {
        parts.drive = path.left(2);
        start = 2;
    }
    // lastIndexOf gives -1 when there is no separator, so dir stays empty and the whole remainder
    // is the file.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (slash >= start) {
        parts.dir = path.mid(start, slash + 1 - start);
        start = slash + 1;
    }
    const QString file = path.mid(start);
    // The extension keeps its dot and starts at the last dot: "b.tar.gz" gives name "b.tar" and
    // ext ".gz". A name without a dot gets an empty extension.
    const qsizetype dot = file.lastIndexOf(u'.');
    parts.name = dot < 0 ? file : file.left(dot);
    parts.ext = dot < 0 ? QString() : file.mid(dot);
    return parts;
}

bool EndsInSeparator(const QString& dir) {
    return dir.endsWith(u'\\') || dir.endsWith(u'/');
}

} // namespace

CFileDialogST::CFileDialogST(bool bOpenFileDialog, const QString& defExt, const QString& fileName,
                             DWORD flags, const QString& filter, QWidget* parent)
    : m_bOpen(bOpenFileDialog), m_defExt(defExt), m_filter(filter), m_flags(flags | OFN_EXPLORER),
      m_parent(parent), m_file(fileName) {}

CFileDialogST::CFileDialogST() = default;

QStringList CFileDialogST::NameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Reads description and pattern pairs and stops at an empty pair. "Text|*.txt;*.log||" becomes
    // "Text (*.txt *.log)"; an odd last piece is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters;
}

void CFileDialogST::Configure(QFileDialog& dialog) const {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!m_title.isEmpty()) dialog.setWindowTitle(m_title);
    dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_bOpen)
        dialog.setFileMode((m_flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                            : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    if (!(m_flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(m_filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!m_defExt.isEmpty()) dialog.setDefaultSuffix(m_defExt);
    // Only the first packed component is used. An absolute path also opens its directory, while a
    // relative one only preselects the name.
    const QString initial = GetPathName();
    if (initial.isEmpty()) return;
    const QFileInfo info(initial);
    if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

int CFileDialogST::DoModal() {
    QFileDialog dialog(m_parent);
    Configure(dialog);
    // Any result other than IDOK counts as a cancel and leaves m_file unchanged.
    if (RunModal(dialog) != IDOK) return IDCANCEL;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return IDCANCEL;
    TakeSelection(files);
    return IDOK;
}

// One file is its full path; several are the directory, then each name, each ended by the
// separator.
void CFileDialogST::TakeSelection(const QStringList& files) {
    // Unlike GetFileTitle, this keeps the extension.
    m_fileTitle = QFileInfo(files.front()).fileName();
    if (files.size() == 1) {
        m_file = QDir::toNativeSeparators(files.front());
        return;
    }
    const QChar sep = Separator();
    // Choosing "C:/d/a.txt" and "C:/d/b.txt" with NUL separators gives "C:\d", NUL, "a.txt", NUL,
    // "b.txt", NUL.
    m_file = QDir::toNativeSeparators(QFileInfo(files.front()).absolutePath()) + sep;
    for (const QString& file : files)
        m_file += QFileInfo(file).fileName() + sep;
}

QChar CFileDialogST::Separator() const {
    return (m_flags & OFN_EXPLORER) ? QChar(u'\0') : QChar(u' ');
}

QString CFileDialogST::GetPathName() const {
    // With the space separator there is no NUL, so this returns the whole string.
    return m_file.section(QChar(u'\0'), 0, 0);
}

QString CFileDialogST::GetFileTitle() const {
    return SplitPath(GetPathName()).name;
}

QString CFileDialogST::GetFileExt() const {
    return SplitPath(GetPathName()).ext;
}

QString CFileDialogST::GetFileDir() const {
    const PathParts parts = SplitPath(GetPathName());
    return parts.drive + parts.dir;
}

QString CFileDialogST::GetFileDrive() const {
    return SplitPath(GetPathName()).drive;
}

QString CFileDialogST::GetNextPathName(POSITION& pos) const {
    const QChar sep = Separator();
    // The first component: the directory of a list, the one path otherwise.
    const qsizetype firstEnd = m_file.indexOf(sep);
    const QString first = firstEnd < 0 ? m_file : m_file.left(firstEnd);
    if (pos == GetStartPosition()) {
        // A single path ends the walk at once. That holds when multiselect is off, when there is
        // no separator, or when nothing or a second separator follows the first one.
        if (!(m_flags & OFN_ALLOWMULTISELECT) || firstEnd < 0 || firstEnd + 1 >= m_file.size() ||
            m_file[firstEnd + 1] == sep) {
            pos = kNoPosition;
            return first;
        }
        pos = firstEnd + 1;
    }
    // A position out of range ends the walk with an empty string.
    if (pos < 0 || pos >= m_file.size()) {
        pos = kNoPosition;
        return {};
    }
    const qsizetype nameEnd = m_file.indexOf(sep, pos);
    const QString name = m_file.mid(pos, nameEnd < 0 ? -1 : nameEnd - pos);
    // A name is last when no separator follows it, or when the separator is followed by the end or
    // by another separator.
    const bool bLast = nameEnd < 0 || nameEnd + 1 >= m_file.size() || m_file[nameEnd + 1] == sep;
    pos = bLast ? kNoPosition : nameEnd + 1;
    // The platform separator is added unless the directory already ends in one, so "C:\" and
    // "a.txt" join as "C:\a.txt".
    return EndsInSeparator(first) ? first + name : first + QDir::separator() + name;
}

int CFileDialogST::SelectFolder(const QString& title, const QString& startFolder, UINT,
                                QWidget* parent) {
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
    // A cancel leaves m_folder unchanged.
    if (RunModal(dialog) != IDOK) return IDCANCEL;
    const QStringList folders = dialog.selectedFiles();
    if (folders.isEmpty() || folders.front().isEmpty()) return IDCANCEL;
    m_folder = folders.front();
    return IDOK;
}
