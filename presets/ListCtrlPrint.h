#pragma once

#include "PrinterJob.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class CReportList;

// Prints the rows and columns of a report list as a ruled table: on every page a header (with
// the page number text at its right), the column titles, a fixed number of rows and a footer. The
// columns keep their relative widths across the printable width.
class CListCtrlPrint : public CPrinterJob {
public:
    CListCtrlPrint() = default;
    ~CListCtrlPrint() override = default;

    // The list to print (not owned) and the texts; the page format takes the page number and the
    // page count, each for one "%d".
    void SetList(CReportList* list) { m_pList = list; }
    void SetHeaderText(const QString& text) { m_strHeader = text; }
    void SetFooterText(const QString& text) { m_strFooter = text; }
    void SetPageFormat(const QString& format) { m_strPageFormat = format; }

    // False without a list, rows or columns; otherwise takes the columns and asks the print dialog.
    bool OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview = false) override;
    // Fonts, cell sizes and column positions for the device; the rows per page and the page count.
    // A page too small for two rows gives no page count: nothing is printed.
    void OnBeginPrinting(QPainter* pDC, CPrintInfo* pInfo) override;
    void OnPrint(QPainter* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) override {}

    // The page parts: each draws at the top (the footer: from the top) of rc, or only measures,
    // and returns its height; the header and the titles move rc's top below themselves.
    int PrintPageHeader(QPainter* pDC, QRect& rc, bool bMeasureOnly, unsigned page, unsigned pages);
    int PrintColumnTitles(QPainter* pDC, QRect& rc, bool bMeasureOnly);
    int PrintPageFooter(QPainter* pDC, QRect& rc, bool bMeasureOnly);
    // rc inset by the margins (millimetres) in the device's units.
    QRect ApplyMargins(QPainter* pDC, const QRect& rc) const;

    // The layout of the last run.
    int RowsPerPage() const { return m_nRowsPerPage; }
    int TextHeight() const { return m_szText.height(); }
    int FooterSpace() const { return m_nFooterSpace; }
    const std::vector<int>& ColumnPositions() const { return m_nColumnPositions; }
    int RowCount() const { return m_nRows; }
    int ColumnCount() const { return m_nColumns; }

private:
    void DrawRow(QPainter& dc, const QRect& page, int top, int row) const;
    void DrawCellText(QPainter& dc, const QRect& cell, int col, const QString& text) const;
    // The page format with the page number and count in its first two "%d".
    QString PageText(unsigned page, unsigned pages) const;

    int m_nMarginLeft = 10;
    int m_nMarginTop = 10;
    int m_nMarginRight = 10;
    int m_nMarginBottom = 10;
    QFont m_fontText;
    QFont m_fontHeader;
    QFont m_fontFooter;
    QSize m_szText;
    QSize m_szHeader;
    QSize m_szFooter;
    std::vector<int> m_nColumnPositions;
    std::vector<int> m_nColumnFormats;
    std::vector<QString> m_strColumnTitles;
    int m_nRowsPerPage = 1;
    int m_nColumns = 0;
    int m_nRows = 0;
    CReportList* m_pList = nullptr;
    QString m_strHeader;
    QString m_strFooter;
    QString m_strPageFormat;
    QString m_strHeaderFace = QStringLiteral("Arial");
    QString m_strFooterFace = QStringLiteral("Times New Roman");
    QString m_strTextFace = QStringLiteral("Arial");
    int m_nHeaderSize = 12;
    int m_nFooterSize = 6;
    int m_nTextSize = 8;
    int m_nFooterSpace = 0;
};
