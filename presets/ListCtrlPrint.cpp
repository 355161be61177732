/*
 * Prints the rows of a report list as a ruled table across pages. OnPreparePrinting copies the row
 * count and the column widths, alignments and titles. OnBeginPrinting builds the fonts for the
 * device, turns the widths into scaled column edges, and measures header, titles and footer to set
 * the rows per page and the page count. OnPrint then draws, for each page, the header, the titles,
 * that page's rows and the footer. The Print helpers serve both measuring and drawing.
 */
#include "ListCtrlPrint.h"

#include "FontRequest.h"
#include "ReportList.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kTitleChars = 127; // a column title is read into 128 characters
constexpr int kExtraHeight = 4;  // added to the text and header cell heights
constexpr int kFooterGap = 2;    // between the table and the footer
// A box tall enough that a measured text is never cut short by its height.
constexpr int kHugeHeight = 1 << 20;
constexpr int kNormalWeight = 400;
const QColor kTitleFill(224, 224, 224);

// The product is 64-bit and rounded half up for positive values: MulDiv(10, 96, 72) is (960 + 36)
// / 72 = 13.
int MulDiv(int number, int numerator, int denominator) {
    const long long product = static_cast<long long>(number) * numerator;
    return static_cast<int>((product + denominator / 2) / denominator);
}

// A font of pt points on a device of dpi dots per inch.
QFont PointFont(const QString& face, int pt, int dpi) {
    // Converts points to device pixels by pt * dpi / 72, passed negated as the requested height;
    // 10 pt at 96 dpi asks for -13.
    return FontFromRequest({face, -MulDiv(pt, dpi, 72), kNormalWeight});
}

// Line breaks as the painter takes them.
QString PlainLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines;
}

int FormatOfAlignment(Qt::Alignment align) {
    if (align & Qt::AlignHCenter) return LVCFMT_CENTER;
    if (align & Qt::AlignRight) return LVCFMT_RIGHT;
    return LVCFMT_LEFT;
}

Qt::Alignment AlignmentOfFormat(int format) {
    if (format & LVCFMT_CENTER) return Qt::AlignHCenter;
    if (format & LVCFMT_RIGHT) return Qt::AlignRight;
    return Qt::AlignLeft;
}

// The height word-wrapped text takes in width, from the painter's font.
QRect WrappedBounds(QPainter& dc, const QRect& rc, int align, const QString& text) {
    // The box is as wide as rc but kHugeHeight tall, so the height of the returned rectangle is
    // the full wrapped height.
    return dc.boundingRect(QRect(rc.left(), rc.top(), rc.width(), kHugeHeight),
                           align | Qt::AlignTop | Qt::TextWordWrap, text);
}

} // namespace

bool CListCtrlPrint::OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview) {
    pInfo->SetMinPage(1);
    // With no list or no rows there is nothing to print, and the job stops here.
    if (m_pList == nullptr || m_pList->GetItemCount() == 0) return false;
    m_nRows = m_pList->GetItemCount();
    m_nColumns = m_pList->GetColumnCount();
    if (m_nColumns <= 0) return false;
    // Slot 0 stays 0 and width i goes to slot i + 1; OnBeginPrinting later sums these into column
    // edges.
    m_nColumnPositions.assign(size_t(m_nColumns) + 1, 0);
    m_nColumnFormats.assign(size_t(m_nColumns), LVCFMT_LEFT);
    m_strColumnTitles.assign(size_t(m_nColumns), QString());
    const QTreeWidgetItem* header = m_pList->headerItem();
    for (int i = 0; i < m_nColumns; ++i) {
        m_nColumnPositions[size_t(i) + 1] = m_pList->columnWidth(i);
        m_nColumnFormats[size_t(i)] = FormatOfAlignment(Qt::Alignment(header->textAlignment(i)));
        m_strColumnTitles[size_t(i)] = header->text(i).left(kTitleChars);
    }
    return CPrinterJob::OnPreparePrinting(pInfo, bPrintPreview);
}

QRect CListCtrlPrint::ApplyMargins(QPainter* pDC, const QRect& rc) const {
    // Millimetres as hundredths of a millimetre, in device units.
    const int dpiX = pDC->device()->logicalDpiX();
    const int dpiY = pDC->device()->logicalDpiY();
    // Margins are in millimetres: mm * 100 gives hundredths of a millimetre, of which there are
    // 2540 per inch. 10 mm at 600 dpi gives (600000 + 1270) / 2540 = 236 units.
    const auto units = [](int mm, int dpi) { return MulDiv(mm * 100, dpi, 2540); };
    return QRect(
        QPoint(rc.left() + units(m_nMarginLeft, dpiX), rc.top() + units(m_nMarginTop, dpiY)),
        QPoint(rc.right() - units(m_nMarginRight, dpiX),
               rc.bottom() - units(m_nMarginBottom, dpiY)));
}

void CListCtrlPrint::OnBeginPrinting(QPainter* pDC, CPrintInfo* pInfo) {
    const int dpi = pDC->device()->logicalDpiY();
    m_fontText = PointFont(m_strTextFace, m_nTextSize, dpi);
    m_fontHeader = PointFont(m_strHeaderFace, m_nHeaderSize, dpi);
    m_fontFooter = PointFont(m_strFooterFace, m_nFooterSize, dpi);
    const auto cellOf = [pDC](const QFont& font, int extra) {
        const QFontMetrics metrics(font, pDC->device());
        return QSize(metrics.horizontalAdvance(u'X'), metrics.height() + extra);
    };
    m_szText = cellOf(m_fontText, kExtraHeight);
    m_szHeader = cellOf(m_fontHeader, kExtraHeight);
    m_szFooter = cellOf(m_fontFooter, 0);

    std::vector<int>& pos = m_nColumnPositions;
    // Nothing to lay out without the columns of a prepared run.
    if (pos.empty()) {
        pInfo->SetMaxPage(0);
        return;
    }
    // This prefix sum works in place, so OnPreparePrinting must refill the widths before each
    // OnBeginPrinting. Widths 100 and 50 give edges 0, 100, 150.
    for (size_t i = 1; i < pos.size(); ++i)
        pos[i] += pos[i - 1];
    QRect rc = ApplyMargins(pDC, pInfo->m_rectDraw);
    // Columns without any width share the page evenly.
    if (pos.back() <= 0)
        for (size_t i = 0; i < pos.size(); ++i)
            pos[i] = int(i);
    // Stretches the edges to the printable width: with edges 0, 100, 150 and 600 units, a scale of
    // 4 gives 0, 400, 600.
    const double scale = double(rc.width()) / pos.back();
    for (int& x : pos)
        x = int(x * scale);

    // The measure passes move rc.top down past the titles and the header, so rc.height() below is
    // what the rows and the footer share.
    PrintColumnTitles(pDC, rc, true);
    PrintPageHeader(pDC, rc, true, 0, 0);
    m_nFooterSpace = PrintPageFooter(pDC, rc, true) + kFooterGap;
    // One row takes its height plus 1 for the rule. With 1000 units left, 42 of footer space and
    // 20-unit rows, 958 / 21 = 45, less 1 gives 44 rows.
    m_nRowsPerPage = (rc.height() - m_nFooterSpace) / (m_szText.height() + 1) - 1;
    // A page too small for two rows has no page count: the job prints nothing.
    if (m_nRowsPerPage <= 0) {
        pInfo->SetMaxPage(0);
        return;
    }
    // 100 rows at 44 a page give 100 / 44 + 1 = 3 pages.
    pInfo->SetMaxPage(unsigned(m_nRows / m_nRowsPerPage + 1));
}

void CListCtrlPrint::OnPrint(QPainter* pDC, CPrintInfo* pInfo) {
    QRect rc = ApplyMargins(pDC, pInfo->m_rectDraw);
    const Qt::BGMode mode = pDC->backgroundMode();
    // Text then leaves whatever lies under it visible; the caller's mode is put back at the end.
    pDC->setBackgroundMode(Qt::TransparentMode);
    pDC->setPen(QPen(Qt::black, 0));
    PrintPageHeader(pDC, rc, false, pInfo->m_nCurPage, pInfo->GetMaxPage());
    PrintColumnTitles(pDC, rc, false);

    pDC->setFont(m_fontText);
    int top = rc.top();
    // Pages count from 1, so page 2 with 44 rows a page starts at row 44.
    const int first = int(pInfo->m_nCurPage - 1) * m_nRowsPerPage;
    // A full page of cells is always ruled; rows past the last item get the grid without text.
    for (int row = first; row < first + m_nRowsPerPage; ++row) {
        DrawRow(*pDC, rc, top, row);
        top += m_szText.height() + 1;
    }
    // Closes the bottom of the last row, since each row leaves its bottom rule to the row below
    // it.
    pDC->drawLine(rc.left(), top, rc.right(), top);

    QRect footer(rc.left(), rc.bottom() - m_nFooterSpace, rc.width(), m_nFooterSpace);
    PrintPageFooter(pDC, footer, false);
    pDC->setBackgroundMode(mode);
}

void CListCtrlPrint::DrawRow(QPainter& dc, const QRect& page, int top, int row) const {
    const int height = m_szText.height();
    for (int col = 0; col < m_nColumns; ++col) {
        const int left = page.left() + m_nColumnPositions[size_t(col)];
        const int right = page.left() + m_nColumnPositions[size_t(col) + 1];
        if (row < m_nRows)
            DrawCellText(dc, QRect(QPoint(left, top), QPoint(right, top + height)), col,
                         m_pList->GetItemText(row, col));
        // Each cell draws only its left and top rules, the left one a unit taller than the text so
        // that the rows join.
        dc.drawLine(left, top, left, top + height + 1);
        dc.drawLine(left, top, right, top);
    }
    const int right = page.left() + m_nColumnPositions.back();
    dc.drawLine(right, top, right, top + height + 1);
}

void CListCtrlPrint::DrawCellText(QPainter& dc, const QRect& cell, int col,
                                  const QString& text) const {
    const int inset = m_szText.width() / 2;
    dc.drawText(cell.adjusted(inset, 0, -inset, 0),
                int(AlignmentOfFormat(m_nColumnFormats[size_t(col)]) | Qt::AlignVCenter) |
                    Qt::TextSingleLine,
                text);
}

int CListCtrlPrint::PrintColumnTitles(QPainter* pDC, QRect& rc, bool bMeasureOnly) {
    const int height = m_szText.height();
    // The titles use the text font and the row height, not the header's.
    if (!bMeasureOnly) {
        pDC->save();
        pDC->setFont(m_fontText);
        const int right = rc.left() + m_nColumnPositions.back();
        pDC->drawRect(QRect(QPoint(rc.left(), rc.top()), QPoint(right, rc.top() + height)));
        for (int col = 0; col < m_nColumns; ++col) {
            const int left = rc.left() + m_nColumnPositions[size_t(col)];
            const int end = rc.left() + m_nColumnPositions[size_t(col) + 1];
            const QRect cell(QPoint(left, rc.top()), QPoint(end, rc.top() + height));
            // Inset by one at the top and left so that the fill does not paint over the grid
            // lines.
            pDC->fillRect(cell.adjusted(1, 1, 0, 0), kTitleFill);
            DrawCellText(*pDC, cell, col, m_strColumnTitles[size_t(col)]);
            pDC->drawLine(left, rc.top(), left, rc.top() + height);
            pDC->drawLine(left, rc.top(), end, rc.top());
        }
        pDC->restore();
    }
    rc.setTop(rc.top() + height);
    return height;
}

QString CListCtrlPrint::PageText(unsigned page, unsigned pages) const {
    QString text = m_strPageFormat;
    const unsigned values[] = {page, pages};
    qsizetype at = 0;
    for (const unsigned value : values) {
        // The first %d takes the page and the second the page count, and the search resumes after
        // the inserted number. "Page %d of %d" with 2 and 5 reads "Page 2 of 5"; without %d
        // markers the text stays as it is.
        at = text.indexOf(QStringLiteral("%d"), at);
        if (at < 0) break;
        const QString number = QString::number(value);
        text.replace(at, 2, number);
        at += number.size();
    }
    return text;
}

int CListCtrlPrint::PrintPageHeader(QPainter* pDC, QRect& rc, bool bMeasureOnly, unsigned page,
                                    unsigned pages) {
    pDC->save();
    pDC->setFont(m_fontHeader);
    // In the measure pass, page and pages are 0, so the numbers are measured as zeros.
    const QString pageText = PlainLines(PageText(page, pages));
    const QString header = PlainLines(m_strHeader);
    int pageWidth = 0;
    int height = 0;
    if (!pageText.isEmpty()) {
        // The right-aligned page text is measured first, and its width is taken away from what the
        // header may use.
        const QRect bounds = WrappedBounds(*pDC, rc, Qt::AlignRight, pageText);
        pageWidth = bounds.width();
        height = bounds.height();
        if (!bMeasureOnly)
            pDC->drawText(QRect(rc.left(), rc.top(), rc.width(), bounds.height()),
                          Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, pageText);
    }
    if (!header.isEmpty()) {
        // At least 1 wide, so that a page text as wide as the page still leaves a valid box.
        const QRect area(rc.left(), rc.top(), std::max(1, rc.width() - pageWidth), rc.height());
        const QRect bounds = WrappedBounds(*pDC, area, Qt::AlignLeft, header);
        height = std::max(height, bounds.height());
        if (!bMeasureOnly)
            pDC->drawText(QRect(area.left(), area.top(), area.width(), bounds.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, header);
    }
    pDC->restore();
    rc.setTop(rc.top() + height);
    return height;
}

int CListCtrlPrint::PrintPageFooter(QPainter* pDC, QRect& rc, bool bMeasureOnly) {
    const QString footer = PlainLines(m_strFooter);
    if (footer.isEmpty()) return 0;
    pDC->save();
    pDC->setFont(m_fontFooter);
    const QRect bounds = WrappedBounds(*pDC, rc, Qt::AlignLeft, footer);
    if (!bMeasureOnly)
        pDC->drawText(QRect(rc.left(), rc.top(), rc.width(), bounds.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, footer);
    pDC->restore();
    // Unlike the header and the titles, rc is not moved here; the caller places the footer.
    return bounds.height();
}
