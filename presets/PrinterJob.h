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
    // the document and its pages. True when the document was printed to its end. A file printed
    // to is written beside the chosen one and put in its place only then, so that an existing
    // file survives a failed, refused or aborted job.
    virtual bool Print();
    // The last Print ended in an error (the output could not be made, no page fitted, a page
    // failed or the job was aborted), not by a cancelled dialog or a list with nothing to print.
    bool Failed() const { return m_bFailed; }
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

    // The document from the painter's start to its end; false when it could not be printed.
    bool PrintDocument(CPrintInfo& info);

    std::unique_ptr<QPrinter> m_printer;
    bool m_bFailed = false;
};

// Between pages: handles the events that wait; false when the program was asked to end meanwhile.
bool PrintAbortProc();
