#pragma once

#include "AfxMessageBox.h"
#include "Dialog.h"
#include "ReportList.h"

#include <QString>
#include <array>

class CDataViewDlg;
class CEffect_Data;
class CFilter;
class CKTV_Data;
class CKTV_OutData;
class CMIC_InData;
class CMusic_InData;
class QPushButton;
struct TextPair;

// The table of the parameter table dialog: a report list with grid lines that hands its header
// notifications to the dialog.
class CDataViewTable : public CReportList {
public:
    explicit CDataViewTable(CDataViewDlg* owner);
    bool OnNotify(int code, LRESULT* result) override;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    CDataViewDlg* m_owner;
};

// The parameter table (dialog 102): the values of one parameter set as a text table, one row per
// value and one column per channel, with Print (a ruled table on paper) and Export Excel (an
// .xlsx workbook). The table is filled when the dialog starts; it never changes the data.
class CDataViewDlg : public CDialog {
public:
    static constexpr int IDD = 102;
    static constexpr int IDC_PRINT = 1366;
    static constexpr int IDC_TABLE = 1367;
    static constexpr int IDC_OK = 1368;
    static constexpr int IDC_EXPORT = 1369;
    static constexpr int kRows = 174;
    static constexpr int kColumnHeadings = 12;
    static constexpr int kTableColumns = 10;
    // The workbook's sheet.
    static constexpr const char* kSheetName = "RUNEK";

    explicit CDataViewDlg(QWidget* parent = nullptr);
    ~CDataViewDlg() override;

    // The parameter set shown (not owned) and the program's start-up folder, where exports are
    // proposed; both before the dialog starts.
    void SetData(CKTV_Data* data) { m_pData = data; }
    void SetStartFolder(const QString& folder) { m_strStartFolder = folder; }

    // Columns, rows and value texts into the table.
    void FillTable();
    // Button 1366: the table on paper, through the print dialog; a failed job says so in a box.
    void OnPrint();
    // Command 1368: ends the dialog with IDOK.
    void OnOK() { EndDialog(IDOK); }
    // Button 1369: the table into a workbook the user names; a failed export says so in a box.
    void OnExportExcel();
    // The table header's notifications: the start of a column-border drag is refused.
    bool OnNotify(int code, LRESULT* result);

    // The workbook at path: one sheet, the column headings, then every row's texts. The file
    // there is replaced only when the whole workbook was written; false otherwise.
    bool ExportListToExcel(const QString& path, const QString& sheet) const;
    // The Save As dialog for the workbook; false when cancelled.
    bool ChooseExportFile(QString& path) const;
    // Creates the missing folders of a file's path (not the file).
    static void CreateFolders(const QString& path);

    CDataViewTable& Table() { return *m_list; }
    const std::array<QString, kRows>& RowHeadings() const { return m_strFillHeadings; }
    const std::array<QString, kColumnHeadings>& ColumnHeadings() const { return m_strColumns; }

protected:
    bool OnInitDialog() override;

private:
    // The box of a failed print or export, in the current language.
    static void SayFailure(const TextPair& text);
    void SetLanguageTexts();
    void SetItem(int row, int col, const QString& text);
    void FillBand(int col, int band, const CFilter* filter, bool shelfSlope);
    void FillMicrophone(int col);
    void FillMusic(int col);
    void FillEffect(int col);
    void FillOutput(int col, int output);

    QPushButton* m_btnExport;
    QPushButton* m_btnPrint;
    CDataViewTable* m_list;
    std::array<QString, kRows> m_strFillHeadings;
    CKTV_Data* m_pData = nullptr;
    CEffect_Data* m_pEffect = nullptr;
    CMIC_InData* m_pMic = nullptr;
    CMusic_InData* m_pMusic = nullptr;
    CKTV_OutData* m_pOut = nullptr;
    QString m_strPrint;
    QString m_strExport;
    std::array<QString, kRows> m_strHeadings;
    std::array<QString, kColumnHeadings> m_strColumns;
    QString m_strStartFolder;
};
