/*
 * Drives one print job on a Qt printer. Print prepares through the print dialog and asks for a PDF
 * file when printing to file. PrintDocument then opens a painter, and PrintPages walks the chosen
 * range, calling the virtual hooks OnBeginPrinting, OnPrepareDC, OnPrint and OnEndPrinting.
 * Between pages, PrintAbortProc lets pending events run and stops the job if the application was
 * asked to quit.
 */
#include "PrinterJob.h"

#include "FileDialogST.h"
#include "ModalSeam.h"
#include "ReplacingFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace {

// Watches the application for its quit request while it lives.
class QuitWatch : public QObject {
public:
    QuitWatch() {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    ~QuitWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    QuitWatch(const QuitWatch&) = delete;
    QuitWatch& operator=(const QuitWatch&) = delete;

    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit) seen = true;
        // The quit event is only noted, not consumed, so it still reaches the application.
        return QObject::eventFilter(watched, event);
    }
};

// The job's output file when printing to a file: PDF, where the printer files of other systems
// were ".prn".
constexpr char kOutputExt[] = "pdf";
constexpr char kOutputName[] = "Output.pdf";
constexpr char kOutputFilter[] = "Printer Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
constexpr char kOutputTitle[] = "Print to File";

// A PDF file ends with its end-of-file marker: the printer does not say when a write of its file
// failed, a file cut short on a full disk lacks it.
bool IsWholePdf(const QByteArray& tail) {
    return tail.trimmed().endsWith("%%EOF");
}

} // namespace

bool PrintAbortProc() {
    QuitWatch watch;
    // Only a quit request delivered during this processing is seen, because the filter exists just
    // for the length of this call.
    QCoreApplication::processEvents();
    return !watch.seen;
}

CPrinterJob::CPrinterJob() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

CPrinterJob::~CPrinterJob() = default;

bool CPrinterJob::OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview) {
    return bPrintPreview || DoPreparePrinting(pInfo);
}

bool CPrinterJob::DoPreparePrinting(CPrintInfo* pInfo) {
    // An empty range such as min 1, max 0 becomes 1..1, so the dialog receives a valid span.
    if (pInfo->GetMaxPage() < pInfo->GetMinPage()) pInfo->SetMaxPage(pInfo->GetMinPage());
    QPrintDialog dialog(m_printer.get());
    dialog.setMinMax(int(pInfo->GetMinPage()), int(pInfo->GetMaxPage()));
    dialog.setFromTo(int(pInfo->GetMinPage()), int(pInfo->GetMaxPage()));
    m_printer->setPrintRange(QPrinter::AllPages);
    if (RunModal(dialog) != IDOK || !m_printer->isValid()) return false;
    // A range chosen in the dialog; all pages otherwise.
    if (m_printer->printRange() == QPrinter::PageRange && m_printer->fromPage() > 0) {
        pInfo->SetFromPage(unsigned(m_printer->fromPage()));
        pInfo->SetToPage(unsigned(m_printer->toPage()));
    }
    return true;
}

void CPrinterJob::OnPrepareDC(QPainter* /*pDC*/, CPrintInfo* pInfo) {
    // With an open count (max 0xFFFF), page 1 prints and page 2 stops the loop. Any other max
    // leaves the decision to PrintPages and its range.
    pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != kOpenPageCount || pInfo->m_nCurPage == 1;
}

bool CPrinterJob::ChooseOutputFile() {
    CFileDialogST dialog(false, QString::fromLatin1(kOutputExt), QString::fromLatin1(kOutputName),
                         CFileDialogST::OFN_HIDEREADONLY | CFileDialogST::OFN_OVERWRITEPROMPT,
                         QString::fromLatin1(kOutputFilter));
    dialog.SetTitle(QString::fromLatin1(kOutputTitle));
    if (dialog.DoModal() != IDOK) return false;
    m_printer->setOutputFileName(dialog.GetPathName());
    return true;
}

void CPrinterJob::ResetDrawRect(QPainter& painter, CPrintInfo& info) const {
    info.m_rectDraw = QRect(0, 0, painter.device()->width(), painter.device()->height());
}

bool CPrinterJob::Print() {
    m_bFailed = false;
    CPrintInfo info;
    if (!OnPreparePrinting(&info, false)) return false;
    // Printing to a file: Qt's printer writes PDF files.
    const bool toFile = m_printer->outputFormat() == QPrinter::PdfFormat;
    if (toFile && !ChooseOutputFile()) return false;
    m_printer->setDocName(m_strTitle);
    if (!toFile) {
        m_bFailed = !PrintDocument(info);
        return !m_bFailed;
    }
    const QString path = m_printer->outputFileName();
    CReplacingFile output(path);
    // The job counts as failed until the document prints and the file is committed, so a temporary
    // file that cannot be made leaves it failed.
    m_bFailed = true;
    if (output.IsOpen()) {
        m_printer->setOutputFileName(output.TempPath());
        // Commit is reached only when PrintDocument succeeded, so a failed job never replaces the
        // chosen file. Afterwards the printer names the chosen path again, not the temporary one.
        m_bFailed = !PrintDocument(info) || !output.Commit(IsWholePdf);
        m_printer->setOutputFileName(path);
    }
    return !m_bFailed;
}

bool CPrinterJob::PrintDocument(CPrintInfo& info) {
    QPainter painter;
    if (!painter.begin(m_printer.get())) {
        // OnEndPrinting runs even when the painter could not start, although OnBeginPrinting never
        // ran in that case.
        OnEndPrinting(&painter, &info);
        return false;
    }
    ResetDrawRect(painter, info);
    OnBeginPrinting(&painter, &info);
    // A job that laid out no page at all prints nothing: its document is dropped unprinted.
    const bool noPages = info.GetMaxPage() < info.GetMinPage();
    const bool printed = !noPages && PrintPages(painter, info);
    if (!printed) m_printer->abort();
    if (painter.isActive()) painter.end();
    OnEndPrinting(&painter, &info);
    return printed;
}

bool CPrinterJob::PrintPages(QPainter& painter, CPrintInfo& info) {
    const auto clampPage = [&](unsigned page) {
        return std::clamp(page, info.GetMinPage(), info.GetMaxPage());
    };
    const unsigned from = clampPage(info.GetFromPage());
    const unsigned to = clampPage(info.GetToPage());
    const int step = to < from ? -1 : 1;
    // Worked example: from 3 to 5 gives step 1 and end 6, printing pages 3, 4 and 5. From 5 to 3
    // gives step -1 and end 2, printing pages 5, 4 and 3. When to is the open count, the loop
    // stops short of it, and OnPrepareDC ends the job after page 1.
    const unsigned end = to == kOpenPageCount ? kOpenPageCount : unsigned(int(to) + step);
    bool firstPage = true;
    for (unsigned page = from; page != end; page = unsigned(int(page) + step)) {
        info.m_nCurPage = page;
        // This first call only decides whether the page is printed. The second call, after newPage
        // and the reset of the draw rectangle, prepares the drawing.
        OnPrepareDC(&painter, &info);
        if (!info.m_bContinuePrinting) break;
        // Each page starts from the full device rectangle, whatever OnPrint did to m_rectDraw on
        // the previous page.
        ResetDrawRect(painter, info);
        // The painter's begin started the first page.
        if (!firstPage && !m_printer->newPage()) return false;
        firstPage = false;
        OnPrepareDC(&painter, &info);
        painter.save();
        OnPrint(&painter, &info);
        painter.restore();
        if (!PrintAbortProc()) return false;
    }
    return true;
}
