/*
 * Tests three list controls by filling each one with rows, drawing it to an image and reading
 * pixels back, or by calling its colour, notify and custom-draw hooks directly. The fixture gives
 * each CListCtrlCl test a five-row, two-column list. `Cell` turns the viewport-relative sub-item
 * rectangles into the list's own coordinates, which the grabbed image uses. Colour tests check the
 * order in which stored colour entries are looked up and replaced. Other tests check which keys,
 * mouse drags and clicks each control refuses, and how the global language switch changes the
 * owner-drawn font.
 */
#include "ColorListCtrl.h"
#include "ControlGrab.h"
#include "DrawingObjects.h"
#include "JodeListCtrl.h"
#include "LinkState.h"
#include "ListCtrlCl.h"
#include "SysColors.h"
#include "WidgetApplication.h"

#include <QHeaderView>
#include <QTest>

namespace {

const QColor kRed(200, 40, 40);
const QColor kGreen(40, 160, 60);
const QColor kBlue(30, 60, 200);
const QColor kWhite(255, 255, 255);

// Builds a 300×200 list with a left-aligned "Name" column and a right-aligned "Value" column, each
// 100 pixels wide, so the columns end at x = 200; row r holds "item r" and r*10.
template <class List> void Fill(List& list, int rows) {
    list.resize(300, 200);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Value", LVCFMT_RIGHT, 100);
    for (int row = 0; row < rows; ++row) {
        list.InsertItem(row, QString("item %1").arg(row));
        list.SetItemText(row, 1, QString::number(row * 10));
    }
}

class ListCtrlClTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drawing objects are created at most once per process, because later fixtures find them
        // already made.
        if (!DrawingObjectsCreated()) CreateDrawingObjects();
        Fill(list, 5);
    }
    // Restores the language that `m_language` saved when the fixture was constructed, before
    // `SetUp` ran, so a test that switches the language cannot leak the change into the next test.
    void TearDown() override { g_nLanguage.store(m_language); }
    // Sub-item rectangles are relative to the viewport, which sits below the header, so they are
    // shifted by the viewport's position to address pixels in an image of the whole list.
    QRect Cell(int row, int col) {
        QRect r = list.GetSubItemRect(row, col);
        r.translate(list.viewport()->pos());
        return r;
    }
    CListCtrlCl list;
    int m_language = g_nLanguage.load();
};

TEST_F(ListCtrlClTest, ColumnsKeepTheirHeadingsAndAlignment) {
    EXPECT_EQ(list.GetHeader().m_headerTexts, QStringList({"Name", "Value"}));
    // Each column adds one character to the alignment string: a left column gives '0' and a right
    // column gives '2'.
    EXPECT_EQ(list.GetHeader().m_alignment, "02");
    list.InsertColumn(2, "C", LVCFMT_CENTER, 50);
    list.InsertColumn(3, "X", 7, 50);
    // A centred column adds '1', and so does the unrecognised format 7, giving "0211".
    EXPECT_EQ(list.GetHeader().m_alignment, "0211");
    // Clearing the heading texts leaves the alignment string as it was.
    EXPECT_TRUE(list.ClearHeaderTexts());
    EXPECT_TRUE(list.GetHeader().m_headerTexts.isEmpty());
    EXPECT_EQ(list.GetHeader().m_alignment, "0211");
    EXPECT_TRUE(list.GetStyle() & LVS_OWNERDRAWFIXED);
}

TEST_F(ListCtrlClTest, ColourLookupsTakeTheFirstEntryAndOneCellColourReplacesTheLast) {
    list.SetColumnBkColor(1, kRed);
    list.SetColumnBkColor(1, kGreen);
    // Two background colours for column 1: the lookup returns the first entry, kRed, not the later
    // kGreen.
    EXPECT_EQ(list.ColumnBkColour(1), kRed);
    EXPECT_FALSE(list.ColumnBkColour(0).has_value());

    list.SetItemBkColor(0, 2, kBlue);
    list.SetItemBkColor(1, 3, kGreen);
    // The second single-cell background replaces the first, so the cell given kBlue no longer has
    // a colour.
    EXPECT_FALSE(list.CellBkColour(2, 0).has_value());
    EXPECT_EQ(list.CellBkColour(3, 1), kGreen);

    list.SetRowTextColor(4, kBlue);
    list.SetRowTextColor(4, kRed);
    // As with columns, the first of two text colours for row 4 wins, and it covers every cell of
    // the row.
    EXPECT_EQ(list.CellTextColour(4, 0), kBlue);
    EXPECT_EQ(list.CellTextColour(4, 1), kBlue);
    list.SetItemTextColor(1, 0, kGreen);
    // A single-cell text colour replaces the row 4 entry, so row 4 loses its text colour.
    EXPECT_FALSE(list.CellTextColour(4, 1).has_value());
}

TEST_F(ListCtrlClTest, RowsAreDrawnInTheirColours) {
    list.SetRowHeight(24);
    list.SetColumnBkColor(0, kGreen);
    list.SetRowBkColor(1, kRed);
    list.SetTextColor(QColor(0, 0, 0));
    list.SetRowTextColor(2, kWhite);
    list.SetRowBkColor(2, kBlue);
    list.SetHeaderTextColor(QColor(0, 0, 0));
    const QImage image = GrabControl(list, "ListCtrlCl");
    EXPECT_EQ(Cell(0, 0).height(), 24);
    EXPECT_EQ(PixelAt(image, Cell(0, 0).left() + 2, Cell(0, 0).top() + 2), kGreen);
    // Column 0's colour does not reach column 1, which shows the palette's base colour.
    EXPECT_EQ(PixelAt(image, Cell(0, 1).left() + 2, Cell(0, 1).top() + 2),
              list.palette().color(QPalette::Base));
    // A row background covers both cells of row 1, and in column 0 it takes precedence over the
    // column colour.
    EXPECT_EQ(PixelAt(image, Cell(1, 0).left() + 2, Cell(1, 0).top() + 2), kRed);
    EXPECT_EQ(PixelAt(image, Cell(1, 1).left() + 2, Cell(1, 1).top() + 2), kRed);
    // Needs more than 10 pixels close to white so that the white row text is drawn over the blue
    // row background.
    EXPECT_GT(CountNear(image, Cell(2, 0), kWhite), 10); // white text on blue
    EXPECT_GT(CountNear(image, Cell(0, 0), QColor(0, 0, 0)), 10);

    list.setCurrentItem(list.topLevelItem(3));
    const QImage selected = GrabControl(list, "ListCtrlCl_selected");
    // A selected row is filled with the system highlight colour instead of its own colours.
    EXPECT_EQ(PixelAt(selected, Cell(3, 1).left() + 2, Cell(3, 1).top() + 2),
              GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(ListCtrlClTest, HeaderGradientAndRightAlignmentMargins) {
    // The gradient starts at (200, 100, 2) and each pixel row lowers every channel by 3, stopping
    // at 0. The second row is therefore (197, 97, 0), because 2 − 3 is held at 0.
    list.SetHeaderGradient(200, 100, 2, 3);
    list.SetHeaderTextColor(QColor(0, 0, 0));
    for (int row = 0; row < 5; ++row)
        list.SetItemText(row, 1, "WWWW");
    list.SetTextColor(QColor(0, 0, 0));
    const QImage image = GrabControl(list, "ListCtrlCl_header");
    const QHeaderView* head = list.header();
    EXPECT_EQ(PixelAt(image, 50, head->y() + 0), QColor(200, 100, 2));
    EXPECT_EQ(PixelAt(image, 50, head->y() + 1), QColor(197, 97, 0));
    // x = 260 lies past the end of the last column at 200, so the gradient also fills the empty
    // part of the header.
    EXPECT_EQ(PixelAt(image, 260, head->y() + 1), QColor(197, 97, 0)); // right of the headings

    // The rightmost dark pixel of the heading and of an item in the right-aligned column.
    auto rightmostDark = [&](const QRect& area) {
        // -1 is returned when no pixel in the area is dark, that is, when no pixel has all three
        // channels below 90.
        int right = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (const QColor c(image.pixel(x, y));
                    std::max({c.red(), c.green(), c.blue()}) < 90)
                    right = std::max(right, x);
        return right;
    };
    // The section position is in the header viewport's coordinates, so it is mapped into the
    // list's coordinates to match the image.
    const QPoint origin = head->viewport()->mapTo(&list, QPoint(head->sectionPosition(1), 0));
    const QRect heading(origin.x() + 1, origin.y(), head->sectionSize(1) - 2, head->height());
    const int headingEdge = origin.x() + head->sectionSize(1) - 1;
    // The right-aligned heading text must end 3 to 5 pixels inside the section's right edge.
    EXPECT_GE(headingEdge - rightmostDark(heading), 3);
    EXPECT_LE(headingEdge - rightmostDark(heading), 5);
    const QRect item = Cell(0, 1);
    // Right-aligned item text ends no more than 2 pixels from its cell's right edge, so items use
    // a smaller margin than headings.
    EXPECT_LE(item.right() - rightmostDark(item), 2);
}

TEST_F(ListCtrlClTest, ChineseHeadingsAndItemsAreDrawnInTheBoldListFont) {
    // With language 1 the owner-drawn list font is bold; switching back to 0 at the end makes it
    // regular again.
    g_nLanguage.store(1);
    EXPECT_TRUE(OwnerDrawnListFont().bold());
    list.ClearHeaderTexts();
    // The headings are replaced with two UTF-8 strings after clearing, so the drawn text comes
    // only from these entries.
    list.GetHeader().m_headerTexts = QStringList{QString::fromUtf8("\xE5\x90\x8D\xE7\xA7\xB0"),
                                                 QString::fromUtf8("\xE6\x95\xB0\xE5\x80\xBC")};
    list.SetItemText(0, 0, QString::fromUtf8("\xE9\xA2\x84\xE7\xBD\xAE"));
    const QImage image = GrabControl(list, "ListCtrlCl_chinese");
    const QHeaderView* head = list.header();
    const QRect heading(head->x() + 2, head->y(), 96, head->height());
    // At least 10 pixels within 90 of black show that the text was actually drawn.
    EXPECT_GT(CountNear(image, heading, QColor(0, 0, 0), 90), 10);
    EXPECT_GT(CountNear(image, Cell(0, 0), QColor(0, 0, 0), 90), 10);
    g_nLanguage.store(0);
    EXPECT_FALSE(OwnerDrawnListFont().bold());
}

TEST_F(ListCtrlClTest, HeaderHeightFollowsItsFactor) {
    // With no factor set, the scaled height equals its input. A factor of 1.5 turns 20 into 30.
    EXPECT_EQ(list.GetHeader().ScaledHeight(20), 20);
    list.SetHeaderHeightScale(1.5f);
    EXPECT_EQ(list.GetHeader().ScaledHeight(20), 30);
    const int plain = list.GetHeader().QHeaderView::sizeHint().height();
    list.show();
    QCoreApplication::processEvents();
    // The shown header's height is the base size hint times the factor, truncated to an int.
    EXPECT_EQ(list.header()->height(), int(plain * 1.5f));
}

TEST_F(ListCtrlClTest, NavigationKeysAreSwallowedPageUpIsNot) {
    list.show();
    list.setFocus();
    list.setCurrentItem(list.topLevelItem(2));
    // Each of these keys is consumed without moving the current row off row 2.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown,
                        Qt::Key_Tab, Qt::Key_Delete}) {
        QTest::keyClick(&list, key);
        EXPECT_EQ(list.currentIndex().row(), 2) << key;
    }
    QTest::keyClick(&list, Qt::Key_PageUp);
    // Page Up is not swallowed, and from row 2 it moves to the first row.
    EXPECT_EQ(list.currentIndex().row(), 0);
}

// Drags the divider after column 0 by 40 pixels; returns the column's new width.
int DragFirstDivider(CReportList& list) {
    // The list must be shown and its events processed before the header has a real geometry to
    // drag.
    list.show();
    QCoreApplication::processEvents();
    QWidget* header = list.header()->viewport();
    // The press lands one pixel left of column 0's right edge, on the divider, at half the
    // header's height.
    const QPoint divider(list.columnWidth(0) - 1, header->height() / 2);
    QTest::mousePress(header, Qt::LeftButton, {}, divider);
    QTest::mouseMove(header, divider + QPoint(20, 0));
    QTest::mouseMove(header, divider + QPoint(40, 0));
    QTest::mouseRelease(header, Qt::LeftButton, {}, divider + QPoint(40, 0));
    return list.columnWidth(0);
}

TEST(OwnerDrawnLists, TheirColumnDividersCannotBeDragged) {
    CListCtrlCl cl;
    Fill(cl, 2);
    // Both owner-drawn lists keep column 0 at its original 100 pixels after the drag.
    EXPECT_EQ(DragFirstDivider(cl), 100);
    CColorListCtrl colour;
    Fill(colour, 2);
    EXPECT_EQ(DragFirstDivider(colour), 100);
    LRESULT result = 0;
    // Refusing a begin-track notification means returning true and setting the result to 1. Any
    // other code, such as -12, returns false.
    EXPECT_TRUE(colour.OnNotify(HDN_BEGINTRACKA, &result));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(colour.OnNotify(-12, &result));
    // A list that does not refuse: the same drag resizes.
    CJodeListCtrl plain;
    Fill(plain, 2);
    EXPECT_GT(DragFirstDivider(plain), 100);
}

TEST(ColorListCtrl, CustomDrawTakesTheLastRecordOfTheCell) {
    CColorListCtrl list;
    Fill(list, 5);
    QColor text, back;
    // The custom-draw stages chain: pre-paint asks for item notifications, item pre-paint asks for
    // sub-item notifications, and each sub-item is drawn by default with the colours written to
    // `text` and `back`.
    EXPECT_EQ(list.OnCustomDraw(CDDS_PREPAINT, 0, 0, text, back), CDRF_NOTIFYITEMDRAW);
    EXPECT_EQ(list.OnCustomDraw(CDDS_ITEMPREPAINT, 0, 0, text, back), CDRF_NOTIFYSUBITEMDRAW);
    EXPECT_EQ(list.OnCustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 1, text, back),
              CDRF_DODEFAULT);
    // With no stored record for the cell, the system window colours are reported.
    EXPECT_EQ(text, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(back, GetSysColor(COLOR_WINDOW));
    list.SetItemColor(1, 1, kWhite, kRed);
    // The lookup takes the later of the two records for the cell, unlike CListCtrlCl's first-entry
    // lookups.
    list.SetItemColor(1, 1, kWhite, kBlue);
    list.OnCustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 1, text, back);
    EXPECT_EQ(back, kBlue);
    EXPECT_EQ(text, kWhite);
}

TEST(ColorListCtrl, RowsAreDrawnInTheirColoursAndDeletingARowDropsItsColours) {
    CColorListCtrl list;
    Fill(list, 5);
    list.SetRowColor(2, kWhite, kRed);
    list.SetRowColor(3, kWhite, kGreen);
    // Two row colours over two columns give four records, one per cell.
    EXPECT_EQ(list.Records().size(), 4u);
    const QImage image = GrabControl(list, "ColorListCtrl");
    QRect cell = list.GetSubItemRect(2, 1).translated(list.viewport()->pos());
    EXPECT_EQ(PixelAt(image, cell.left() + 2, cell.top() + 2), kRed);
    cell = list.GetSubItemRect(4, 1).translated(list.viewport()->pos());
    EXPECT_EQ(PixelAt(image, cell.left() + 2, cell.top() + 2), GetSysColor(COLOR_WINDOW));

    // Deleting row 2 removes its records. The records for row 3 keep index 3 even though the items
    // below shift up.
    EXPECT_TRUE(list.DeleteItem(2));
    EXPECT_EQ(list.Records().size(), 2u);
    for (const auto& r : list.Records())
        EXPECT_EQ(r.row, 3);
    // After the delete, row 3 holds the former row 4, so the colours at index 3 now apply to "item
    // 4".
    EXPECT_EQ(list.GetItemText(3, 0), "item 4"); // the colours stay with index 3
    // An index past the last row returns false.
    EXPECT_FALSE(list.DeleteItem(10));
    // Deleting every item also empties the colour records.
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_TRUE(list.Records().empty());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(JodeListCtrl, TheMouseNeitherSelectsNorMoves) {
    CJodeListCtrl list;
    Fill(list, 5);
    list.show();
    QCoreApplication::processEvents();
    const QRect cell = list.GetSubItemRect(2, 0);
    // A single click followed by a double click in row 2's first cell selects nothing, and row 2
    // does not become current.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_FALSE(list.currentIndex().isValid() && list.currentIndex().row() == 2);
    // The control's `m_colour1` starts as opaque black.
    EXPECT_EQ(list.m_colour1, QColor(0, 0, 0, 255));
}

} // namespace
