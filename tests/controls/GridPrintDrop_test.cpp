/*
 * Tests the grid control's printing and drag and drop. PrintGrid records the page number passed to
 * each header and footer call and each row drawn in column 0. The printing tests compare these
 * records with a page count rebuilt from the layout sizes the grid exposes, and with the page
 * objects found in the written PDF. The drag tests use SetDragLoop to install a loop that replays
 * enter, move and drop events on the grid's viewport, so OnBeginDrag runs a whole drag
 * synchronously. Other tests call CGridDropTarget directly to check which effect each case
 * returns.
 */
#include "AfxMessageBox.h"
#include "GridFixture.h"
#include "ModalSeam.h"
#include "PrintInfo.h"
#include "WidgetApplication.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A grid that counts its printing steps and shows its page layout.
class PrintGrid : public CGridCtrl {
public:
    // The page number is pushed before the base class draws, so the vector holds one entry per
    // printed page, in printing order.
    void PrintHeader(QPainter* dc, CPrintInfo* info) override {
        headers.push_back(info->m_nCurPage);
        CGridCtrl::PrintHeader(dc, info);
    }
    void PrintFooter(QPainter* dc, CPrintInfo* info) override {
        footers.push_back(info->m_nCurPage);
        CGridCtrl::PrintFooter(dc, info);
    }
    // Only column 0 is recorded, so each drawn row appears once, however many columns it has.
    bool DrawCell(QPainter* dc, int row, int col, QRect rect, bool erase) override {
        if (col == 0) printedRows.push_back(row);
        return CGridCtrl::DrawCell(dc, row, col, rect, erase);
    }
    // These accessors expose layout values set while printing begins, so a test can rebuild the
    // expected page count from them.
    int PageHeight() const { return m_pageHeight; }
    QSize CharSize() const { return m_charSize; }
    QSize LogicalPage() const { return m_logicalPageSize; }

    // Filled by the overrides above and read by the tests; they are never cleared, so each test
    // uses a fresh grid.
    std::vector<unsigned> headers, footers;
    std::vector<int> printedRows;
};

// The rows of 40 x 20 pixels under one fixed row, as a dialog would hold them.
void BuildRows(CGridCtrl& grid, GridPanel& panel, int rows) {
    panel.setWindowTitle("Machine presets");
    // ASSERT_TRUE inside a void helper returns only from this helper when it fails, so the calling
    // test goes on with an unbuilt grid and fails later.
    ASSERT_TRUE(grid.Create(QRect(0, 0, 300, 200), &panel, 70));
    // The extra row is the fixed heading row 0; data rows run from 1 to rows, with text in column
    // 1 only.
    grid.SetRowCount(rows + 1);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    for (int col = 0; col < 3; ++col) {
        // Three 100-pixel columns give the 300-pixel width that the first test adds margins to.
        grid.SetColumnWidth(col, 100);
        grid.SetItemText(0, col, QString("Column %1").arg(col));
    }
    for (int row = 0; row <= rows; ++row) {
        // Every row, the heading included, is 20 pixels high, which the page-count loop in the
        // first test relies on.
        grid.SetRowHeight(row, 20);
        if (row > 0) grid.SetItemText(row, 1, QString("Memory%1").arg(row));
    }
}

// Pages of a PDF file: its page objects.
int PdfPageCount(const QString& path) {
    QFile file(path);
    // Returns -1 for an unreadable file, so a missing PDF cannot match an expected count.
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    // Only these four characters after the marker are counted. The page tree's "/Type /Pages"
    // entry is left out because an "s" follows "Page".
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
               bytes.count("/Type /Page>") + bytes.count("/Type /Page "));
}

TEST(GridPrint, FortyRowsPrintOnThePagesTheLayoutGivesEachWithHeaderAndFooter) {
    GridPanel panel;
    PrintGrid grid;
    BuildRows(grid, panel, 40);
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("grid.pdf"));
    // PrintTo on a printer set to PDF output prints without any dialog.
    ASSERT_TRUE(grid.PrintTo(printer));

    const QSize ch = grid.CharSize();
    ASSERT_GT(ch.width(), 0);
    // The logical width is the grid's 300 pixels of columns plus eight character widths.
    EXPECT_EQ(grid.LogicalPage().width(), 300 + 8 * ch.width());
    // The room left for rows is the page height less the 20-pixel heading row and six character
    // heights.
    EXPECT_EQ(grid.PageHeight(), grid.LogicalPage().height() - 20 - 6 * ch.height());
    // The page count by the layout: rows of 20 pixels fill pages of PageHeight.
    int pages = 1, total = 0;
    for (int row = 1; row <= 40; ++row) {
        total += 20;
        if (total > grid.PageHeight()) {
            ++pages;
            total = 20;
        }
    }
    // More than one page is required, so the header and footer lists really show page breaks.
    ASSERT_GT(pages, 1);
    std::vector<unsigned> expected;
    for (int page = 1; page <= pages; ++page)
        expected.push_back(unsigned(page));
    // Headers and footers are each called once per page, numbered from 1, in order.
    EXPECT_EQ(grid.headers, expected);
    EXPECT_EQ(grid.footers, expected);
    EXPECT_EQ(PdfPageCount(dir.filePath("grid.pdf")), pages);
    // Every data row is printed once, in order.
    ASSERT_EQ(grid.printedRows.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(grid.printedRows[size_t(i)], i + 1);
}

TEST(GridPrint, APageLooksLikeThePrintedGrid) {
    GridPanel panel;
    PrintGrid grid;
    BuildRows(grid, panel, 40);
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    CPrintInfo info;
    // The draw rectangle is the whole image, so the layout is scaled to 850 x 1100 pixels.
    info.m_rectDraw = page.rect();
    grid.OnBeginPrinting(&painter, &info);
    // The page count is fixed by OnBeginPrinting, before any page is drawn.
    EXPECT_GT(info.GetMaxPage(), 1u);
    // Only page 1 is drawn. m_nCurPage must be set before OnPrint, because the header reads it.
    info.m_nCurPage = 1;
    grid.OnPrint(&painter, &info);
    grid.OnEndPrinting(&painter, &info);
    painter.end();
    // The image is saved next to the test executable so it can be inspected by eye.
    page.save(QDir(QCoreApplication::applicationDirPath()).filePath("GridPrintPage.png"));
    // The header line spans the page under the title, the grid lines are the grid's colour.
    const double scale = 850.0 / grid.LogicalPage().width();
    const int headerLine = int((2 * grid.CharSize().height() - 1) * scale);
    int dark = 0;
    // Five rows around the expected y are checked, so an off-by-one from rounding the scale still
    // finds the dark line.
    for (int y = headerLine - 2; y <= headerLine + 2; ++y)
        dark += QColor(page.pixel(425, y)).lightness() < 100 ? 1 : 0;
    EXPECT_GE(dark, 1);
}

TEST(GridPrint, TheLogicalPageIsTheGridWithMarginsInThePapersProportions) {
    GridPanel panel;
    PrintGrid grid;
    BuildRows(grid, panel, 3);
    QImage device(10, 10, QImage::Format_RGB32);
    QPainter painter(&device);
    CPrintInfo info;
    // 4800 x 7200 is 2:3, so the logical height is width * 3 / 2 rounded up. For example, a width
    // of 331 gives (993 + 1) / 2 = 497.
    info.m_rectDraw = QRect(0, 0, 4800, 7200);
    grid.OnBeginPrinting(&painter, &info);
    const int width = grid.GetVirtualWidth() + 8 * grid.CharSize().width();
    EXPECT_EQ(grid.LogicalPage(), QSize(width, (width * 3 + 1) / 2));
    // Three 20-pixel rows fit on one page.
    EXPECT_EQ(info.GetMaxPage(), 1u);

    // Without data rows nothing is laid out and one page is printed.
    PrintGrid empty;
    // The same panel is reused to host a second grid that has only the heading row.
    BuildRows(empty, panel, 0);
    CPrintInfo none;
    none.m_rectDraw = QRect(0, 0, 4800, 7200);
    empty.OnBeginPrinting(&painter, &none);
    // With no data rows the logical page stays an empty QSize, yet one page is still counted.
    EXPECT_EQ(empty.LogicalPage(), QSize());
    EXPECT_EQ(none.GetMaxPage(), 1u);
}

TEST(GridPrint, ThePrintDialogDecidesWhetherAnythingIsPrinted) {
    GridPanel panel;
    PrintGrid grid;
    BuildRows(grid, panel, 5);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("dialog.pdf");
    {
        // The answerer is scoped, so it handles only the Print call inside this block. Cancelling
        // the single modal request prints nothing.
        ScopedModalAnswerer cancel([](const ModalRequest&) { return IDCANCEL; });
        grid.Print();
        EXPECT_EQ(cancel.Requests().size(), 1u);
    }
    // No header call means no page was printed after the cancel.
    EXPECT_TRUE(grid.headers.empty());
    {
        ScopedModalAnswerer ok([&](const ModalRequest& request) {
            auto* dialog = qobject_cast<QPrintDialog*>(request.dialog);
            // Any modal request other than a print dialog is cancelled. The print dialog's printer
            // is redirected to a PDF file, so no real printer is used.
            if (dialog == nullptr) return IDCANCEL;
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            return IDOK;
        });
        grid.Print();
    }
    // Five rows fit on one page, so exactly one header call is recorded.
    EXPECT_EQ(grid.headers, (std::vector<unsigned>{1}));
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

// --- Drag and drop ------------------------------------------------------------------------------

class GridDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.resize(400, 300);
        panel.ShowActive();
        ASSERT_TRUE(grid.Create(QRect(0, 0, 380, 280), &panel, 71));
        grid.SetRowCount(5);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        // One fixed row and one fixed column make (1,1) the non-fixed source cell and (3,2) the
        // target.
        grid.SetFixedColumnCount(1);
        for (int col = 0; col < 3; ++col)
            grid.SetColumnWidth(col, 80);
        for (int row = 0; row < 5; ++row)
            grid.SetRowHeight(row, 20);
        grid.SetItemText(1, 1, "src");
        grid.SetItemText(3, 2, "dst");
        grid.show();
        // Pending show and layout events are handled first, so cell rectangles are valid when the
        // tests read them.
        QCoreApplication::processEvents();
    }
    // The drag loop captures this fixture, which is about to be destroyed, so it is cleared before
    // a later OnBeginDrag could run it.
    void TearDown() override { SetDragLoop({}); }
    QPoint Centre(int row, int col) {
        QRect rect;
        grid.GetCellRect(row, col, &rect);
        // The centre is in viewport coordinates, the same space the drag events below use.
        return rect.center();
    }
    // A drag loop that carries the data over the target cell and drops it there, through the
    // toolkit's drag events to the grid's window, with the given keys held.
    void DropOn(int row, int col, Qt::KeyboardModifiers keys) {
        // row, col and keys are captured by value, and the fixture through this; the lambda runs
        // later, inside OnBeginDrag.
        SetDragLoop([=, this](QWidget*, const QMimeData& data, DROPEFFECT allowed) {
            QWidget* target = grid.viewport();
            const Qt::DropActions actions = DropActionsOf(allowed);
            // The drag enters at cell (1,2) and then moves to the target, the way a real drag
            // crosses the grid.
            QDragEnterEvent enter(Centre(1, 2), actions, &data, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(target, &enter);
            QDragMoveEvent move(Centre(row, col), actions, &data, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(target, &move);
            // The highlight is read between move and drop, because the drop clears it.
            highlightedDuringDrag = grid.GetItemState(row, col) & CellDropHighlighted;
            // A refused move ends the drag with no drop event, the way the toolkit does.
            if (!move.isAccepted()) return DROPEFFECT_NONE;
            QDropEvent drop(QPointF(Centre(row, col)), actions, &data, Qt::LeftButton, keys);
            // The drop carries the action the move chose, for example copy when Ctrl is held.
            drop.setDropAction(move.dropAction());
            QCoreApplication::sendEvent(target, &drop);
            // The returned effect tells OnBeginDrag whether the source is cleared: move empties
            // it, copy keeps it.
            return drop.isAccepted() ? DropEffectOf(drop.dropAction()) : DROPEFFECT_NONE;
        });
    }

    GridPanel panel;
    CGridCtrl grid;
    bool highlightedDuringDrag = false;
};

TEST_F(GridDropTest, ADragMovesACellsTextAndCtrlCopiesIt) {
    grid.EnableDragAndDrop(true);
    // Enabling drag and drop registers the grid's drop target.
    EXPECT_TRUE(grid.GetDropTarget().IsRegistered());
    grid.SetSelectedRange(1, 1, 1, 1);
    // Earlier notes are cleared, so the first note is the one the drag sends.
    panel.Clear();
    DropOn(3, 2, Qt::NoModifier);
    // OnBeginDrag runs the loop installed above synchronously, so all results can be checked right
    // after it.
    grid.OnBeginDrag();
    EXPECT_TRUE(highlightedDuringDrag);
    EXPECT_EQ(grid.GetItemText(3, 2), "src");
    EXPECT_EQ(grid.GetItemText(1, 1), "");
    EXPECT_FALSE(grid.GetItemState(3, 2) & CellDropHighlighted);
    ASSERT_FALSE(panel.notes.empty());
    // The owner is told LVN_BEGINDRAG for the source cell before anything is dropped.
    EXPECT_EQ(panel.notes.front().hdr.code, LVN_BEGINDRAG);
    EXPECT_EQ(GridCellId(panel.notes.front().iRow, panel.notes.front().iColumn), GridCellId(1, 1));

    grid.SetItemText(1, 1, "again");
    grid.SetSelectedRange(1, 1, 1, 1);
    // With Ctrl held the action is copy, so the source keeps its text.
    DropOn(4, 2, Qt::ControlModifier);
    grid.OnBeginDrag();
    EXPECT_EQ(grid.GetItemText(4, 2), "again");
    EXPECT_EQ(grid.GetItemText(1, 1), "again");
}

TEST_F(GridDropTest, DropsAreRefusedWithoutPermissionOnFixedOrReadOnlyCellsAndWithoutText) {
    QMimeData text;
    text.setText("x");
    QMimeData image;
    // Data with no text format, used to show that a drop needs text.
    image.setData("image/png", "png");
    CGridDropTarget& target = grid.GetDropTarget();
    // Drag and drop is off by default.
    EXPECT_EQ(target.OnDragEnter(&grid, &text, 0, Centre(2, 2)), DROPEFFECT_NONE);
    EXPECT_FALSE(grid.GetItemState(2, 2) & CellDropHighlighted);

    grid.EnableDragAndDrop(true);
    // With no keys the effect is move; MK_CONTROL turns it into copy.
    EXPECT_EQ(target.OnDragEnter(&grid, &text, 0, Centre(2, 2)), DROPEFFECT_MOVE);
    EXPECT_TRUE(grid.GetItemState(2, 2) & CellDropHighlighted);
    EXPECT_EQ(target.OnDragOver(&grid, &text, MK_CONTROL, Centre(2, 2)), DROPEFFECT_COPY);
    // Over a fixed cell the highlight goes and the drop is refused.
    EXPECT_EQ(target.OnDragOver(&grid, &text, 0, Centre(0, 2)), DROPEFFECT_NONE);
    EXPECT_FALSE(grid.GetItemState(2, 2) & CellDropHighlighted);
    EXPECT_FALSE(target.OnDrop(&grid, &text, DROPEFFECT_MOVE, Centre(0, 2)));

    // A read-only cell is refused even though it is not fixed.
    grid.SetItemState(3, 1, CellReadOnly);
    EXPECT_EQ(target.OnDragOver(&grid, &text, 0, Centre(3, 1)), DROPEFFECT_NONE);
    EXPECT_EQ(target.OnDragEnter(&grid, &image, 0, Centre(2, 2)), DROPEFFECT_NONE);
    // Another window is refused.
    EXPECT_EQ(target.OnDragEnter(&panel, &text, 0, Centre(2, 2)), DROPEFFECT_NONE);
    EXPECT_FALSE(target.OnDrop(&panel, &text, DROPEFFECT_MOVE, Centre(2, 2)));
    // The scroll effect depends only on the window and on Ctrl; the point is left empty.
    EXPECT_EQ(target.OnDragScroll(&grid, MK_CONTROL, {}), DROPEFFECT_COPY);
    EXPECT_EQ(target.OnDragScroll(&grid, 0, {}), DROPEFFECT_MOVE);
    EXPECT_EQ(target.OnDragScroll(&panel, 0, {}), DROPEFFECT_NONE);
    // No drag starts while dropping is off.
    grid.EnableDragAndDrop(false);
    bool ran = false;
    // Set to true only if OnBeginDrag runs the loop, which it must not do while dragging is off.
    SetDragLoop([&](QWidget*, const QMimeData&, DROPEFFECT) {
        ran = true;
        return DROPEFFECT_NONE;
    });
    grid.SetSelectedRange(1, 1, 1, 1);
    grid.OnBeginDrag();
    EXPECT_FALSE(ran);
}

TEST_F(GridDropTest, RegisteringTwiceOrForAWindowThatIsNoGridFails) {
    // The grid's own target is already bound, so binding it again fails.
    EXPECT_FALSE(grid.GetDropTarget().Register(&grid));
    CGridDropTarget other;
    // A window that is not a grid cannot be bound, and neither can null; both failures leave the
    // target unbound.
    EXPECT_FALSE(other.Register(&panel));
    EXPECT_FALSE(other.Register(nullptr));
    EXPECT_FALSE(other.IsRegistered());
}

TEST_F(GridDropTest, TheTitleTipShowsForAClippedCellAndHidesOnLeaveAndScroll) {
    grid.setFocus();
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, 1, &cell));
    CTitleTip& tip = grid.GetTitleTip();
    ASSERT_TRUE(tip.IsCreated());
    // Text that fits its cell shows no tip.
    tip.Show(cell, "fits");
    EXPECT_FALSE(tip.isVisible());
    tip.Show(cell, "A text much wider than its cell");
    ASSERT_TRUE(tip.isVisible());
    // The tip is placed over the cell, in global coordinates.
    EXPECT_EQ(tip.pos(), grid.viewport()->mapToGlobal(cell.topLeft()));
    // Moving the mouse past the tip's right edge counts as leaving it, which hides the tip.
    QTest::mouseMove(&tip, QPoint(tip.width() + 30, 5));
    EXPECT_FALSE(tip.isVisible());

    tip.Show(cell, "A text much wider than its cell");
    ASSERT_TRUE(tip.isVisible());
    // A one-line scroll hides a visible tip.
    grid.OnVScroll(SB_LINEDOWN);
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(GridDropTest, TheDragImageIsTheFocusCellsPicture) {
    QPoint hotSpot;
    // With no focus cell there is no picture, so the image is null.
    EXPECT_TRUE(grid.CreateDragImage(&hotSpot).isNull());
    grid.SetFocusCell({1, 1});
    const QPixmap image = grid.CreateDragImage(&hotSpot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(80, 20));
    // The hot spot equals the 80 x 20 cell size.
    EXPECT_EQ(hotSpot, QPoint(80, 20));
}

} // namespace
