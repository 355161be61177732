/*
 * Prints the grid through QPrinter: Print shows the dialog, and PrintTo runs the page loop,
 * calling OnBeginPrinting once, OnPrint for each page and OnEndPrinting at the end.
 * OnBeginPrinting picks the printer font and derives a character size from it. It then sets a
 * logical page as wide as the grid plus four characters a side, in the paper's proportions, and
 * counts pages by filling each with whole rows. OnPrint repeats that row walk to find its page's
 * first row, then draws the header, column headings, rows and footer, moving the painter's window
 * origin between bands. m_printerFont, m_charSize, m_paperSize, m_logicalPageSize and m_pageHeight
 * carry the layout from OnBeginPrinting to OnPrint.
 */
#include "AfxMessageBox.h"
#include "GridCtrl.h"
#include "ModalSeam.h"
#include "PrintInfo.h"
#include "Texts.h"

#include <QPrintDialog>
#include <QPrinter>
#include <ctime>

// Printing: the grid laid out on pages as wide as the grid plus margins, with the application's
// title and the window's caption above and the page number and time below each page.

namespace {

// The printer font's sample: its extent over 52 characters gives the character size.
constexpr char kSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// Multiplies in 64 bits and divides, rounding half away from zero; a zero denominator gives -1.
// Example: MulDiv(7, 1, 2) is 4 and MulDiv(-7, 1, 2) is -4.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (denominator > 0 ? denominator : -denominator) / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

QFont BoldCopy(const QFont& font) {
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    return bold;
}

// The caption of the nearest ancestor whose caption is not empty.
QString AncestorCaption(const QWidget* widget) {
    // Starts at the parent, so the grid's own title is never used; gives an empty string when no
    // ancestor has a caption.
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget())
        if (!w->windowTitle().isEmpty()) return w->windowTitle();
    return {};
}

QString CurrentTimeText() {
    const std::time_t now = std::time(nullptr);
    char text[128] = {};
    // %c is the locale's date-and-time form, decoded from the local 8-bit encoding the C library
    // writes.
    std::strftime(text, sizeof text, "%c", std::localtime(&now));
    return QString::fromLocal8Bit(text);
}

} // namespace

void CGridCtrl::Print() {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    // Printing to file, selection and page ranges are switched off, so the dialog offers only all
    // pages.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (RunModal(dialog) != IDOK) return;
    PrintTo(printer);
}

bool CGridCtrl::PrintTo(QPrinter& printer) {
    printer.setDocName(QString(ProductTitle));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    CPrintInfo info;
    info.m_rectDraw = QRect(0, 0, painter.device()->width(), painter.device()->height());
    OnBeginPrinting(&painter, &info);
    bool pagesOk = true;
    // A new page is begun before every page but the first. If that fails, the loop stops,
    // OnEndPrinting still runs and the job is aborted.
    for (unsigned page = info.GetFromPage(); page <= info.GetToPage() && pagesOk; ++page) {
        if (page != info.GetFromPage()) pagesOk = printer.newPage();
        if (!pagesOk) break;
        info.m_nCurPage = page;
        OnPrint(&painter, &info);
    }
    OnEndPrinting(&painter, &info);
    if (!pagesOk) printer.abort();
    painter.end();
    return pagesOk;
}

void CGridCtrl::OnBeginPrinting(QPainter* pDC, CPrintInfo* pInfo) {
    if (GetRowCount() <= GetFixedRowCount()) return;
    m_printerFont = QFont(QStringLiteral("Times New Roman"));
    m_printerFont.setPixelSize(9);
    m_printerFont.setWeight(QFont::Normal);
    const QFontMetrics metrics(m_printerFont, pDC->device());
    const QString sample = QString::fromLatin1(kSample).left(52);
    // Average character width from the sample text becomes the unit W for margins; H is the font's
    // line height.
    m_charSize = QSize(metrics.horizontalAdvance(sample) / 52, metrics.height());
    const int W = m_charSize.width();
    const int H = m_charSize.height();

    m_paperSize = QSize(pInfo->m_rectDraw.width(), pInfo->m_rectDraw.height());
    // The logical page width is the grid plus four W on each side, and its height keeps the
    // paper's aspect. Example: a grid 800 wide with W 6 gives width 848; paper 4800 by 6400 gives
    // height MulDiv(848, 6400, 4800) = 1131.
    const int logicalWidth = GetVirtualWidth() + 8 * W;
    m_logicalPageSize =
        QSize(logicalWidth, MulDiv(logicalWidth, m_paperSize.height(), m_paperSize.width()));
    // Height left for data rows after the fixed rows and six character heights for the header and
    // footer bands.
    m_pageHeight = m_logicalPageSize.height() - GetFixedRowHeight() - 6 * H;

    // A row that would pass m_pageHeight starts the next page and opens its total. Example: page
    // height 100 and rows of 40: the third row makes 120, so page 2 begins there with 40.
    unsigned pages = 1;
    int total = 0;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        total += GetRowHeight(row);
        if (total > m_pageHeight) {
            ++pages;
            total = GetRowHeight(row);
        }
    }
    pInfo->SetMaxPage(pages);
    pInfo->m_nCurPage = 1;
}

namespace {

// Places logical (0, 0) of the page's content at (4 W, top) of the logical page.
void SetPageOrigin(QPainter& dc, const QSize& logicalPage, const QSize& paper, int W, int top) {
    // The whole paper shows the logical page, so the grid is scaled to the paper width; the
    // window's negative origin shifts content right by 4 W and down by top.
    dc.setViewport(0, 0, paper.width(), paper.height());
    dc.setWindow(-4 * W, -top, logicalPage.width(), logicalPage.height());
}

// Prints the rows first..end - 1 from y 0 down, each row one pixel below the one before and each
// cell one pixel right of the one before, drawn by draw(row, col, rect), with the grid's lines.
// Stops at the first row whose bottom would pass limit (no limit when it is negative).
template <class Draw>
void PrintRowBlock(QPainter& dc, const CGridCtrl& grid, int first, int end, int limit,
                   const Draw& draw) {
    const int lines = grid.GetGridLines();
    const bool horizontal = lines == GridLinesHorz || lines == GridLinesBoth;
    const bool vertical = lines == GridLinesVert || lines == GridLinesBoth;
    int bottom = -1;
    for (int row = first; row < end; ++row) {
        const int rowTop = bottom + 1;
        const int rowBottom = rowTop + grid.GetRowHeight(row) - 1;
        if (limit >= 0 && rowBottom > limit) break;
        int right = -1;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            const QRect rect(QPoint(right + 1, rowTop),
                             QPoint(right + grid.GetColumnWidth(col), rowBottom));
            right = rect.right();
            draw(row, col, rect);
            // After the first column, each cell's bottom line starts one pixel left to meet the
            // previous cell's right line; a top line is drawn only for row 0.
            if (horizontal) {
                dc.drawLine(rect.left() - (col > 0 ? 1 : 0), rect.bottom(), rect.right(),
                            rect.bottom());
                if (row == 0) dc.drawLine(rect.topLeft(), rect.topRight());
            }
            // Right lines reach one pixel up into the row above, except in the block's first row;
            // only column 0 gets a left line.
            if (vertical) {
                dc.drawLine(rect.right(), rect.top() - (row != first ? 1 : 0), rect.right(),
                            rect.bottom());
                if (col == 0) dc.drawLine(rect.topLeft(), rect.bottomLeft());
            }
        }
        bottom = rowBottom;
    }
}

} // namespace

void CGridCtrl::OnPrint(QPainter* pDC, CPrintInfo* pInfo) {
    pDC->save();
    pDC->setFont(m_printerFont);
    const int W = m_charSize.width();
    const int H = m_charSize.height();
    int top = 0;
    SetPageOrigin(*pDC, m_logicalPageSize, m_paperSize, W, top);

    // The header band is the full content width and two character heights tall; the column
    // headings start three character heights down.
    pInfo->m_rectDraw = QRect(0, 0, m_logicalPageSize.width() - 8 * W, 2 * H);
    PrintHeader(pDC, pInfo);
    top += 3 * H;
    SetPageOrigin(*pDC, m_logicalPageSize, m_paperSize, W, top);

    pInfo->m_rectDraw.setBottom(GetFixedRowHeight());
    PrintColumnHeadings(pDC, pInfo);
    top += GetFixedRowHeight();
    SetPageOrigin(*pDC, m_logicalPageSize, m_paperSize, W, top);

    // The first row of this page.
    int row = GetFixedRowCount();
    // Repeats the page walk of OnBeginPrinting until the current page begins, keeping the row that
    // overflowed as this page's first row. Example: page 2, page height 100 and rows of 40 give
    // totals 40, 80 and 120, so the walk stops at the third row.
    unsigned page = 1;
    int total = 0;
    while (row < GetRowCount() && page < pInfo->m_nCurPage) {
        total += GetRowHeight(row);
        if (total > m_pageHeight) {
            if (++page == pInfo->m_nCurPage) break;
            total = GetRowHeight(row);
        }
        ++row;
    }

    // Drawing stops at the first row whose bottom passes m_pageHeight, so a page holds only whole
    // rows.
    PrintRowBlock(*pDC, *this, row, GetRowCount(), m_pageHeight,
                  [&](int r, int c, const QRect& rect) { DrawCell(pDC, r, c, rect, false); });

    pInfo->m_rectDraw.setTop(0);
    pInfo->m_rectDraw.setBottom(2 * H);
    // The footer band sits in the last two character heights of the logical page.
    SetPageOrigin(*pDC, m_logicalPageSize, m_paperSize, W, m_logicalPageSize.height() - 2 * H);
    PrintFooter(pDC, pInfo);
    pDC->restore();
}

void CGridCtrl::OnEndPrinting(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {
    // The printer font goes back to a default font once printing ends.
    m_printerFont = QFont();
}

void CGridCtrl::PrintColumnHeadings(QPainter* pDC, CPrintInfo* /*pInfo*/) {
    pDC->save();
    pDC->setFont(m_printerFont);
    PrintRowBlock(*pDC, *this, 0, GetFixedRowCount(), -1,
                  [&](int r, int c, const QRect& rect) { DrawFixedCell(pDC, r, c, rect, false); });
    pDC->restore();
}

void CGridCtrl::PrintHeader(QPainter* pDC, CPrintInfo* pInfo) {
    pDC->save();
    pDC->setFont(BoldCopy(m_printerFont));
    pDC->setBackgroundMode(Qt::TransparentMode);
    const QRect& rect = pInfo->m_rectDraw;
    DrawText(*pDC, QString(ProductTitle), rect,
             DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    DrawText(*pDC, AncestorCaption(this), rect,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->setPen(QPen(Qt::black, 0));
    pDC->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    pDC->restore();
}

void CGridCtrl::PrintFooter(QPainter* pDC, CPrintInfo* pInfo) {
    pDC->save();
    QRect rect = pInfo->m_rectDraw;
    pDC->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    pDC->setFont(BoldCopy(m_printerFont));
    pDC->setBackgroundMode(Qt::TransparentMode);
    // The text is moved down half a character height so it clears the rule drawn at the band's
    // top.
    rect.translate(0, m_charSize.height() / 2);
    const QString page =
        QString::asprintf("Page %d of %d", int(pInfo->m_nCurPage), int(pInfo->GetMaxPage()));
    DrawText(*pDC, page, rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    DrawText(*pDC, CurrentTimeText(), rect,
             DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    pDC->restore();
}
