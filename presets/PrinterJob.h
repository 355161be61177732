#pragma once

#include "PrintInfo.h"

#include <QString>
#include <memory>

class QPainter;
class QPrinter;

// One print job outside any document window, from the print dialog to the last page. A derived
// job lays its pages out in OnBeginPrinting and draws one page per OnPrint; the job runs the
// dialogs (through the modal seam), the document and the page loop.
class CPrinterJob {
public:
    // The page count of a job that does not know it: only page 1 is printed.
    static constexpr unsigned kOpenPageCount = 0xFFFF;

    CPrinterJob();
    virtual ~CPrinterJob();
    CPrinterJob(const CPrinterJob&) = delete;
    CPrinterJob& operator=(const CPrinterJob&) = delete;

    // Runs the whole job: preparation and print dialog, the output file when printing to a file,
    // the document and its pages. True when the document was printed to its end.
    virtual bool Print();
    virtual void OnPrint(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}
    virtual void OnEndPrinting(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}
    virtual void OnBeginPrinting(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}
    // True for a preview; otherwise what DoPreparePrinting gives.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview = false);

    // The print dialog over the job's printer, offering the record's pages; true when the user
    // chose a usable printer. The pages chosen become the record's from and to pages.
    bool DoPreparePrinting(CPrintInfo* pInfo);
    // Printing goes on for every page of a known count, and only for page 1 of an open count.
    void OnPrepareDC(QPainter* pDC, CPrintInfo* pInfo);

    QPrinter& Printer() { return *m_printer; }

    // The document name given to the printer.
    QString m_strTitle = QStringLiteral("senza nome");

private:
    // Asks for the output file of a job printed to a file; false when the user cancels.
    bool ChooseOutputFile();
    // The page loop over the record's range; false on a failed page or an abort.
    bool PrintPages(QPainter& painter, CPrintInfo& info);
    void ResetDrawRect(QPainter& painter, CPrintInfo& info) const;

    std::unique_ptr<QPrinter> m_printer;
};

// Between pages: handles the events that wait; false when the program was asked to end meanwhile.
bool PrintAbortProc();
