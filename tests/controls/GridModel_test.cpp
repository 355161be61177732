/*
 * Tests the grid's data model: defaults, row and column counts with their fixed parts, insertion
 * and deletion, cell state and the selection it feeds, focus moves with their notifications,
 * modified marks, clipboard copy, cut and paste, column fitting, and the list-restricted columns
 * of CComboGridCtrl. Most tests use grids never shown, constructed directly with their row, column
 * and fixed counts; the ones that check notifications or sizes create the grid inside a GridPanel,
 * whose copies of WM_NOTIFY records give the order of LVN codes and the cells they named. Tests
 * that change the language or the registry storage file restore the previous value before they
 * end.
 */
#include "ComboGridCtrl.h"
#include "GridFixture.h"
#include "LinkState.h"
#include "Registry.h"
#include "WidgetApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// Counts the cells that exist.
int CellCount(const CGridCtrl& grid) {
    // GetCell returns null for a position with no cell, so this counts the cells that storage
    // actually holds, not rows times columns.
    int n = 0;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            n += grid.GetCell(row, col) ? 1 : 0;
    return n;
}

// Reaches the storage, to stand for a row whose record is missing.
class StorageGrid : public CGridCtrl {
public:
    // Resets the row's record in m_rowData so that the row exists in the counts but has no record
    // behind it.
    void DropRowRecord(int row) { m_rowData[static_cast<size_t>(row)].reset(); }
};

} // namespace

TEST(GridModel, NewGridHasItsDefaults) {
    CGridCtrl grid;
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    // A new grid has no rows or columns, both grid lines, default cells 10 high and 30 wide, grey
    // lines, editing on and no focus cell.
    EXPECT_EQ(grid.GetGridLines(), GridLinesBoth);
    EXPECT_EQ(grid.GetDefCellHeight(), 10);
    EXPECT_EQ(grid.GetDefCellWidth(), 30);
    EXPECT_EQ(grid.GetGridColor(), QColor(192, 192, 192));
    EXPECT_TRUE(grid.IsEditable());
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    // The context menu holds three actions, whose command ids are checked here in order.
    ASSERT_EQ(grid.GetContextMenu().actions().size(), 3);
    EXPECT_EQ(grid.GetContextMenu().actions()[0]->data().toUInt(), 714u);
    EXPECT_EQ(grid.GetContextMenu().actions()[1]->data().toUInt(), 713u);
    EXPECT_EQ(grid.GetContextMenu().actions()[2]->data().toUInt(), 715u);
}

TEST(GridModel, ContextMenuTextsFollowTheLanguageAtConstruction) {
    struct Case {
        int language;
        const char16_t* load;
        const char16_t* save;
    };
    const Case cases[] = {
        {0, u"Load Machine Preset(&E)", u"Save As Machine Preset(&I)"},
        {1, u"加载 机器预置场景(&E)", u"另存为 机器预置场景(&I)"},
    };
    // The language in effect when the grid is constructed picks the menu texts: 0 gives English
    // and 1 gives Chinese; the third action has no text in either. The previous language is put
    // back afterwards.
    const int before = g_nLanguage.load();
    for (const Case& c : cases) {
        g_nLanguage = c.language;
        CGridCtrl grid;
        EXPECT_EQ(grid.GetContextMenu().actions()[0]->text(), QString::fromUtf16(c.load));
        EXPECT_EQ(grid.GetContextMenu().actions()[1]->text(), QString::fromUtf16(c.save));
        EXPECT_TRUE(grid.GetContextMenu().actions()[2]->text().isEmpty());
    }
    g_nLanguage = before;
}

TEST(GridModel, WheelLinesComeFromTheRegistryWithThreeWhenMissing) {
    QTemporaryDir dir;
    const QString before = Registry::StorageFile();
    // Registry values go to a file in the temporary folder, so with no WheelScrollLines stored the
    // grid falls back to 3 lines.
    Registry::SetStorageFile(dir.filePath(QStringLiteral("registry.ini")));
    EXPECT_EQ(CGridCtrl::GetMouseScrollLines(), 3);
    CRegKey desktop(QStringLiteral("Control Panel\\Desktop"));
    // Each stored string is read back as a number on every call, a negative value included.
    const std::pair<const char*, int> cases[] = {{"5", 5}, {"-1", -1}, {"1", 1}};
    for (const auto& [text, lines] : cases) {
        ASSERT_TRUE(
            desktop.SetString(QStringLiteral("WheelScrollLines"), QString::fromLatin1(text)));
        EXPECT_EQ(CGridCtrl::GetMouseScrollLines(), lines) << text;
    }
    Registry::SetStorageFile(before);
}

TEST(GridModel, RowAndColumnCountsMakeAndDropCells) {
    CGridCtrl grid;
    ASSERT_TRUE(grid.SetRowCount(7));
    // With seven rows and no columns there are no cells; two columns make 7 × 2 = 14, each 30 wide
    // and 10 high by default.
    EXPECT_EQ(CellCount(grid), 0);
    ASSERT_TRUE(grid.SetColumnCount(2));
    EXPECT_EQ(CellCount(grid), 14);
    EXPECT_EQ(grid.GetColumnWidth(0), 30);
    EXPECT_EQ(grid.GetColumnWidth(1), 30);
    EXPECT_EQ(grid.GetRowHeight(6), 10);
    // Setting the same column count again succeeds and adds no cells.
    EXPECT_TRUE(grid.SetColumnCount(2));
    EXPECT_EQ(CellCount(grid), 14);

    // Fixed counts: a fixed count above the size grows it; a size below the fixed count lowers it.
    ASSERT_TRUE(grid.SetFixedColumnCount(3));
    // Fixing three columns of a two-column grid grows it to three, giving 7 × 3 = 21 cells.
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(CellCount(grid), 21);
    // Shrinking to one column pulls the fixed count down from 3 to 1; shrinking to one row does
    // the same to the two fixed rows, leaving a single cell.
    grid.SetColumnCount(1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    grid.SetFixedRowCount(2);
    grid.SetRowCount(1);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(CellCount(grid), 1);
    // Out of range sizes.
    EXPECT_EQ(grid.GetRowHeight(1), -1);
    EXPECT_EQ(grid.GetColumnWidth(-1), -1);
    EXPECT_FALSE(grid.SetRowHeight(1, 20));
    EXPECT_FALSE(grid.SetColumnWidth(0, -1));
}

TEST(GridModel, NewRowsTakeTheFormatOfTheCellAbove) {
    CGridCtrl grid(2, 2);
    // New rows copy the format of the cell above in the same column: DT_RIGHT at (1,1) reaches
    // rows 2 and 3, while row 0 and column 0 keep format 0.
    grid.SetItemFormat(1, 1, DT_RIGHT);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.GetItemFormat(0, 1), 0u);
    EXPECT_EQ(grid.GetItemFormat(2, 1), DT_RIGHT);
    EXPECT_EQ(grid.GetItemFormat(3, 1), DT_RIGHT);
    EXPECT_EQ(grid.GetItemFormat(3, 0), 0u);
}

TEST(GridModel, CountsAndDeletionsMoveOrClearTheFocus) {
    struct Case {
        const char* name;
        void (*change)(CGridCtrl&);
        GridCellId focus;
    };
    // The focus starts at (3,2) in a 6 × 4 grid: dropping row 3 or column 2, or fixing rows 0–3 or
    // columns 0–2, clears it, while growing to 8 rows leaves it where it was.
    const Case cases[] = {
        {"rows below the focus row", [](CGridCtrl& g) { g.SetRowCount(3); }, {-1, -1}},
        {"columns to the focus column", [](CGridCtrl& g) { g.SetColumnCount(2); }, {-1, -1}},
        {"fixed rows over the focus", [](CGridCtrl& g) { g.SetFixedRowCount(4); }, {-1, -1}},
        {"fixed columns over the focus", [](CGridCtrl& g) { g.SetFixedColumnCount(3); }, {-1, -1}},
        // Inserting and deleting start by resetting the selection and the focus.
        {"column inserted left", [](CGridCtrl& g) { g.InsertColumn("x", 0, 1); }, {-1, -1}},
        {"row inserted above", [](CGridCtrl& g) { g.InsertRow("x", 1); }, {-1, -1}},
        {"column left deleted", [](CGridCtrl& g) { g.DeleteColumn(1); }, {-1, -1}},
        {"row above deleted", [](CGridCtrl& g) { g.DeleteRow(1); }, {-1, -1}},
        {"unrelated row added", [](CGridCtrl& g) { g.SetRowCount(8); }, {3, 2}},
    };
    for (const Case& c : cases) {
        CGridCtrl grid(6, 4, 1, 1);
        grid.SetFocusCellRowCol(3, 2);
        c.change(grid);
        EXPECT_EQ(grid.GetFocusCell(), c.focus) << c.name;
    }
}

TEST(GridModel, InsertAndDeleteKeepTheStorageInStep) {
    CGridCtrl grid(3, 2, 1, 1);
    grid.SetItemText(1, 1, "b");
    // Inserting at column 1 returns 1 and shifts "b" from (1,1) to (1,2); the heading goes in row
    // 0 and the format applies to the new column's cells.
    EXPECT_EQ(grid.InsertColumn("Head", DT_CENTER, 1), 1);
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetItemText(0, 1), "Head");
    EXPECT_EQ(grid.GetItemText(1, 2), "b");
    EXPECT_EQ(grid.GetItemFormat(2, 1), DT_CENTER);
    // Index 3 in a three-column grid is refused with -1, while a row index of -1 appends at the
    // end and returns the new row 3.
    EXPECT_EQ(grid.InsertColumn("x", 0, 3), -1);
    EXPECT_EQ(grid.InsertRow("R", -1), 3);
    EXPECT_EQ(grid.GetItemText(3, 0), "R");
    // Four rows by three columns give 12 cells.
    EXPECT_EQ(CellCount(grid), 12);
    // Deleting the single fixed row or column lowers the fixed count to 0, and "b" moves from
    // (1,2) to (0,1).
    EXPECT_TRUE(grid.DeleteRow(0));
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_TRUE(grid.DeleteColumn(0));
    EXPECT_EQ(grid.GetFixedColumnCount(), 0);
    EXPECT_EQ(grid.GetItemText(0, 1), "b");
    // Only columns 0 and 1 remain, so column 2 cannot be deleted.
    EXPECT_FALSE(grid.DeleteColumn(2));
    // With no fixed rows left, deleting the non-fixed rows removes every row.
    EXPECT_TRUE(grid.DeleteNonFixedRows());
    EXPECT_EQ(grid.GetRowCount(), 0);
    grid.SetRowCount(2);
    EXPECT_TRUE(grid.DeleteAllItems());
    EXPECT_EQ(grid.GetRowCount() + grid.GetColumnCount() + CellCount(grid), 0);
}

TEST(GridModel, DeleteColumnWithAMissingRowRecordChangesNothing) {
    StorageGrid grid;
    grid.SetRowCount(4);
    grid.SetColumnCount(3);
    for (int row = 0; row < 4; ++row)
        grid.SetItemText(row, 1, QString::number(row));
    grid.DropRowRecord(2);
    // Row 2 has no record, so the deletion fails as a whole: the column count stays 3, the texts
    // of rows 0, 1 and 3 stay in column 1, and row 1 still has its column-2 cell.
    EXPECT_FALSE(grid.DeleteColumn(1));
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetItemText(0, 1), "0");
    EXPECT_EQ(grid.GetItemText(1, 1), "1");
    EXPECT_EQ(grid.GetItemText(3, 1), "3");
    EXPECT_NE(grid.GetCell(1, 2), nullptr);
}

TEST(GridModel, ItemStateKeepsTheSelectionMap) {
    CGridCtrl grid(3, 3, 1, 1);
    // Setting CellSelected twice counts the cell once; a state without CellSelected takes the cell
    // out of the selected count.
    grid.SetItemState(1, 1, CellSelected);
    grid.SetItemState(1, 1, CellSelected | CellReadOnly);
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    grid.SetItemState(1, 1, CellFocused);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    // A cell outside the 3 × 3 grid takes no state.
    EXPECT_FALSE(grid.SetItemState(5, 5, CellSelected));

    // SetItem stores the state as given, without the map.
    GridItem item;
    item.row = 2;
    item.col = 2;
    // SetItem writes the state bits directly, so a cell marked CellSelected this way is not in the
    // selected count, yet GetItem reads the bit back.
    item.mask = ItemMaskState | ItemMaskText | ItemMaskParam;
    item.state = CellSelected;
    item.text = "t";
    item.param = 42;
    EXPECT_TRUE(grid.SetItem(&item));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    GridItem read;
    read.row = 2;
    read.col = 2;
    read.mask = ItemMaskText | ItemMaskParam | ItemMaskState;
    ASSERT_TRUE(grid.GetItem(&read));
    EXPECT_EQ(read.text, "t");
    EXPECT_EQ(read.param, 42);
    EXPECT_EQ(read.state, CellSelected);
    // Row 9 does not exist, so GetItem fails.
    read.row = 9;
    EXPECT_FALSE(grid.GetItem(&read));
}

TEST(GridModel, MissingCellsReadAsTheirDefaults) {
    CGridCtrl grid(1, 1);
    // A missing cell reads as empty text, image -1, state 0, data 0 and the grid's own font, and
    // writing text or data to it fails.
    EXPECT_EQ(grid.GetItemText(3, 3), QString());
    EXPECT_EQ(grid.GetItemImage(3, 3), -1);
    EXPECT_EQ(grid.GetItemState(3, 3), 0u);
    EXPECT_EQ(grid.GetItemData(3, 3), 0);
    EXPECT_EQ(grid.GetItemFont(3, 3), &grid.GetLogFont());
    EXPECT_FALSE(grid.SetItemText(3, 3, "x"));
    EXPECT_FALSE(grid.SetItemData(3, 3, 1));
}

TEST(GridModel, GetNextItemSearchesByStateAndDirection) {
    CGridCtrl grid(5, 4, 1, 1);
    // Selected cells are (2,3) and (3,1) and the modified cell is (1,2) in a 5 × 4 grid with one
    // fixed row and column.
    grid.SetItemState(2, 3, CellSelected);
    grid.SetItemState(3, 1, CellSelected);
    grid.SetItemState(1, 2, CellModified);
    struct Case {
        GridCellId start;
        UINT flags;
        GridCellId found;
    };
    // GVNI_ALL scans from the start position in row order, so it finds (2,3) and then (3,1); the
    // directed flags search only the start cell's column or row, so from (4,1) above gives (3,1)
    // and from (2,0) to the right gives (2,3). Without a state bit, or without a direction,
    // nothing is found.
    const Case cases[] = {
        {{-1, -1}, GVNI_ALL | CellSelected, {2, 3}},
        {{2, 3}, GVNI_ALL | CellSelected, {3, 1}},
        {{4, 1}, GVNI_ABOVE | CellSelected, {3, 1}},
        {{1, 3}, GVNI_BELOW | CellSelected, {2, 3}},
        {{2, 0}, GVNI_TORIGHT | CellSelected, {2, 3}},
        {{1, 3}, GVNI_TOLEFT | CellModified, {1, 2}},
        {{-1, -1}, GVNI_ALL, {-1, -1}},
        {{-1, -1}, CellSelected, {-1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.GetNextItem(c.start, c.flags), c.found)
            << c.start.row << "," << c.start.col << " flags " << c.flags;
}

TEST(GridModel, SelectionRangesAndGestures) {
    CGridCtrl grid(7, 3, 1, 1);
    // With nothing selected the range reads as the row and column counts for the start and -1 for
    // the end, which IsValid rejects.
    EXPECT_EQ(grid.GetSelectedCellRange(), GridCellRange(7, 3, -1, -1));
    EXPECT_FALSE(grid.IsValid(grid.GetSelectedCellRange()));

    grid.SetSelectedRange(1, 1, 2, 2);
    EXPECT_EQ(grid.GetSelectedCount(), 4);
    EXPECT_EQ(grid.GetSelectedCellRange(), GridCellRange(1, 1, 2, 2));
    grid.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(grid.GetSelectedCount(), 0);

    struct Case {
        GridCellRange range;
        int selected;
    };
    // Rows 1–6 by columns 1–2 select 12 cells and the fixed corner cell alone selects 1; a
    // reversed range, row 7, column 3 or a negative row selects nothing.
    const Case cases[] = {
        {{1, 1, 6, 2}, 12}, {{0, 0, 0, 0}, 1}, {{2, 2, 1, 2}, 0},
        {{1, 1, 7, 2}, 0},  {{1, 1, 2, 3}, 0}, {{-1, 1, 2, 2}, 0},
    };
    for (const Case& c : cases) {
        grid.SetSelectedRange(c.range);
        EXPECT_EQ(grid.GetSelectedCount(), c.selected);
    }

    // Selecting all covers only the non-fixed cells, rows 1–6 and columns 1–2.
    grid.SelectAllCells();
    EXPECT_EQ(grid.GetSelectedCellRange(), GridCellRange(1, 1, 6, 2));
    // With selection disabled, clearing the range leaves all 12 cells selected.
    grid.EnableSelection(false);
    grid.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(grid.GetSelectedCount(), 12);
}

TEST(GridModel, FocusMarkingAndNotifications) {
    GridPanel panel;
    CGridCtrl grid(5, 3, 1, 1);
    ASSERT_TRUE(grid.Create(QRect(0, 0, 200, 120), &panel, 50));
    grid.SetItemState(2, 2, CellReadOnly | CellModified);

    // Not editable: the focus cell is exactly selected.
    grid.SetEditable(false);
    grid.SetFocusCellRowCol(2, 2);
    EXPECT_EQ(grid.GetItemState(2, 2), CellSelected);
    EXPECT_EQ(panel.NotifyCodes(), (std::vector<int>{LVN_ITEMCHANGED}));
    panel.Clear();
    // Focusing the cell that already has the focus sends nothing.
    grid.SetFocusCellRowCol(2, 2);
    EXPECT_TRUE(panel.NotifyCodes().empty());

    // Editable: focus is one more bit; moving it notifies the old cell first.
    grid.SetEditable(true);
    EXPECT_TRUE(panel.NotifyCodes().empty());
    grid.SetItemState(3, 1, CellReadOnly);
    grid.SetFocusCellRowCol(3, 1);
    EXPECT_EQ(grid.GetItemState(3, 1), CellReadOnly | CellFocused);
    EXPECT_EQ(grid.GetItemState(2, 2) & CellFocused, 0u);
    // Moving the focus sends LVN_ITEMCHANGING for the old cell (2,2), then LVN_ITEMCHANGED for the
    // new cell (3,1).
    EXPECT_EQ(panel.NotifyCodes(), (std::vector<int>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    const std::vector<GridCellId> cells = panel.NotifyCells();
    EXPECT_EQ(cells[0], GridCellId(2, 2));
    EXPECT_EQ(cells[1], GridCellId(3, 1));
}

TEST(GridModel, ModifiedMarks) {
    CGridCtrl grid(4, 4, 1, 1);
    // Marking (0,3) sets the grid's modified flag but not other cells such as (1,3).
    grid.SetModified(true, 0, 3);
    EXPECT_TRUE(grid.GetModified());
    EXPECT_FALSE(grid.GetModified(1, 3));
    grid.SetModified(true, 2, 2);
    grid.SetModified(true, 3, 3);
    EXPECT_TRUE(grid.GetModified(2, 2));
    grid.SetModified(false, 2, 2);
    EXPECT_FALSE(grid.GetModified(2, 2));
    EXPECT_TRUE(grid.GetModified(3, 3));
    // Without a cell, clearing the mark clears every cell's mark and the grid flag.
    grid.SetModified(false);
    EXPECT_FALSE(grid.GetModified(3, 3));
    EXPECT_FALSE(grid.GetModified());

    // Ending an edit with the same text marks nothing; another text marks the cell and the grid.
    grid.SetItemText(1, 1, "same");
    // An edit that ends with the stored text marks neither the cell nor the grid; a different text
    // is stored and marks both.
    grid.OnEndEditCell(1, 1, "same");
    EXPECT_FALSE(grid.GetModified(1, 1));
    EXPECT_FALSE(grid.GetModified());
    grid.OnEndEditCell(1, 1, "new");
    EXPECT_EQ(grid.GetItemText(1, 1), "new");
    EXPECT_TRUE(grid.GetModified(1, 1));
    EXPECT_TRUE(grid.GetModified());

    // A cell is editable only when it is not read-only and the grid is editable.
    EXPECT_TRUE(grid.IsCellEditable(1, 1));
    grid.SetItemState(1, 2, CellReadOnly);
    EXPECT_FALSE(grid.IsCellEditable(1, 2));
    grid.SetEditable(false);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
}

TEST(GridModel, CopyPutsTabSeparatedTextOnTheClipboard) {
    CGridCtrl grid(4, 4, 1, 1);
    for (int row = 1; row < 4; ++row)
        for (int col = 1; col < 4; ++col)
            grid.SetItemText(row, col, QStringLiteral("%1%2").arg(row).arg(col));
    // Cell (2,2) is emptied, so the copied block shows how an empty selected cell is written.
    grid.SetItemText(2, 2, QString());

    struct Case {
        const char* name;
        std::vector<GridCellId> selected;
        const char* text;
    };
    // The copied block spans from the top-left to the bottom-right selected cell; columns are
    // separated by tabs and rows by newlines with none at the end. An empty selected cell becomes
    // one space, and an unselected cell inside the block becomes an empty field, so selecting
    // (1,1), (1,3) and (3,2) gives three rows of three fields.
    const Case cases[] = {
        {"one cell", {{1, 1}}, "11"},
        {"a block with an empty cell", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, "11\t12\n21\t "},
        {"holes", {{1, 1}, {1, 3}, {3, 2}}, "11\t\t13\n\t\t\n\t32\t"},
    };
    for (const Case& c : cases) {
        grid.SetSelectedRange(-1, -1, -1, -1);
        for (const GridCellId& cell : c.selected)
            grid.SetItemState(cell.row, cell.col, CellSelected);
        QGuiApplication::clipboard()->clear();
        grid.OnEditCopy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.text)) << c.name;
    }
    grid.SetSelectedRange(-1, -1, -1, -1);
    // With nothing selected there is no data to copy and null comes back.
    EXPECT_EQ(grid.CopyTextFromGrid(), nullptr);
}

TEST(GridModel, PasteSplitsLinesAndTokens) {
    struct Case {
        const char* name;
        const char* text;
        GridCellId at;
        std::vector<std::pair<GridCellId, const char*>> expect;
    };
    // Commas and tabs both separate tokens, and a run of tabs counts as one separator; each token
    // is trimmed and a newline moves to the next row. Tokens past the last column are dropped, so
    // "r" is lost when pasting from column 2.
    const Case cases[] = {
        {"comma and tab", "a,b\tc", {1, 1}, {{{1, 1}, "a"}, {{1, 2}, "b"}, {{1, 3}, "c"}}},
        {"two tabs count as one", "a\t\tb", {1, 1}, {{{1, 1}, "a"}, {{1, 2}, "b"}, {{1, 3}, ""}}},
        {"lines and trimming", " x \ny", {2, 2}, {{{2, 2}, "x"}, {{3, 2}, "y"}}},
        {"beyond the grid", "p,q,r", {1, 2}, {{{1, 2}, "p"}, {{1, 3}, "q"}}},
    };
    for (const Case& c : cases) {
        GridPanel panel;
        CGridCtrl grid(4, 4, 1, 1);
        grid.Create(QRect(0, 0, 200, 100), &panel, 51);
        // Cell (1,3) is read-only and selected, yet it takes the pasted tokens in the cases above;
        // the read-only test below applies to the start cell.
        grid.SetItemState(1, 3, CellReadOnly | CellSelected);
        QMimeData data;
        data.setText(QString::fromLatin1(c.text));
        EXPECT_TRUE(grid.PasteTextToGrid(c.at, &data)) << c.name;
        for (const auto& [cell, text] : c.expect) {
            EXPECT_EQ(grid.GetItemText(cell.row, cell.col), QString::fromLatin1(text)) << c.name;
            // Cells that received a non-empty token are marked modified.
            if (*text) {
                EXPECT_TRUE(grid.GetModified(cell.row, cell.col)) << c.name;
            }
        }
        // A paste is wrapped in a begin notification first and an end notification last.
        EXPECT_EQ(panel.NotifyCodes().front(), LVN_BEGINLABELEDIT);
        EXPECT_EQ(panel.NotifyCodes().back(), LVN_ENDLABELEDIT);
    }
    // A read-only start cell takes nothing.
    CGridCtrl grid(3, 3, 1, 1);
    // When the start cell is read-only the paste fails and leaves the cell empty.
    grid.SetItemState(1, 1, CellReadOnly);
    QMimeData data;
    data.setText("z");
    EXPECT_FALSE(grid.PasteTextToGrid({1, 1}, &data));
    EXPECT_EQ(grid.GetItemText(1, 1), QString());
}

TEST(GridModel, CutEmptiesEditableSelectedCells) {
    CGridCtrl grid(3, 3, 1, 1);
    grid.SetItemText(1, 1, "a");
    grid.SetItemText(1, 2, "b");
    grid.SetSelectedRange(1, 1, 1, 2);
    // Both selected cells are copied, but only the editable one is emptied and marked modified.
    grid.SetItemState(1, 2, CellSelected | CellReadOnly);
    grid.OnEditCut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb");
    EXPECT_EQ(grid.GetItemText(1, 1), QString());
    EXPECT_TRUE(grid.GetModified(1, 1));
    EXPECT_EQ(grid.GetItemText(1, 2), "b");

    // In a grid that is not editable, cutting leaves the selected text in place.
    grid.SetEditable(false);
    grid.SetItemText(1, 1, "c");
    grid.SetItemState(1, 1, CellSelected);
    grid.OnEditCut();
    EXPECT_EQ(grid.GetItemText(1, 1), "c");
}

TEST(GridModel, ExpandColumnsToFitSpreadsTheClientWidth) {
    struct Case {
        int clientWidth;
        std::vector<int> widths;
        std::vector<int> expect;
    };
    // Column widths are changed so that they add up to the client width: 40 + 40 + 27 = 107
    // shrinks to 37 + 38 + 25 = 100 and grows to 42 + 41 + 28 = 111, while widths that already
    // fill the client area stay as they are.
    const Case cases[] = {
        {100, {40, 40, 27}, {37, 38, 25}},
        {111, {40, 40, 27}, {42, 41, 28}},
        {107, {40, 40, 27}, {40, 40, 27}},
        {90, {45, 45}, {45, 45}},
    };
    for (const Case& c : cases) {
        GridPanel panel;
        CGridCtrl grid;
        // The scroll bars are turned off so that the client width equals the width passed to
        // Create.
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.Create(QRect(0, 0, c.clientWidth, 40), &panel, 52);
        panel.show();
        QCoreApplication::processEvents();
        grid.SetRowCount(1);
        grid.SetColumnCount(static_cast<int>(c.widths.size()));
        for (size_t i = 0; i < c.widths.size(); ++i)
            grid.SetColumnWidth(static_cast<int>(i), c.widths[i]);
        grid.ExpandColumnsToFit();
        std::vector<int> widths;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            widths.push_back(grid.GetColumnWidth(col));
        EXPECT_EQ(widths, c.expect) << c.clientWidth;
        EXPECT_EQ(grid.GetVirtualWidth(), c.clientWidth);
    }
}

TEST(ComboGrid, ListedColumnsTakeOnlyTheirTexts) {
    CComboGridCtrl grid;
    grid.SetRowCount(7);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    // Column 0 is fixed, so it takes no list and has no list index.
    EXPECT_FALSE(grid.SetColumnCombo(0, {"A"}));
    EXPECT_EQ(grid.FindColumnCombo(0), -1);
    ASSERT_TRUE(grid.SetColumnCombo(1, {"Memory1", "Memory2"}));
    // A second list for column 1 is accepted with index 0, yet the cases below show that column 1
    // still holds only "Memory1" and "Memory2".
    EXPECT_TRUE(grid.SetColumnCombo(1, {"Other"}));
    EXPECT_EQ(grid.FindColumnCombo(1), 0);

    grid.SetItemText(2, 1, "Memory1");
    struct Case {
        int row, col;
        const char* text;
        bool stored;
    };
    // Texts outside the list are refused in column 1, case included, and the cell keeps its text;
    // the fixed row 0 and the column without a list take any text.
    const Case cases[] = {
        {2, 1, "Memory3", false}, {2, 1, "memory2", false}, {2, 1, "Other", false},
        {0, 1, "Memory3", true},  {2, 1, "Memory2", true},  {2, 0, "anything", true},
    };
    for (const Case& c : cases) {
        const QString before = grid.GetItemText(c.row, c.col);
        EXPECT_EQ(grid.SetItemText(c.row, c.col, c.text), c.stored) << c.text;
        EXPECT_EQ(grid.GetItemText(c.row, c.col), c.stored ? QString(c.text) : before) << c.text;
    }

    // Index into the list: negative and past-the-end indexes are refused.
    const std::pair<int, bool> indexes[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& [index, ok] : indexes)
        EXPECT_EQ(grid.SetComboItemText(3, 1, index), ok) << index;
    EXPECT_EQ(grid.GetItemText(3, 1), "Memory2");
    // Column 0 has no list, so choosing by index fails there.
    EXPECT_FALSE(grid.SetComboItemText(3, 0, 0));

    // An edit ending outside the list keeps the text and still marks the cell.
    grid.OnEndEditCell(2, 1, "Memory9");
    EXPECT_EQ(grid.GetItemText(2, 1), "Memory2");
    EXPECT_TRUE(grid.GetModified(2, 1));
}

TEST(ComboGrid, SetItemCheckedStoresAllOrNothing) {
    CComboGridCtrl grid;
    grid.SetRowCount(3);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetColumnCombo(1, {"Memory1"});
    GridItem item;
    item.row = 1;
    item.col = 1;
    item.mask = ItemMaskText | ItemMaskFormat | ItemMaskParam;
    item.text = "Memory3";
    item.format = DT_CENTER;
    item.param = 7;
    // With a text outside the list nothing from the item is stored, not even its format or data.
    EXPECT_FALSE(grid.SetItemChecked(&item));
    EXPECT_EQ(grid.GetItemFormat(1, 1), 0u);
    EXPECT_EQ(grid.GetItemData(1, 1), 0);
    item.text = "Memory1";
    EXPECT_TRUE(grid.SetItemChecked(&item));
    EXPECT_EQ(grid.GetItemText(1, 1), "Memory1");
    EXPECT_EQ(grid.GetItemFormat(1, 1), DT_CENTER);
    EXPECT_EQ(grid.GetItemData(1, 1), 7);
    // A row past the grid and a null item are both refused.
    item.row = 5;
    EXPECT_FALSE(grid.SetItemChecked(&item));
    EXPECT_FALSE(grid.SetItemChecked(nullptr));
}
