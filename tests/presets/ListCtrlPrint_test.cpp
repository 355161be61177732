// The list print job: its pages, their contents and its range, and the ways it ends without
// printing.

#include "ListCtrlPrint.h"
#include "PrintTestKit.h"
#include "ReportList.h"
#include "WidgetApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

using namespace print_kit;

namespace {

const char kHeader[] = "This is the report of the file\r\nMultiline!\r\n";
const char kFooter[] = "Just a huar for the footers\r\neventually multiline too ..";

// A job that keeps the pages it printed; optionally a range of its own after the layout, or a
// quit request while its first page prints.
class RecordingJob : public CListCtrlPrint {
public:
    // Both lines of the header and of the footer are separated by CRLF, and the page test looks
    // for each line on its own; the page format's first number is the current page and its second
    // the page count, giving for example "Page 2 of 2".
    explicit RecordingJob(CReportList* list) {
        SetList(list);
        SetHeaderText(kHeader);
        SetFooterText(kFooter);
        SetPageFormat("Page %d of %d");
    }
    // The base layout runs first and sets the job's own range, so any range set here replaces it;
    // a from of 0 keeps the base range.
    void OnBeginPrinting(QPainter* dc, CPrintInfo* info) override {
        CListCtrlPrint::OnBeginPrinting(dc, info);
        if (from != 0) {
            info->SetFromPage(from);
            info->SetToPage(to);
        }
    }
    // The page number is recorded before the base class prints, so a page whose printing is
    // aborted is still counted; the quit event is only posted, so it is waiting in the queue while
    // page 1 prints.
    void OnPrint(QPainter* dc, CPrintInfo* info) override {
        pages.push_back(info->m_nCurPage);
        if (quitOnFirstPage && pages.size() == 1)
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
        CListCtrlPrint::OnPrint(dc, info);
    }
    unsigned from = 0, to = 0;
    bool quitOnFirstPage = false;
    std::vector<unsigned> pages;
};

// Three columns 100, 50 and 150 wide (left, centred, right) and rows "r<row>c<col>".
void FillList(CReportList& list, int rows) {
    // Only the rows are cleared, so tests that fill the list twice keep the same three columns
    // rather than adding more.
    list.DeleteAllItems();
    if (list.GetColumnCount() == 0) {
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Mid", LVCFMT_CENTER, 50);
        list.InsertColumn(2, "Value", LVCFMT_RIGHT, 150);
    }
    // For r = 2 the row reads "r2c0", "r2c1", "r2c2"; the page test finds a row by its last cell.
    for (int r = 0; r < rows; ++r) {
        list.InsertItem(r, QString("r%1c0").arg(r));
        for (int c = 1; c < 3; ++c)
            list.SetItemText(r, c, QString("r%1c%2").arg(r).arg(c));
    }
}

class ListPrintTest : public ::testing::Test {
protected:
    // PDF files go to the build folder, named after the test.
    static QString Test() {
        // Each test's files carry its own name, so tests never share a file.
        return ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    static QString Pdf(const QString& name) {
        return QDir(QCoreApplication::applicationDirPath())
            .filePath(QString("list-print-%1-%2").arg(Test(), name));
    }
    static QString FreshPdf(const QString& name) {
        // Any leftover from an earlier run is removed, so checks that the file exists only see
        // this run's output.
        QFile::remove(Pdf(name));
        return Pdf(name);
    }
    // An older file at the PDF's place, and whether it is still there unchanged with nothing
    // left beside it.
    static QString OldPdf(const QString& name) {
        QFile file(FreshPdf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldFile);
        return file.fileName();
    }
    static bool OldPdfKept(const QString& name) {
        QFile file(Pdf(name));
        // True only if the content is byte for byte kOldFile and the only file matching the name's
        // prefix is the file itself, so no partial or side file was left next to it.
        return file.open(QIODevice::ReadOnly) && file.readAll() == kOldFile &&
               Beside(name) == QStringList{QFileInfo(file).fileName()};
    }
    // The files whose names start with the PDF's name.
    static QStringList Beside(const QString& name) {
        const QFileInfo info(Pdf(name));
        return info.dir().entryList({info.fileName() + "*"}, QDir::Files | QDir::Hidden);
    }
    static constexpr char kOldFile[] = "an older file\n";

    // Prints the list to a PDF file; the pages printed.
    std::vector<unsigned> PrintPdf(RecordingJob& job, const QString& name,
                                   QPageSize paper = QPageSize(QPageSize::A4)) {
        // The answerer replies to the dialogs Print opens, sending the output to the fresh file on
        // the given paper; the pages returned are the ones the job recorded.
        ScopedModalAnswerer answer(PdfAnswerer(FreshPdf(name), paper));
        EXPECT_TRUE(job.Print());
        return job.pages;
    }
    // The rows per page of an A4 page.
    int A4RowsPerPage() {
        // The rows per page are read after a real print has laid out the page; callers fill the
        // list first, because a job with no rows ends before any layout.
        RecordingJob job(&m_list);
        PrintPdf(job, "probe.pdf");
        return job.RowsPerPage();
    }

    CReportList m_list;
};

} // namespace

TEST_F(ListPrintTest, PagesAreTheRowsOverTheRowsPerPagePlusOne) {
    FillList(m_list, 3);
    const int perPage = A4RowsPerPage();
    ASSERT_GT(perPage, 10);
    // One further page when the rows fill their pages exactly.
    for (const int rows : {1, perPage - 1, perPage, 2 * perPage + 5}) {
        SCOPED_TRACE(rows);
        FillList(m_list, rows);
        RecordingJob job(&m_list);
        const auto pages = PrintPdf(job, QString("rows%1.pdf").arg(rows));
        // With 40 rows per page, 1 and 39 rows give 1 page, 40 rows gives 2, and 85 rows gives 3.
        const unsigned count = unsigned(rows / perPage + 1);
        std::vector<unsigned> expected;
        for (unsigned p = 1; p <= count; ++p)
            expected.push_back(p);
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(PdfPageCount(Pdf(QString("rows%1.pdf").arg(rows))), int(count));
        EXPECT_EQ(job.m_strTitle, "senza nome");
    }
}

TEST_F(ListPrintTest, ARangeEndingBeforeItsStartPrintsDescending) {
    FillList(m_list, 3);
    // The first fill gives the probe print some rows; with 2 × perPage + 1 rows the job has 3
    // pages.
    FillList(m_list, 2 * A4RowsPerPage() + 1);
    RecordingJob job(&m_list);
    job.from = 3;
    job.to = 1;
    EXPECT_EQ(PrintPdf(job, "down.pdf"), (std::vector<unsigned>{3, 2, 1}));
    EXPECT_EQ(PdfPageCount(Pdf("down.pdf")), 3);
    // A range past the last page is clamped to it.
    RecordingJob clamped(&m_list);
    clamped.from = 2;
    clamped.to = 9;
    EXPECT_EQ(PrintPdf(clamped, "clamped.pdf"), (std::vector<unsigned>{2, 3}));
}

TEST_F(ListPrintTest, AJobWithAnOpenPageCountPrintsItsFirstPage) {
    // A bare printer job with no list whose page count is left open; the loop prints page 1 and no
    // more.
    struct OpenJob : CPrinterJob {
        void OnBeginPrinting(QPainter*, CPrintInfo* info) override {
            info->SetMaxPage(kOpenPageCount);
        }
        void OnPrint(QPainter*, CPrintInfo* info) override { pages.push_back(info->m_nCurPage); }
        std::vector<unsigned> pages;
    } job;
    ScopedModalAnswerer answer(PdfAnswerer(FreshPdf("open.pdf")));
    EXPECT_TRUE(job.Print());
    EXPECT_EQ(job.pages, std::vector<unsigned>{1});
    EXPECT_EQ(PdfPageCount(Pdf("open.pdf")), 1);
}

TEST_F(ListPrintTest, ColumnsKeepTheirRelativeWidthsOnEveryPaper) {
    FillList(m_list, 5);
    std::vector<int> widths;
    for (const auto paper : {QPageSize::A4, QPageSize::A5}) {
        RecordingJob job(&m_list);
        PrintPdf(job, "paper.pdf", QPageSize(paper));
        // The four positions are the left edges of the three columns followed by the total width.
        const std::vector<int>& pos = job.ColumnPositions();
        ASSERT_EQ(pos.size(), 4u);
        EXPECT_EQ(pos[0], 0);
        // 100 : 50 : 150 of the width, to a device unit.
        const double unit = pos[3] / 300.0;
        EXPECT_NEAR(pos[1], 100 * unit, 1.0);
        EXPECT_NEAR(pos[2], 150 * unit, 1.0);
        widths.push_back(pos[3]);
    }
    // A4 is about 1.41 times as wide as A5, so the columns must stretch with the paper rather than
    // keep a fixed size.
    EXPECT_GT(widths[0], widths[1] * 13 / 10);
}

TEST_F(ListPrintTest, EachPageHasHeaderTitlesRuledRowsAndFooter) {
    // A4 at 300 dpi.
    PageRecorder page(QSize(2480, 3508), 300);
    QPainter dc(&page);
    // Only the layout runs here: the print dialog is answered, the drawing area is set to the
    // whole page, and the test then calls OnPrint for each page itself.
    const auto layOut = [&](RecordingJob& job, CPrintInfo& info) {
        ScopedModalAnswerer answer(PdfAnswerer(Pdf("unused.pdf")));
        ASSERT_TRUE(job.OnPreparePrinting(&info));
        info.m_rectDraw = QRect(0, 0, 2480, 3508);
        job.OnBeginPrinting(&dc, &info);
    };
    FillList(m_list, 3);
    RecordingJob probe(&m_list);
    CPrintInfo probeInfo;
    layOut(probe, probeInfo);
    const int perPage = probe.RowsPerPage();
    ASSERT_GT(perPage, 10);
    // Both counts give two pages: perPage + 3 leaves 3 rows for page 2, and exactly perPage leaves
    // page 2 empty.
    for (const int rows : {perPage + 3, perPage}) {
        SCOPED_TRACE(rows);
        FillList(m_list, rows);
        RecordingJob job(&m_list);
        CPrintInfo info;
        layOut(job, info);
        ASSERT_EQ(info.GetMaxPage(), 2u);
        std::vector<size_t> lineCounts;
        for (unsigned p = 1; p <= 2; ++p) {
            page.Clear();
            info.m_nCurPage = p;
            job.OnPrint(&dc, &info);
            EXPECT_TRUE(page.HasText("This is the report of the file"));
            EXPECT_TRUE(page.HasText("Multiline!"));
            EXPECT_TRUE(page.HasText(QString("Page %1 of 2").arg(p)));
            EXPECT_TRUE(page.HasText("Just a huar for the footers"));
            EXPECT_TRUE(page.HasText("eventually multiline too .."));
            EXPECT_TRUE(page.HasText("Name") && page.HasText("Mid") && page.HasText("Value"));
            lineCounts.push_back(page.lines.size());
            // The page's rows, and nothing of the rows of other pages.
            const int first = int(p - 1) * perPage;
            // Each page is checked at the row before it, its first row, its last row and the first
            // row of the next page; with 40 rows per page and 43 rows, page 2 must show rows 40
            // and 42 but not 39 or 80.
            for (int r : {first - 1, first, std::min(rows, first + perPage) - 1, first + perPage})
                EXPECT_EQ(page.HasText(QString("r%1c2").arg(r)),
                          r >= first && r < rows && r < first + perPage)
                    << r;
            // The rows end above the footer.
            double footerY = 0, lowestLine = 0;
            for (const auto& t : page.texts)
                if (t.text == "Just a huar for the footers") footerY = t.at.y();
            for (const QLineF& line : page.lines)
                lowestLine = std::max({lowestLine, line.y1(), line.y2()});
            // Half a text height is kept between the lowest ruled line and the footer's first
            // line.
            EXPECT_LT(lowestLine, footerY - job.TextHeight() / 2);
        }
        // The last page is ruled down to the rows-per-page count like a full page.
        EXPECT_EQ(lineCounts[0], lineCounts[1]);
    }
}

TEST_F(ListPrintTest, NothingIsPrintedWithoutRowsOrAfterACancelledDialog) {
    FillList(m_list, 0);
    RecordingJob empty(&m_list);
    {
        ScopedModalAnswerer answer(PdfAnswerer(FreshPdf("empty.pdf")));
        EXPECT_FALSE(empty.Print());
        // An empty list ends the job before any dialog opens.
        EXPECT_TRUE(answer.Requests().empty()); // no print dialog
    }
    RecordingJob noList(nullptr);
    EXPECT_FALSE(noList.Print());

    FillList(m_list, 4);
    // The answerer cancels either the print dialog or the file dialog; a cancel returns false
    // without marking the job failed and writes no file.
    for (const char* cancel : {"print", "file"}) {
        SCOPED_TRACE(cancel);
        RecordingJob job(&m_list);
        ScopedModalAnswerer answer(
            PdfAnswerer(FreshPdf("cancel.pdf"), QPageSize(QPageSize::A4), cancel));
        EXPECT_FALSE(job.Print());
        EXPECT_FALSE(job.Failed());
        EXPECT_TRUE(job.pages.empty());
        EXPECT_FALSE(QFileInfo::exists(Pdf("cancel.pdf")));
    }
    // The output file dialog proposes the PDF form of the output file.
    QString title, proposed;
    // The old file is there to be overwritten; the check on the files beside it shows that
    // printing leaves just the one file.
    const ModalAnswerer pdf = PdfAnswerer(OldPdf("named.pdf")); // replaced when printed
    // The dialog is inspected before the PDF answerer replies, so the title and the file it
    // proposes are recorded as shown.
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        if (auto* file = qobject_cast<QFileDialog*>(request.dialog)) {
            title = file->windowTitle();
            proposed = QFileInfo(file->selectedFiles().value(0)).fileName();
        }
        return pdf(request);
    });
    RecordingJob job(&m_list);
    ASSERT_TRUE(job.Print());
    EXPECT_EQ(title, "Print to File");
    EXPECT_EQ(proposed, "Output.pdf");
    // Four rows fit on one A4 page.
    EXPECT_EQ(PdfPageCount(Pdf("named.pdf")), 1);
    EXPECT_EQ(Beside("named.pdf"), QStringList{"list-print-" + Test() + "-named.pdf"});
}

TEST_F(ListPrintTest, APageTooSmallForTwoRowsIsRefusedBeforePrinting) {
    FillList(m_list, 20);
    // The refusal is checked both with no file at the target and with an older file that must
    // survive.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        RecordingJob job(&m_list);
        const QString pdf = existing ? OldPdf("tiny.pdf") : FreshPdf("tiny.pdf");
        ScopedModalAnswerer answer(
            PdfAnswerer(pdf, QPageSize(QSizeF(40, 40), QPageSize::Millimeter)));
        EXPECT_FALSE(job.Print());
        EXPECT_TRUE(job.Failed());
        EXPECT_LE(job.RowsPerPage(), 0);
        EXPECT_TRUE(job.pages.empty());
        if (existing)
            EXPECT_TRUE(OldPdfKept("tiny.pdf"));
        else
            EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(ListPrintTest, AnUnwritableOutputFileFailsTheJob) {
    FillList(m_list, 4);
    // A folder that cannot be made: its parent is a file.
    const QString notAFolder = OldPdf("parent.pdf");
    RecordingJob job(&m_list);
    ScopedModalAnswerer answer(PdfAnswerer(notAFolder + "/out.pdf"));
    EXPECT_FALSE(job.Print());
    EXPECT_TRUE(job.Failed());
    EXPECT_TRUE(job.pages.empty());
    EXPECT_TRUE(OldPdfKept("parent.pdf"));
}

TEST_F(ListPrintTest, AQuitRequestBetweenPagesAbortsTheJob) {
    FillList(m_list, 3);
    // 2 × perPage rows make three pages, so the quit request arrives with pages still to print.
    FillList(m_list, 2 * A4RowsPerPage());
    // The quit request is seen by the job and then kept from the test program.
    struct EatQuit : QObject {
        // Returning true for quit events keeps the application running; the filter is removed
        // right after Print so that later tests get normal event handling.
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Quit; }
    } eat;
    qApp->installEventFilter(&eat);
    RecordingJob job(&m_list);
    job.quitOnFirstPage = true;
    ScopedModalAnswerer answer(PdfAnswerer(OldPdf("quit.pdf")));
    EXPECT_FALSE(job.Print());
    qApp->removeEventFilter(&eat);
    EXPECT_TRUE(job.Failed());
    EXPECT_EQ(job.pages, (std::vector<unsigned>{1}));
    // An aborted job leaves the older file unchanged, with no partial output beside it.
    EXPECT_TRUE(OldPdfKept("quit.pdf"));
}
