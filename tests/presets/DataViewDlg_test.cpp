// The parameter table dialog: its headings in both languages, the table filled from a parameter
// set, the fixed column borders, Print and the workbook export; pictures of the dialog and of a
// printed page.

#include "DataViewDlg.h"
#include "DrawingObjects.h"
#include "Effect_Data.h"
#include "Filter.h"
#include "GrabFile.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "ListCtrlPrint.h"
#include "MIC_InData.h"
#include "Music_InData.h"
#include "ParamImage.h"
#include "PrintTestKit.h"
#include "ScratchDisk.h"
#include "WidgetApplication.h"
#include "XlsxRead.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace print_kit;

namespace {

// Fixture that sets known values on output 1, the first microphone input and the effect block of a
// fresh parameter set, and builds dialogs over that set in a temporary start folder. It saves the
// global language on entry and restores it on exit, so tests may switch languages freely.
class DataViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drawing objects and all data are set up before the parameter set is made, so every test
        // starts from the same initialised state.
        CreateDrawingObjects();
        InitAllData();
        // The language is global: it is saved for TearDown and forced to 0, which gives the
        // English texts the tests expect unless a test sets 1 for Chinese.
        m_language = g_nLanguage.load();
        g_nLanguage = 0;
        m_data = std::make_unique<CKTV_Data>();
        // A shelf band and a peaking band on output 1, its crossover and levels.
        CKTV_OutData& out = Out(0);
        // Band 0 as a low shelf makes row 3 show a shelf slope; SetSlope(1, 0) is what the cell
        // test later reads back as 12dB/Oct.
        out.GetBand(0)->SetType(kFilterLowShelf);
        out.GetBand(0)->SetSlope(1, 0);
        // Band 1 as peaking makes its rows show bandwidth and Q (rows 9 and 10) instead of a
        // slope.
        out.GetBand(1)->SetType(kFilterPeaking);
        out.GetBand(1)->SetBwIndex(120);
        // A high-pass frequency of 150 appears as the literal text 150Hz in row 59 of column 7.
        out.GetHPF()->SetFreq(150, 0);
        out.SetPolarity(1);
        out.SetDelay(77);
        out.SetGain(123);
        out.SetThreshold(300);
        out.SetAttack(35);
        out.SetRelease(9);
        // The microphone gain and the echo delay fill column 1 row 68 and column 6 row 83, which
        // the cell test requires to be non-empty.
        m_data->GetMicInData(0)->SetGain(90);
        m_data->GetEffectData()->SetEchoDelay(40);
    }
    // Restores the global language so later tests do not inherit whatever a case set.
    void TearDown() override { g_nLanguage = m_language; }

    // Outputs are zero-based: Out(0) is output 1, shown in table column 7, Out(1) in column 8 and
    // Out(2) in column 9.
    CKTV_OutData& Out(int k) { return *m_data->GetOutData(k); }
    // With withData false no parameter set is attached, which gives the empty table that
    // AnEmptyTableNeitherPrintsNorExports needs; data and the temporary start folder are set
    // before Create is called.
    std::unique_ptr<CDataViewDlg> Make(bool withData = true) {
        auto dlg = std::make_unique<CDataViewDlg>();
        if (withData) dlg->SetData(m_data.get());
        dlg->SetStartFolder(m_dir.path());
        dlg->Create();
        return dlg;
    }
    QString Cell(CDataViewDlg& dlg, int row, int col) { return dlg.Table().GetItemText(row, col); }

    // Answers the export's file dialog with path, keeping its title and proposed file.
    ModalAnswerer SaveAs(const QString& path) {
        // The title and the first proposed file are recorded before the empty-path check, so a
        // cancelled export still leaves its title in titles; a dialog that is not a file dialog is
        // cancelled without being recorded.
        return [this, path](const ModalRequest& request) -> int {
            auto* file = qobject_cast<QFileDialog*>(request.dialog);
            if (file == nullptr) return IDCANCEL;
            titles.push_back(file->windowTitle());
            proposed.push_back(file->selectedFiles().value(0));
            if (path.isEmpty()) return IDCANCEL;
            file->selectFile(path);
            return IDOK;
        };
    }

    int m_language = 0;
    std::unique_ptr<CKTV_Data> m_data;
    // A fresh temporary folder per test serves as the dialog's start folder, so exports and made
    // folders stay inside it.
    QTemporaryDir m_dir;
    // Filled in call order by SaveAs answerers: one title and one proposed path for each file
    // dialog shown.
    std::vector<QString> titles, proposed;
};

} // namespace

TEST_F(DataViewTest, TextsAndHeadingsFollowTheLanguage) {
    // rows maps a row index to its expected heading, an empty text marking a row with no heading;
    // the languages lay rows out differently, e.g. English EQ15 starts at row 70 while the Chinese
    // fifteenth band starts at row 71.
    const struct {
        int language;
        const char* caption;
        const char* print;
        const char* exportText;
        const char* args;
        std::vector<std::pair<int, QString>> rows;
    } cases[] = {
        {0,
         "Report",
         "Print",
         "Export Excel",
         "Args",
         {{0, "EQ1 Type"},   {1, "EQ1 Gain"},    {2, "EQ1 Freq"},    {3, "EQ1 Q"},
          {4, ""},           {70, "EQ15 Type"},  {71, "EQ15Gain"},   {72, "EQ15req"},
          {73, "EQ15Q"},     {145, "EQ30 Type"}, {152, "EQ31req"},   {150, "EQ31 Type"},
          {154, ""},         {155, "HPF_Type"},  {157, "HPF_Oct"},   {158, ""},
          {159, "LPF_Type"}, {163, "POL"},       {165, "Gain"},      {166, "IN L"},
          {168, "Mute"},     {169, ""},          {170, "Threshold"}, {171, "Attach"},
          {172, "Release"},  {173, ""}}},
        {1,
         "参数值显示",
         "打印",
         "导出Excel",
         "参数",
         {{0, "均衡1类型"},   {4, ""},          {10, "均衡3类型"}, {13, "均衡3宽度"},
          {14, "均衡3Q值"},   {15, ""},         {16, "均衡4类型"}, {75, ""},
          {71, "均衡15类型"}, {76, "低切类型"}, {80, "高切类型"},  {82, "高切斜率"},
          {84, "相  位"},     {85, "延  时"},   {86, "增益"},      {87, "输入左"},
          {88, "输入右"},     {89, "静  音"},   {90, ""},          {91, "限幅电平"},
          {93, "释放时间"},   {95, ""},         {173, ""}}},
    };
    // The language is set before Make, so each dialog is built under the language of its case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        g_nLanguage = c.language;
        auto dlg = Make();
        EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(c.caption));
        auto* print = qobject_cast<QPushButton*>(dlg->GetDlgItem(CDataViewDlg::IDC_PRINT));
        auto* exportButton = qobject_cast<QPushButton*>(dlg->GetDlgItem(CDataViewDlg::IDC_EXPORT));
        ASSERT_TRUE(print && exportButton);
        EXPECT_EQ(print->text(), QString::fromUtf8(c.print));
        EXPECT_EQ(exportButton->text(), QString::fromUtf8(c.exportText));
        EXPECT_EQ(dlg->GetDlgItem(CDataViewDlg::IDC_TABLE), &dlg->Table());
        // 377 x 247 units of an 8-point dialog.
        EXPECT_EQ(dlg->size(), QSize(566, 401));
        // Only Args and CH1 to CH6 carry text; positions 7 and 11 are empty, and the export's
        // heading row likewise ends after CH6.
        const auto& columns = dlg->ColumnHeadings();
        EXPECT_EQ(columns[0], QString::fromUtf8(c.args));
        EXPECT_EQ(columns[1], "CH1");
        EXPECT_EQ(columns[6], "CH6");
        EXPECT_TRUE(columns[7].isEmpty() && columns[11].isEmpty());
        // Each heading appears twice: in RowHeadings and as the text of column 0 in the same table
        // row.
        for (const auto& [row, text] : c.rows) {
            EXPECT_EQ(dlg->RowHeadings()[size_t(row)], text) << row;
            EXPECT_EQ(Cell(*dlg, row, 0), text) << row;
        }
        int named = 0;
        for (const QString& heading : dlg->RowHeadings())
            named += heading.isEmpty() ? 0 : 1;
        // English: 31 bands of four named rows plus 3 high-pass, 3 low-pass, 6 rows from POL to
        // Mute and 3 from Threshold to Release, 124 + 15 = 139; Chinese: 15 bands of four, one
        // more row, and the same 15, giving 76.
        EXPECT_EQ(named, c.language == 0 ? 31 * 4 + 3 + 3 + 6 + 3 : 15 * 4 + 1 + 3 + 3 + 6 + 3);
    }
}

TEST_F(DataViewTest, TheTableHoldsTheFormattedValuesAtTheirRows) {
    auto dlg = Make();
    CReportList& table = dlg->Table();
    // Ten columns and 174 rows, the same row count the headings cover (rows 0 to 173).
    ASSERT_EQ(table.GetColumnCount(), 10);
    ASSERT_EQ(table.GetItemCount(), 174);
    // Widths are fixed pixels: 110 for the parameter names, 90 for columns 1 and 2, 80 for the
    // rest; each heading is horizontally centred.
    const int widths[] = {110, 90, 90, 80, 80, 80, 80, 80, 80, 80};
    for (int col = 0; col < 10; ++col) {
        EXPECT_EQ(table.columnWidth(col), widths[col]);
        EXPECT_EQ(table.headerItem()->textAlignment(col) & Qt::AlignHCenter, Qt::AlignHCenter);
    }
    EXPECT_EQ(table.headerItem()->text(1), "CH1");
    // Column 1 holds the microphone, 2 to 5 the music inputs 0 to 3, 6 the effect block and 7 to 9
    // the outputs.
    const CKTV_OutData& out = Out(0);
    const CFilter& shelf = *out.GetBand(0);
    const CFilter& peak = *out.GetBand(1);
    const CFilter& hpf = *out.GetHPF();
    const CMIC_InData& mic = *m_data->GetMicInData(0);
    const CEffect_Data& effect = *m_data->GetEffectData();
    // Expected texts come from the model's own formatters, so this checks where each value lands,
    // not how it is formatted; bands take six rows each, e.g. band 1 at rows 6 to 10, band 2 from
    // row 12, band 5 from 30 and band 8 from 48.
    const struct {
        int row, col;
        QString text;
    } cells[] = {
        // Output 1: a shelf writes its slope, a peaking band its bandwidth and Q.
        {0, 7, shelf.GetTypeText()},
        {1, 7, shelf.GetGainText()},
        {2, 7, shelf.GetFreqText()},
        {3, 7, shelf.GetShelfSlopeText()},
        {4, 7, ""},
        {6, 7, peak.GetTypeText()},
        {9, 7, peak.GetBwText()},
        {10, 7, peak.GetQText()},
        {58, 7, hpf.GetFamilyText()},
        {59, 7, "150Hz"},
        {60, 7, hpf.GetXoverSlopeText()},
        {62, 7, ""}, // the low-pass only for output 6
        {66, 7, out.FormatPolarity()},
        {67, 7, out.FormatDelay()},
        {68, 7, out.FormatGain()},
        {70, 7, out.FormatInputLeftText()},
        {73, 7, out.FormatOn()},
        {76, 7, out.FormatThreshold()},
        {77, 7, out.FormatAttack()},
        {78, 7, out.FormatRelease()},
        // Outputs 2 and 3 show six and three bands.
        {30, 8, Out(1).GetBand(5)->GetTypeText()},
        {12, 9, Out(2).GetBand(2)->GetTypeText()},
        {18, 9, ""},
        // The microphone, a music input, the effect block.
        {68, 1, mic.FormatGain()},
        {74, 1, mic.FormatLevel()},
        {79, 1, mic.FormatThreshold()},
        {62, 1, mic.GetLPF()->GetFamilyText()},
        {48, 1, mic.GetBand(8)->GetTypeText()},
        {68, 5, m_data->GetMusicInData(3)->GetGainText()},
        {36, 2, m_data->GetMusicInData(0)->GetBand(6)->GetTypeText()},
        {42, 2, ""},
        {10, 6, effect.GetBand(1)->GetQText()},
        {60, 6, ""},
        {68, 6, effect.FormatReverbParam4Text()},
        {83, 6, effect.FormatEchoDelayText()},
        {89, 6, effect.FormatReverbTimeText()},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Cell(*dlg, c.row, c.col), c.text) << c.row << "," << c.col;
    // A formatter that returned empty text would let the matches above pass on empty cells, so
    // these two cells must hold something.
    EXPECT_FALSE(Cell(*dlg, 0, 7).isEmpty());
    EXPECT_FALSE(Cell(*dlg, 83, 6).isEmpty());
    // The shelf slope set by SetSlope(1, 0) in SetUp must read exactly 12dB/Oct.
    EXPECT_EQ(Cell(*dlg, 3, 7), "12dB/Oct");
}

TEST_F(DataViewTest, ColumnBordersCannotBeDragged) {
    auto dlg = Make();
    dlg->show();
    QHeaderView* header = dlg->Table().header();
    QWidget* viewport = header->viewport();
    const int y = header->height() / 2;
    // x = 109 is one pixel inside column 0's right border at 110; dragging it to 170 would widen
    // the column if borders could be dragged, so a width still at 110 shows they cannot.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(109, y));
    QTest::mouseMove(viewport, QPoint(170, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(170, y));
    EXPECT_EQ(dlg->Table().columnWidth(0), 110);
    LRESULT result = 0;
    // The begin-track notification is handled (true) and refused through a result of 1; an
    // unrelated code is left unhandled (false).
    EXPECT_TRUE(dlg->OnNotify(HDN_BEGINTRACKA, &result));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(dlg->OnNotify(-12, &result));
}

TEST_F(DataViewTest, AnEmptyTableNeitherPrintsNorExports) {
    auto dlg = Make(false);
    ASSERT_EQ(dlg->Table().GetItemCount(), 0);
    // Every request would be accepted, so an empty request list shows neither button raised a
    // print dialog, a file dialog or a message box for a table with no rows.
    ScopedModalAnswerer answer([](const ModalRequest&) { return IDOK; });
    QTest::mouseClick(dlg->GetDlgItem(CDataViewDlg::IDC_PRINT), Qt::LeftButton);
    QTest::mouseClick(dlg->GetDlgItem(CDataViewDlg::IDC_EXPORT), Qt::LeftButton);
    EXPECT_TRUE(answer.Requests().empty());
}

TEST_F(DataViewTest, PrintPutsTheTableOnPages) {
    auto dlg = Make();
    const QString pdf =
        QDir(QCoreApplication::applicationDirPath()).filePath("parameter-table.pdf");
    // A stale PDF from an earlier run is removed first, so the page count comes from this print;
    // 174 rows must spill past one page.
    QFile::remove(pdf);
    ScopedModalAnswerer answer(PdfAnswerer(pdf));
    QTest::mouseClick(dlg->GetDlgItem(CDataViewDlg::IDC_PRINT), Qt::LeftButton);
    EXPECT_GT(PdfPageCount(pdf), 1);
}

TEST_F(DataViewTest, ExportWritesTheTableAsAWorkbook) {
    auto dlg = Make();
    CReportList& table = dlg->Table();
    // An apostrophe and the XML characters <, &, > and quotes check that cell text is escaped;
    // table row r is sheet row r + 1, because sheet row 0 holds the headings.
    table.SetItemText(5, 3, "it's");
    table.SetItemText(6, 4, "<&> \"x\"");
    // The program's folder holds MusicFile.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("MusicFile/out"));
    const QString path = m_dir.filePath("MusicFile/out/RUNEK.xlsx");
    {
        ScopedModalAnswerer answer(SaveAs(path));
        QTest::mouseClick(dlg->GetDlgItem(CDataViewDlg::IDC_EXPORT), Qt::LeftButton);
    }
    auto zip = xlsx_read::Unzip(path);
    // The workbook must be a zip holding the workbook part and the shared strings, and its only
    // sheet is named after the file's base name.
    ASSERT_TRUE(zip.count("xl/workbook.xml") && zip.count("xl/sharedStrings.xml"));
    EXPECT_EQ(xlsx_read::SheetNames(zip["xl/workbook.xml"]), std::vector<QString>{"RUNEK"});
    const auto rows = xlsx_read::SheetTexts(zip["xl/worksheets/sheet1.xml"],
                                            xlsx_read::SharedStrings(zip["xl/sharedStrings.xml"]));
    // Empty cells (and the empty last row) are not in the sheet.
    const auto at = [&](size_t r, size_t c) {
        return r < rows.size() && c < rows[r].size() ? rows[r][c] : QString();
    };
    // At most one heading row plus 174 table rows; fewer when trailing rows are all empty.
    ASSERT_LE(rows.size(), 175u);
    EXPECT_EQ(rows[0], (std::vector<QString>{"Args", "CH1", "CH2", "CH3", "CH4", "CH5", "CH6"}));
    // at() returns empty text for cells the sheet leaves out, so empty table cells compare equal
    // to absent ones.
    for (int r = 0; r < 174; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(at(size_t(r) + 1, size_t(c)), table.GetItemText(r, c)) << r << "," << c;
    EXPECT_EQ(rows[6][3], "it's");
    EXPECT_EQ(rows[7][4], "<&> \"x\"");

    // A second export proposes the same file; a write that fails keeps the previous workbook.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The good workbook is kept so it can be compared after the failing export.
    const QByteArray before = file.readAll();
    file.close();
    table.SetItemText(0, 1, QString(40000, u'x')); // longer than a workbook cell takes
    {
        ScopedModalAnswerer answer(SaveAs(path));
        QTest::mouseClick(dlg->GetDlgItem(CDataViewDlg::IDC_EXPORT), Qt::LeftButton);
        // The failed write raises exactly one message box.
        EXPECT_EQ(answer.MessageBoxCount(), 1);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The old workbook is unchanged and no temporary or partial file is left beside it.
    EXPECT_EQ(QDir(m_dir.filePath("MusicFile/out")).entryList(QDir::Files),
              QStringList{"RUNEK.xlsx"});
    ASSERT_EQ(proposed.size(), 2u);
    // Both proposals point into MusicFile under the start folder, not into the out folder the
    // first export chose; the English file dialog's title is Load.
    EXPECT_EQ(proposed[0], m_dir.filePath("MusicFile/RUNEK.xlsx"));
    EXPECT_EQ(proposed[1], proposed[0]);
    EXPECT_EQ(titles[0], "Load");

    // The missing folders of a path are made, the file is not.
    CDataViewDlg::CreateFolders(m_dir.filePath("x/y/RUNEK.xlsx"));
    // The folders exist afterwards, but the file named at the end of the path does not.
    EXPECT_TRUE(QFileInfo(m_dir.filePath("x/y")).isDir());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("x/y/RUNEK.xlsx")));
}

TEST_F(DataViewTest, AFailedPrintOrExportSaysSoInABox) {
    // Paths in a folder that cannot be made: its parent is a file, which stays as it was.
    const QString blocker = m_dir.filePath("blocker");
    {
        // The blocker is a plain file, so no folder below it can be created; its content "kept" is
        // checked at the end to show the failed actions left it alone.
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    const struct {
        int button;
        QString path;
        const char* chinese;
        const char* english;
    } actions[] = {
        {CDataViewDlg::IDC_PRINT, blocker + "/table.pdf", "打印错误!", "Print error!"},
        {CDataViewDlg::IDC_EXPORT, blocker + "/RUNEK.xlsx", "导出Excel文件错误!",
         "Export Excel file error!"},
    };
    // One dialog per language: each action must raise exactly one message box whose text and help
    // id follow that language.
    for (const int language : {0, 1}) {
        g_nLanguage = language;
        auto dlg = Make();
        for (const auto& action : actions) {
            SCOPED_TRACE(action.english);
            const ModalAnswerer print = PdfAnswerer(action.path);
            const ModalAnswerer save = SaveAs(action.path);
            std::vector<ModalRequest> boxes;
            // Message boxes are recorded and answered OK; every other request goes to the PDF
            // answerer for Print or to the SaveAs answerer for Export.
            ScopedModalAnswerer answer([&](const ModalRequest& request) {
                if (request.IsMessageBox()) {
                    boxes.push_back(request);
                    return IDOK;
                }
                return action.button == CDataViewDlg::IDC_PRINT ? print(request) : save(request);
            });
            QTest::mouseClick(dlg->GetDlgItem(action.button), Qt::LeftButton);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, QString::fromUtf8(language ? action.chinese : action.english));
            EXPECT_EQ(boxes[0].helpId, language ? kCaptionPromptChinese : kCaptionPromptEnglish);
        }
    }
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "kept");
}

// Print to a file and Export over good files on a full disk: the failure box, and the old files
// byte for byte (the printer and the workbook writer may not see their writes fail).
TEST_F(DataViewTest, APrintOrExportOnAFullDiskKeepsTheOldFile) {
    // A scratch disk of 256 KiB; where it cannot be mounted the test is skipped and the reason
    // given.
    ScratchDisk disk(256 * 1024);
    if (!disk.IsMounted()) GTEST_SKIP() << disk.Why().toStdString();
    const struct {
        int button;
        const char* name;
        const char* error;
    } actions[] = {
        {CDataViewDlg::IDC_PRINT, "table.pdf", "Print error!"},
        {CDataViewDlg::IDC_EXPORT, "RUNEK.xlsx", "Export Excel file error!"},
    };
    auto dlg = Make();
    for (const auto& action : actions) {
        // halfFits false leaves no free room, so the write fails at once; true leaves room for
        // half the old file, e.g. 20000 bytes for a 40000-byte file, so the write fails partway.
        for (const bool halfFits : {false, true}) {
            SCOPED_TRACE(std::string(action.name) + (halfFits ? " half fits" : " no room"));
            const QString path = disk.FilePath(action.name);
            // Fillers and the old file are removed first, so the first click writes onto an empty
            // disk and must succeed without a box.
            disk.RemoveFillers();
            QFile::remove(path);
            const ModalAnswerer print = PdfAnswerer(path);
            const ModalAnswerer save = SaveAs(path);
            std::vector<QString> boxes;
            ScopedModalAnswerer answer([&](const ModalRequest& request) {
                if (request.IsMessageBox()) {
                    boxes.push_back(request.text);
                    return IDOK;
                }
                return action.button == CDataViewDlg::IDC_PRINT ? print(request) : save(request);
            });
            QTest::mouseClick(dlg->GetDlgItem(action.button), Qt::LeftButton);
            ASSERT_TRUE(boxes.empty());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray old = file.readAll();
            file.close();
            ASSERT_TRUE(disk.FillLeaving(halfFits ? old.size() / 2 : 0));
            QTest::mouseClick(dlg->GetDlgItem(action.button), Qt::LeftButton);
            EXPECT_EQ(boxes, std::vector<QString>{action.error});
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), old);
            file.close();
            // Only the named file remains: no sibling whose name starts with it is left behind.
            EXPECT_EQ(QDir(disk.Path()).entryList({QString(action.name) + '*'}, QDir::Files),
                      QStringList{action.name});
        }
    }
}

TEST_F(DataViewTest, ACancelledExportWritesNothing) {
    // Chinese is chosen so the file dialog shows the Chinese title; a cancel must not even create
    // the MusicFile folder, so the start folder stays empty.
    g_nLanguage = 1;
    auto dlg = Make();
    ScopedModalAnswerer answer(SaveAs({}));
    QTest::mouseClick(dlg->GetDlgItem(CDataViewDlg::IDC_EXPORT), Qt::LeftButton);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "导出");
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(DataViewTest, PicturesOfTheTableAndOfAPrintedPage) {
    for (const int language : {0, 1}) {
        g_nLanguage = language;
        auto dlg = Make();
        dlg->show();
        const QImage grab = dlg->grab().toImage();
        SaveGrab(grab, language == 0 ? "parameter-table-en.png" : "parameter-table-zh.png");
        // An empty cell on the table's ground, blue value texts.
        const QRect cell = dlg->Table().GetSubItemRect(5, 3);
        const QPoint inTable = dlg->Table().viewport()->mapTo(dlg.get(), cell.center());
        EXPECT_EQ(grab.pixelColor(inTable), QColor(247, 247, 255));
        // Sampling every second pixel row, more than 200 strongly blue pixels must be found, as a
        // sign that value texts are drawn in blue.
        int blue = 0;
        for (int x = 0; x < grab.width(); ++x)
            for (int y = 0; y < grab.height(); y += 2) {
                const QColor c = grab.pixelColor(x, y);
                blue += c.blue() > 200 && c.red() < 120 && c.green() < 120 ? 1 : 0;
            }
        EXPECT_GT(blue, 200);
    }

    g_nLanguage = 0;
    auto dlg = Make();
    // The print job is driven by hand: prepare, begin, then page 1 painted onto an A4 image; any
    // dialog OnPreparePrinting raises is answered by PdfAnswerer.
    CListCtrlPrint job;
    job.SetList(&dlg->Table());
    job.SetHeaderText("This is the report of the file\r\nMultiline!\r\n");
    job.SetFooterText("Just a huar for the footers\r\neventually multiline too ..");
    job.SetPageFormat("Page %d of %d");
    CPrintInfo info;
    {
        ScopedModalAnswerer answer(PdfAnswerer(m_dir.filePath("unused.pdf")));
        ASSERT_TRUE(job.OnPreparePrinting(&info));
    }
    // A4 at 96 dpi.
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter dc(&page);
    info.m_rectDraw = page.rect();
    job.OnBeginPrinting(&dc, &info);
    info.m_nCurPage = 1;
    job.OnPrint(&dc, &info);
    dc.end();
    SaveGrab(page, "parameter-table-page1.png");
    // The title row's shading and the ruled rows inside the margins (10 mm = 38 pixels).
    const int x = 38 + job.ColumnPositions()[1] / 2;
    int shaded = 0, ruled = 0;
    for (int y = 38; y < 1123 - 38; ++y) {
        const QColor c = page.pixelColor(x, y);
        shaded += c == QColor(224, 224, 224) ? 1 : 0;
        // Dark pixels count ruled lines; at least one for each row on the page is required.
        ruled += c.lightness() < 80 ? 1 : 0;
    }
    EXPECT_GT(shaded, 5);
    EXPECT_GE(ruled, job.RowsPerPage());
    // A point inside the 38-pixel margin must stay white.
    EXPECT_EQ(page.pixelColor(10, 10), QColor(Qt::white));
}
