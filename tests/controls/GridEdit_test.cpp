/*
 * Tests a grid's editing behaviour on a shown grid: text and callback sorting, in-place editors
 * opened from a cell, the comma-separated file format, and the report when a file cannot be
 * opened. Each test builds a grid inside a GridPanel, which keeps a copy of each WM_NOTIFY record
 * the grid sends, so notification order can be checked after the fact. OpenEditor starts an edit
 * the way a key or click would and looks the editor up among the grid's children. Settle must run
 * after a commit or cancel so the closed editor is really gone before the next lookup.
 */
#include "AfxMessageBox.h"
#include "ComboGridCtrl.h"
#include "GridFixture.h"
#include "InPlaceEdit.h"
#include "InPlaceList.h"
#include "ModalSeam.h"
#include "WidgetApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An editable grid of rows x 3 columns with one fixed row and column, in a shown panel.
class EditGridTest : public ::testing::Test {
protected:
    // Creates the grid as control 60 of the panel, gives every column 80 and every row 20 pixels,
    // and shows it with the keyboard focus; a grid whose Create fails ends the test here through
    // ASSERT_TRUE.
    void Build(CGridCtrl& grid, int rows) {
        panel.resize(400, 300);
        panel.setFocusPolicy(Qt::StrongFocus);
        panel.ShowActive();
        ASSERT_TRUE(grid.Create(QRect(0, 0, 380, 280), &panel, 60));
        grid.SetRowCount(rows);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int col = 0; col < 3; ++col)
            grid.SetColumnWidth(col, 80);
        for (int row = 0; row < rows; ++row)
            grid.SetRowHeight(row, 20);
        grid.show();
        grid.setFocus();
        // Pending show and focus events are delivered first so that whatever they send reaches the
        // panel before Clear wipes it, leaving the records to the test's own actions.
        QCoreApplication::processEvents();
        panel.Clear();
    }
    // Returns null when the grid refused to open an editor. As the tests show, VK_LBUTTON opens
    // the editor on the cell's current text, while a printable character replaces that text with
    // the character.
    template <class Editor> Editor* OpenEditor(CGridCtrl& grid, int row, int col, UINT nChar) {
        grid.OnEditCell(row, col, nChar);
        return grid.findChild<Editor*>();
    }
    // A closed editor is removed through a deferred delete, which processEvents alone does not run
    // here; sending DeferredDelete explicitly lets findChild report null afterwards.
    static void Settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    GridPanel panel;
};

// --- Sorting ------------------------------------------------------------------------------------

TEST_F(EditGridTest, SortingTextsFollowsByteOrderAndKeepsTheFixedRows) {
    CGridCtrl grid;
    Build(grid, 4);
    grid.SetItemText(0, 1, "Heading");
    // Capital letters sort before small ones in byte order, so ascending gives "B", "a", "b".
    const char* texts[] = {"b", "B", "a"};
    for (int row = 1; row <= 3; ++row) {
        grid.SetItemText(row, 1, texts[row - 1]);
        grid.SetItemText(row, 2, QString("row of %1").arg(texts[row - 1]));
        // Heights 21, 22 and 23 for rows 1 to 3 tag each row, so a moved height shows the whole
        // row moved.
        grid.SetRowHeight(row, 20 + row);
    }
    EXPECT_TRUE(grid.SortTextItems(1, true));
    const QStringList ascending{"Heading", "B", "a", "b"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grid.GetItemText(row, 1), ascending[row]) << row;
    // Whole rows move: the other cells and the heights go with them.
    EXPECT_EQ(grid.GetItemText(1, 2), "row of B");
    // "B" started in row 2 with height 22 and now sits in row 1 with that height.
    EXPECT_EQ(grid.GetRowHeight(1), 22);
    // A sort leaves no focus cell.
    EXPECT_FALSE(grid.GetFocusCell().IsValid());

    EXPECT_TRUE(grid.SortTextItems(1, false));
    EXPECT_EQ(grid.GetItemText(0, 1), "Heading");
    EXPECT_EQ(grid.GetItemText(1, 1), "b");
    EXPECT_EQ(grid.GetItemText(3, 1), "B");

    // Column 3 does not exist in a three-column grid, and a range from row 2 to row 2 holds a
    // single row, so both sorts are refused.
    EXPECT_FALSE(grid.SortTextItems(3, true)); // no such column
    EXPECT_FALSE(grid.SortTextItems(1, true, 2, 2));
}

TEST_F(EditGridTest, ASortOfOneDataRowChangesNothing) {
    CGridCtrl grid;
    Build(grid, 2);
    grid.SetItemText(0, 1, "z");
    grid.SetItemText(1, 1, "a");
    // Row 0 is fixed, so only row 1 is sortable; a single row gives false and even the
    // out-of-order fixed text stays put.
    EXPECT_FALSE(grid.SortTextItems(1, true));
    EXPECT_EQ(grid.GetItemText(0, 1), "z");
    EXPECT_EQ(grid.GetItemText(1, 1), "a");
}

// Receives the item data values of the two cells, not their texts, and the sort data given to
// SortItems unchanged; a negative result puts the first value first.
int CompareNumbers(LPARAM first, LPARAM second, LPARAM sortData) {
    EXPECT_EQ(sortData, 77);
    return first < second ? -1 : first > second ? 1 : 0;
}

TEST_F(EditGridTest, ANumericCompareFunctionSortsByDataValues) {
    CGridCtrl grid;
    Build(grid, 8);
    // The values include a duplicate 5 and a negative number; each goes into both the text and the
    // item data of column 1.
    const int values[] = {40, 5, 300, 5, -2, 17, 9};
    for (int row = 1; row < 8; ++row) {
        grid.SetItemText(row, 1, QString::number(values[row - 1]));
        grid.SetItemData(row, 1, values[row - 1]);
    }
    ASSERT_TRUE(grid.SortItems(CompareNumbers, 1, true, 77));
    const QStringList ascending{"-2", "5", "5", "9", "17", "40", "300"};
    for (int row = 1; row < 8; ++row)
        EXPECT_EQ(grid.GetItemText(row, 1), ascending[row - 1]) << row;
    ASSERT_TRUE(grid.SortItems(CompareNumbers, 1, false, 77));
    EXPECT_EQ(grid.GetItemText(1, 1), "300");
    EXPECT_EQ(grid.GetItemText(7, 1), "-2");
    // As text, "300" would come before "40".
    ASSERT_TRUE(grid.SortTextItems(1, true));
    EXPECT_EQ(grid.GetItemText(3, 1), "300");
    EXPECT_EQ(grid.GetItemText(4, 1), "40");
}

// --- Editing ------------------------------------------------------------------------------------

TEST_F(EditGridTest, AnEditCommitsOnEnterWithItsNotifications) {
    CGridCtrl grid;
    Build(grid, 4);
    grid.SetItemText(2, 1, "old");
    grid.SetItemFormat(2, 1, DT_RIGHT);
    // Opening with VK_LBUTTON starts from the stored text; the right-aligned cell format becomes
    // ES_RIGHT on the editor, which carries the in-place control id.
    auto* edit = OpenEditor<CInPlaceEdit>(grid, 2, 1, VK_LBUTTON);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "old");
    EXPECT_TRUE(GetStyle(edit) & ES_RIGHT);
    EXPECT_EQ(GetDlgCtrlID(edit), int(IDC_INPLACE_CONTROL));
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, 1, &cell));
    // The cell rectangle is in viewport coordinates, so it is mapped into the grid before
    // comparing with the editor's position.
    EXPECT_EQ(edit->geometry().topLeft(), grid.viewport()->mapTo(&grid, cell.topLeft()));

    // Typed keys are appended to "old", and Return commits the result.
    QTest::keyClicks(edit, "er");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(2, 1), "older");
    EXPECT_TRUE(grid.GetModified(2, 1));
    EXPECT_EQ(grid.findChild<CInPlaceEdit*>(), nullptr);
    // A commit sends exactly one begin and one end notification, both naming cell (2,1).
    EXPECT_EQ(panel.NotifyCodes(), (std::vector<int>{LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT}));
    for (const GridCellId& id : panel.NotifyCells())
        EXPECT_EQ(id, GridCellId(2, 1));
}

TEST_F(EditGridTest, EscCancelsAndALongTextCommitsUnchanged) {
    CGridCtrl grid;
    Build(grid, 4);
    grid.SetItemText(1, 1, "keep");
    // A printable character opens the editor on that character alone, not on "keep".
    auto* edit = OpenEditor<CInPlaceEdit>(grid, 1, 1, 'x');
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "x");
    QTest::keyClick(edit, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 1), "keep");
    EXPECT_FALSE(grid.GetModified(1, 1));
    // Escape leaves the cell text, the cell's modified mark and the grid's modified flag
    // untouched.
    EXPECT_FALSE(grid.GetModified());

    // The editor accepts no typed key beyond its length limit: the twelve stored characters take
    // no "9", so the commit stores the same text and marks nothing.
    grid.SetItemText(1, 2, "ABCDEFGHIJKL");
    edit = OpenEditor<CInPlaceEdit>(grid, 1, 2, VK_LBUTTON);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "ABCDEFGHIJKL");
    QTest::keyClicks(edit, "9");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 2), "ABCDEFGHIJKL");
    EXPECT_FALSE(grid.GetModified(1, 2));

    grid.SetItemText(2, 2, "");
    edit = OpenEditor<CInPlaceEdit>(grid, 2, 2, VK_LBUTTON);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "123456789");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    // Of nine typed digits only the first eight are kept.
    EXPECT_EQ(grid.GetItemText(2, 2), "12345678");
}

TEST_F(EditGridTest, NoEditorOpensOnAReadOnlyCellOrAGridThatIsNotEditable) {
    CGridCtrl grid;
    Build(grid, 4);
    // A read-only cell and then a grid that is not editable each open no editor, and neither
    // attempt sends any notification.
    grid.SetItemState(1, 1, CellReadOnly);
    EXPECT_EQ(OpenEditor<CInPlaceEdit>(grid, 1, 1, VK_LBUTTON), nullptr);
    grid.SetEditable(false);
    EXPECT_EQ(OpenEditor<CInPlaceEdit>(grid, 2, 1, VK_LBUTTON), nullptr);
    EXPECT_TRUE(panel.notes.empty());
}

TEST_F(EditGridTest, AComboColumnEditsWithItsListAndRefusesOtherTexts) {
    CComboGridCtrl grid;
    Build(grid, 4);
    // Column 1 gets a list of two texts; cells in it then open a list editor in place of a plain
    // one.
    ASSERT_TRUE(grid.SetColumnCombo(1, {"Memory1", "Memory2"}));
    grid.SetItemText(1, 1, "Memory1");
    auto* list = OpenEditor<CInPlaceList>(grid, 1, 1, VK_LBUTTON);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    // The list has an editable field, so its keys are sent to the combo's edit part.
    EXPECT_FALSE(list->IsDropDownList());
    // Down moves from "Memory1" to the next entry, which Return commits.
    QTest::keyClick(list->ComboEdit(), Qt::Key_Down);
    QTest::keyClick(list->ComboEdit(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 1), "Memory2");

    // Opening on 'Z' puts a text that is not in the list into the field; committing it leaves
    // "Memory2" stored.
    list = OpenEditor<CInPlaceList>(grid, 1, 1, 'Z');
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list->ComboEdit(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 1), "Memory2"); // not in the list: dropped
    EXPECT_TRUE(grid.GetModified(1, 1));

    // A column without a list keeps the plain editor.
    EXPECT_NE(OpenEditor<CInPlaceEdit>(grid, 1, 2, VK_LBUTTON), nullptr);
    EXPECT_EQ(grid.findChild<CInPlaceList*>(), nullptr);
}

// --- Text files ---------------------------------------------------------------------------------

TEST_F(EditGridTest, SavedAndLoadedBackTheGridIsTheSameWithCommasAndQuotes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.csv");
    CGridCtrl grid;
    Build(grid, 4);
    // The texts hold a comma, doubled quotes, an empty field, an embedded newline and a fully
    // quoted value, each of which the file must carry back unchanged.
    const QString texts[4][3] = {{"#", "Name", "Value"},
                                 {"1", "a, b", "say \"hi\""},
                                 {"2", "", "two\nlines"},
                                 {"3", "plain", "\"quoted, both\""}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            grid.SetItemText(row, col, texts[row][col]);
    ASSERT_TRUE(grid.SaveToFile(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A field with a comma or quote is written inside quotes with each inner quote doubled, and
    // lines end in a bare newline.
    EXPECT_TRUE(bytes.startsWith("#,Name,Value\n1,\"a, b\",\"say \"\"hi\"\"\"\n")) << bytes.data();
    // The heading row is written once, as the first line only.
    EXPECT_EQ(bytes.count("#,Name,Value"), 1); // the headings once

    GridPanel other;
    CGridCtrl loaded;
    ASSERT_TRUE(loaded.Create(QRect(0, 0, 300, 200), &other, 61));
    // Loading into a new grid sets the row and column counts from the file.
    ASSERT_TRUE(loaded.LoadFromFile(path));
    ASSERT_EQ(loaded.GetRowCount(), 4);
    ASSERT_EQ(loaded.GetColumnCount(), 3);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(loaded.GetItemText(row, col), texts[row][col]) << row << "," << col;
    // Loaded heading cells take centred, vertically centred, single-line formatting.
    EXPECT_EQ(loaded.GetItemFormat(0, 1), UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    EXPECT_GT(loaded.GetColumnWidth(1), 0);
}

// The grid is never created as a window; saving and loading still work, and the empty third row
// comes back as a row.
TEST_F(EditGridTest, AnEmptyRowOfAOneColumnGridComesBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("column.csv");
    const QStringList texts{"Head", "a", "", "c"};
    CGridCtrl grid;
    grid.SetRowCount(int(texts.size()));
    grid.SetColumnCount(1);
    for (int row = 0; row < texts.size(); ++row)
        grid.SetItemText(row, 0, texts[row]);
    ASSERT_TRUE(grid.SaveToFile(path));
    CGridCtrl loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    ASSERT_EQ(loaded.GetRowCount(), int(texts.size()));
    ASSERT_EQ(loaded.GetColumnCount(), 1);
    for (int row = 0; row < texts.size(); ++row)
        EXPECT_EQ(loaded.GetItemText(row, 0), texts[row]) << row;
}

TEST_F(EditGridTest, LoadingSplitsLinesAtCommas) {
    QTemporaryDir dir;
    struct Case {
        const char* content;
        int rows;
        int cols;
        const char* cell21; // row 2, column 1 ("-" when there is no such cell)
    } cases[] = {
        {"Name,Value\nx,1\ny,2\n", 3, 2, "2"},
        {"Name,Value,\nx,1,\ny,2\n", 3, 3, "2"},
        {"A,B\r\nx,1\r\n\r\ny,2", 3, 2, "2"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("in.csv");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        CGridCtrl grid;
        ASSERT_TRUE(grid.LoadFromFile(path));
        EXPECT_EQ(grid.GetRowCount(), c.rows) << c.content;
        EXPECT_EQ(grid.GetColumnCount(), c.cols) << c.content;
        EXPECT_EQ(grid.GetItemText(2, 1), c.cell21) << c.content;
        EXPECT_EQ(grid.GetItemText(1, 0), "x") << c.content;
    }
}

// The 2000-character cell is written by one grid and read back by another, so no line length limit
// cuts it.
TEST_F(EditGridTest, ALineLongerThanAThousandCharactersLoadsWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    const QString longText(2000, QChar('w'));
    {
        CGridCtrl grid;
        grid.SetRowCount(2);
        grid.SetColumnCount(2);
        grid.SetItemText(0, 0, "A");
        grid.SetItemText(0, 1, "B");
        grid.SetItemText(1, 0, "x");
        grid.SetItemText(1, 1, longText);
        ASSERT_TRUE(grid.SaveToFile(path));
    }
    CGridCtrl grid;
    ASSERT_TRUE(grid.LoadFromFile(path));
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, 1), longText);
}

TEST_F(EditGridTest, AFileThatCannotBeOpenedIsReported) {
    // Answers every message box with IDOK and counts them, so the failures report without blocking
    // the test.
    ScopedModalAnswerer answerer([](const ModalRequest&) { return IDOK; });
    CGridCtrl grid;
    Build(grid, 2);
    grid.SetItemText(1, 1, "kept");
    EXPECT_FALSE(grid.LoadFromFile("/nonexistent/folder/grid.csv"));
    EXPECT_FALSE(grid.SaveToFile("/nonexistent/folder/grid.csv"));
    // A failed load and a failed save each show one box, and the failed load leaves the grid's
    // cells as they were.
    EXPECT_EQ(answerer.MessageBoxCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, 1), "kept");
}

} // namespace
