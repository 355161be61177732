// Export Excel: the table as an .xlsx workbook, written beside the chosen file and put in its
// place only when the whole workbook was written; a failure says so in a box.

#include "DataViewDlg.h"

#include "FileDialogST.h"
#include "ReplacingFile.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace {

constexpr TextPair kExportTitle{u"导出", u"Load"};
constexpr TextPair kExportFailed{u"导出Excel文件错误!", u"Export Excel file error!"};
constexpr char kExportFilter[] = "Excel(*.xlsx)|*.xlsx||";
constexpr char kExportExt[] = "xlsx";
constexpr char kExportName[] = "MusicFile/RUNEK";
constexpr int kHeadingChars = 100;

// Owns one workbook until it is closed.
class Workbook {
public:
    explicit Workbook(const QString& path)
        : m_book(workbook_new(QFile::encodeName(path).constData())) {}
    ~Workbook() {
        if (m_book != nullptr) workbook_close(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    // Writes the file; true when it was written without error.
    bool Close() {
        lxw_workbook* book = m_book;
        m_book = nullptr;
        return book != nullptr && workbook_close(book) == LXW_NO_ERROR;
    }

private:
    lxw_workbook* m_book;
};

// A text cell; an empty text leaves its cell empty.
bool WriteText(lxw_worksheet* sheet, int row, int col, const QString& text) {
    if (text.isEmpty()) return true;
    return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(),
                                  nullptr) == LXW_NO_ERROR;
}

// A workbook is a zip archive, whose last 22 bytes are the end of its central directory (the
// writer adds no archive comment): a workbook cut short on a full disk lacks it.
bool IsWholeWorkbook(const QByteArray& tail) {
    constexpr qsizetype kEndRecordBytes = 22;
    return tail.size() >= kEndRecordBytes &&
           tail.sliced(tail.size() - kEndRecordBytes).startsWith("PK\x05\x06");
}

} // namespace

void CDataViewDlg::OnExportExcel() {
    if (m_list->GetItemCount() == 0) return;
    QString path;
    if (!ChooseExportFile(path)) return;
    if (!ExportListToExcel(path, QString::fromLatin1(kSheetName))) SayFailure(kExportFailed);
}

bool CDataViewDlg::ChooseExportFile(QString& path) const {
    QString initial = m_strStartFolder;
    if (!initial.isEmpty() && !initial.endsWith(u'/')) initial += u'/';
    initial += QString::fromLatin1(kExportName);
    CFileDialogST dialog(false, QString::fromLatin1(kExportExt), initial,
                         CFileDialogST::OFN_OVERWRITEPROMPT | CFileDialogST::OFN_PATHMUSTEXIST,
                         QString::fromLatin1(kExportFilter));
    dialog.SetTitle(kExportTitle.Text());
    if (dialog.DoModal() != IDOK) return false;
    path = QDir::fromNativeSeparators(dialog.GetPathName());
    CreateFolders(path);
    return true;
}

void CDataViewDlg::CreateFolders(const QString& path) {
    // Every prefix that ends before a separator, from the second character on.
    for (qsizetype at = path.indexOf(u'/', 1); at > 0; at = path.indexOf(u'/', at + 1)) {
        const QString folder = path.left(at);
        if (!QFileInfo(folder).isDir()) QDir().mkdir(folder);
    }
}

bool CDataViewDlg::ExportListToExcel(const QString& path, const QString& sheetName) const {
    if (m_list->GetItemCount() == 0) return false;
    CReplacingFile file(path);
    if (!file.IsOpen()) return false;
    Workbook book(file.TempPath());
    lxw_worksheet* sheet =
        book.get() ? workbook_add_worksheet(book.get(), sheetName.toUtf8().constData()) : nullptr;
    if (sheet == nullptr) return false;
    const int columns = m_list->GetColumnCount();
    bool written = true;
    for (int col = 0; col < columns; ++col)
        written &= WriteText(sheet, 0, col, m_list->headerItem()->text(col).left(kHeadingChars));
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        for (int col = 0; col < columns; ++col)
            written &= WriteText(sheet, row + 1, col, m_list->GetItemText(row, col));
    return book.Close() && written && file.Commit(IsWholeWorkbook);
}
