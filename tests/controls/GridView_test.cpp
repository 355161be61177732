/*
 * Tests the grid's behaviour on screen: painting, mouse and key handling, wheel and scroll-bar
 * scrolling, hit testing, in-place edit endings, sizing and dialog attachment. PresetGrid builds
 * the preset list with ConfigurePresetGrid on a coloured GridPanel. The panel records the
 * WM_COMMAND messages and notifications the grid sends its owner. ScrollingGrid builds a 30 x 6
 * grid of 20 x 60 cells, larger than its window. Tests send QTest events to the viewport or keys
 * to the grid, then read focus, selection, item state and the panel's records. PresetGrid sets the
 * global g_nLanguage to 0 and restores it when destroyed.
 */
#include "ControlGrab.h"
#include "GridFixture.h"
#include "InPlaceEdit.h"
#include "LinkState.h"
#include "PopupMenu.h"
#include "SysColors.h"
#include "WidgetApplication.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// The colour the preset grid's lines are expected to have in the grabbed image.
const QColor kGridBlue(51, 153, 255);

// The machine-preset list on a light dialog panel, shown and active.
struct PresetGrid : ::testing::Test {
    PresetGrid() {
        // languageBefore has already been set by its member initialiser before this body runs, so
        // it holds the previous language for the destructor.
        g_nLanguage = 0;
        panel.resize(420, 230);
        QPalette p = panel.palette();
        p.setColor(QPalette::Window, QColor(227, 228, 238));
        panel.setPalette(p);
        grid.Create(QRect(10, 10, 400, 210), &panel, 2724);
        ConfigurePresetGrid(grid, "No.", "Preset");
        panel.ShowActive();
        QCoreApplication::processEvents();
        // Messages from creating and showing the grid are dropped, so each test sees only what it
        // causes.
        panel.Clear();
    }
    ~PresetGrid() override { g_nLanguage = languageBefore; }

    // A point inside a cell, a few pixels from its left edge and its vertical middle.
    QPoint In(int row, int col) const {
        QRect rect;
        // EXPECT rather than ASSERT, so a bad cell reports its row and column but still returns a
        // point.
        EXPECT_TRUE(grid.GetCellRect(row, col, &rect)) << row << "," << col;
        return QPoint(rect.left() + 5, rect.center().y());
    }
    // Mouse events go to the viewport, which is the widget that paints the cells.
    QWidget* Surface() { return grid.viewport(); }
    std::vector<GridPanel::Message> CommandsWithId(unsigned id) const {
        std::vector<GridPanel::Message> found;
        for (const auto& m : panel.messages)
            if (m.msg == WM_COMMAND && LOWORD(m.wParam) == id) found.push_back(m);
        return found;
    }

    int languageBefore = g_nLanguage.load();
    GridPanel panel;
    CComboGridCtrl grid;
};

} // namespace

TEST_F(PresetGrid, GrabShowsTheSelectedRowAndBlueGridLines) {
    for (int language : {0, 1}) {
        // Both languages are drawn, with the headings set to match each one.
        g_nLanguage = language;
        grid.SetItemText(0, 0, language ? QString::fromUtf16(u"序号") : QString("No."));
        grid.SetItemText(0, 1, language ? QString::fromUtf16(u"预置场景") : QString("Preset"));
        const QImage image =
            GrabControl(grid, language ? "grid-preset-chinese" : "grid-preset-english");
        QRect selected, plain;
        ASSERT_TRUE(grid.GetCellRect(1, 1, &selected));
        ASSERT_TRUE(grid.GetCellRect(3, 1, &plain));
        // Row 1 is the selected row after setup, so its cell fills with the highlight colour while
        // row 3 stays the window colour.
        EXPECT_EQ(PixelAt(image, selected.left() + 3, selected.top() + 3),
                  GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(PixelAt(image, plain.left() + 3, plain.top() + 3), GetSysColor(COLOR_WINDOW));
        // Highlight text on the selected cell, window text on the others.
        EXPECT_GT(CountNear(image, selected.adjusted(1, 1, -1, -1), Qt::white, 30), 20);
        EXPECT_GT(CountNear(image, plain.adjusted(1, 1, -1, -1), Qt::black, 120), 20);
        // The grid lines: along every row's bottom and the column's right edge.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            QRect rect;
            grid.GetCellRect(row, 1, &rect);
            // Each data row's bottom pixel row and its right pixel column must be the grid-line
            // colour.
            EXPECT_EQ(PixelAt(image, rect.left() + 20, rect.bottom()), kGridBlue) << row;
            EXPECT_EQ(PixelAt(image, rect.right(), rect.top() + 2), kGridBlue) << row;
        }
        // The heading of the focus row's column is drawn sunken, another raised: the top-left
        // corner cell is raised (white top edge).
        QRect corner;
        grid.GetCellRect(0, 0, &corner);
        // A raised cell has a light top edge and a dark right edge.
        EXPECT_EQ(PixelAt(image, corner.left() + 4, corner.top()), GetSysColor(COLOR_3DHIGHLIGHT));
        EXPECT_EQ(PixelAt(image, corner.right(), corner.top() + 4), GetSysColor(COLOR_3DDKSHADOW));
        // Headings in fixed-cell colours, text on them.
        QRect heading;
        grid.GetCellRect(0, 1, &heading);
        EXPECT_GT(CountNear(image, heading.adjusted(2, 2, -2, -2), Qt::black, 120), 10);
    }
}

TEST_F(PresetGrid, RightPressSelectsTheRowAndOpensTheMenu) {
    struct Case {
        int language;
        const char16_t* deleteText;
    };
    const Case cases[] = {{0, u"Delete Machine Preset(&D)"}, {1, u"删除 机器预置场景(&D)"}};
    for (const Case& c : cases) {
        g_nLanguage = c.language;
        panel.Clear();
        std::vector<std::pair<UINT, QString>> shown;
        // The answerer records each menu entry's id and text, then picks the delete entry as if
        // the user had clicked it.
        ScopedPopupMenuAnswerer answer([&](QMenu& menu, const QPoint&) -> UINT {
            for (QAction* action : menu.actions())
                shown.emplace_back(action->data().toUInt(), action->text());
            return IDM_GRID_DELETE_PRESET;
        });
        // A press alone opens the menu; the release is sent later.
        QTest::mousePress(Surface(), Qt::RightButton, {}, In(3, 1));
        // Exactly three entries are expected, with ids 714, 713 and 715 in that order.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].first, 714u);
        EXPECT_EQ(shown[1].first, 713u);
        EXPECT_EQ(shown[2].first, 715u);
        EXPECT_EQ(shown[2].second, QString::fromUtf16(c.deleteText));
        // The command is posted, not sent, so the test waits for it to arrive.
        ASSERT_TRUE(panel.WaitFor(WM_COMMAND, 1));
        // The chosen entry reaches the owner as one WM_COMMAND with id 715, the delete entry's id.
        ASSERT_EQ(CommandsWithId(715).size(), 1u);
        EXPECT_EQ(grid.GetRightClickCell(), GridCellId(3, 1));
        EXPECT_TRUE(grid.IsCellSelected(3, 1));
        EXPECT_FALSE(grid.IsCellSelected(1, 1));
        // A right press on a row that is not the focus row selects it and leaves no focus cell.
        EXPECT_FALSE(grid.GetFocusCell().IsValid());
        // The release and a left click on row 1 restore the first row's selection before the next
        // language runs.
        QTest::mouseRelease(Surface(), Qt::RightButton, {}, In(3, 1));
        QTest::mouseClick(Surface(), Qt::LeftButton, {}, In(1, 1));
    }
}

TEST_F(PresetGrid, RightPressOnTheHeaderOrTheFocusCellKeepsTheSelection) {
    int menus = 0;
    ScopedPopupMenuAnswerer answer([&](QMenu&, const QPoint&) -> UINT {
        ++menus;
        return 0;
    });
    QTest::mousePress(Surface(), Qt::RightButton, {}, In(0, 1));
    // A right press on the heading opens no menu and keeps row 1 selected.
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(grid.IsCellSelected(1, 1));
    QTest::mousePress(Surface(), Qt::RightButton, {}, In(1, 1));
    // A right press on the focus cell does open the menu, but it keeps the selection and enters
    // MousePrepareEdit.
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(grid.GetMouseMode(), MousePrepareEdit);
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(1, 1));
    EXPECT_TRUE(grid.IsCellSelected(1, 1));
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    // The answer 0 picks no entry, so no command is posted.
    EXPECT_TRUE(panel.Of(WM_COMMAND).empty());
    // The button comes up again, so that no later test sees it held.
    QTest::mouseRelease(Surface(), Qt::RightButton, {}, In(1, 1));
}

TEST_F(PresetGrid, DoubleClickNotifiesTheRow) {
    // Column 1 is a data cell and column 0 a heading cell; both report the row that was clicked.
    for (int col : {1, 0}) {
        panel.Clear();
        QTest::mouseClick(Surface(), Qt::LeftButton, {}, In(2, col));
        // The click before the double click mirrors what the window system sends for the first
        // press.
        QTest::mouseDClick(Surface(), Qt::LeftButton, {}, In(2, col));
        QTest::mouseRelease(Surface(), Qt::LeftButton, {}, In(2, col));
        const auto codes = panel.NotifyCodes();
        ASSERT_FALSE(codes.empty()) << col;
        EXPECT_EQ(codes.back(), NM_DBLCLK);
        EXPECT_EQ(panel.NotifyCells().back(), GridCellId(2, col));
        // idFrom is the id the grid was created with.
        EXPECT_EQ(panel.notes.back().hdr.idFrom, 2724u);
    }
}

TEST_F(PresetGrid, LeftPressSelectsTheRowsCellAndReleasePostsTheCommand) {
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, In(4, 0));
    // A press in the fixed column moves the focus to the row's data cell (4,1).
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(4, 1));
    // The state is exactly CellSelected, with no other flags.
    EXPECT_EQ(grid.GetItemState(4, 1), CellSelected);
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    ASSERT_TRUE(panel.WaitFor(WM_COMMAND, 1));
    const auto commands = CommandsWithId(2724);
    ASSERT_EQ(commands.size(), 1u);
    // The command carries the control id, a notify code of 0 in the high word, and the grid itself
    // as lParam.
    EXPECT_EQ(HIWORD(commands[0].wParam), 0u);
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(&grid));
}

TEST_F(PresetGrid, HeaderPressChangesNothingButPostsTheCommand) {
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, In(0, 1));
    // A heading press changes neither the focus nor the selection, and sends no notification.
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(1, 1));
    EXPECT_TRUE(grid.IsCellSelected(1, 1));
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    EXPECT_EQ(grid.GetMouseMode(), MouseNone);
    ASSERT_TRUE(panel.WaitFor(WM_COMMAND, 1));
    EXPECT_EQ(CommandsWithId(2724).size(), 1u);
    EXPECT_TRUE(panel.NotifyCodes().empty());

    // A press outside every cell posts nothing.
    panel.Clear();
    // A point near the viewport's right edge, at y 5, lies outside every cell. qWait lets any
    // posted message arrive before the check.
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(Surface()->width() - 2, 5));
    QTest::qWait(20);
    EXPECT_TRUE(panel.Of(WM_COMMAND).empty());
}

TEST_F(PresetGrid, DeleteKeyClearsTheCellAndNotifies) {
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.GetItemText(1, 1), QString());
    // Clearing the cell marks it modified and notifies the owner with LVN_DELETEITEM for that
    // cell.
    EXPECT_TRUE(grid.GetModified(1, 1));
    ASSERT_FALSE(panel.notes.empty());
    EXPECT_EQ(panel.NotifyCodes().back(), LVN_DELETEITEM);
    EXPECT_EQ(panel.NotifyCells().back(), GridCellId(1, 1));

    // A read-only cell stays.
    panel.Clear();
    grid.SetItemText(1, 1, "Memory1");
    // The read-only flag keeps the text and stops the notification.
    grid.SetItemState(1, 1, CellSelected | CellReadOnly);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.GetItemText(1, 1), "Memory1");
    EXPECT_TRUE(panel.notes.empty());
}

TEST_F(PresetGrid, ArrowKeysWrapInsideTheNonFixedRows) {
    grid.setFocus();
    struct Step {
        Qt::Key key;
        GridCellId focus;
    };
    // Trace from the focus at (1,1): Up wraps to the last row 6 and Down wraps back to 1. Right
    // and Left stay put because column 1 is the only non-fixed column. End goes to 6, and Home
    // goes to 1.
    const Step steps[] = {
        {Qt::Key_Up, {6, 1}},    {Qt::Key_Down, {1, 1}}, {Qt::Key_Down, {2, 1}},
        {Qt::Key_Right, {2, 1}}, {Qt::Key_Left, {2, 1}}, {Qt::Key_End, {6, 1}},
        {Qt::Key_Down, {1, 1}},  {Qt::Key_Home, {1, 1}},
    };
    for (const Step& s : steps) {
        QTest::keyClick(&grid, s.key);
        EXPECT_EQ(grid.GetFocusCell(), s.focus) << s.key;
        EXPECT_TRUE(grid.IsCellSelected(s.focus.row, s.focus.col));
        EXPECT_EQ(grid.GetSelectedCount(), 1);
    }
}

TEST_F(PresetGrid, WheelPostsLineOrPageScrolls) {
    struct Case {
        int lines;
        short delta;
        int up, down, pageUp, pageDown;
    };
    // Each case gives rows per notch, the wheel delta, and the expected counts of line up, line
    // down, page up and page down. For example, 3 rows with a delta of 60 is half a notch, so 1.5
    // rows, giving 1 line up. A delta of 30 gives 0. A value of -1 switches to pages: a delta of
    // -120 is one page down.
    const Case cases[] = {
        {3, 120, 3, 0, 0, 0},  {3, 60, 1, 0, 0, 0},  {3, -120, 0, 3, 0, 0},  {3, 30, 0, 0, 0, 0},
        {1, -240, 0, 2, 0, 0}, {-1, 60, 0, 0, 0, 0}, {-1, -120, 0, 0, 0, 1}, {-1, 240, 0, 0, 2, 0},
    };
    // A recording stand-in that sees what the wheel posts to the grid.
    class Recording : public CGridCtrl {
    public:
        LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
            if (msg == WM_VSCROLL) codes.push_back(LOWORD(wParam));
            return CGridCtrl::OnMessage(msg, wParam, lParam);
        }
        std::vector<unsigned> codes;
    };
    for (const Case& c : cases) {
        // A fresh grid for each case, never created as a window, so earlier cases cannot add
        // codes.
        Recording g;
        g.SetRowsPerWheelNotch(c.lines);
        g.OnMouseWheel(0, c.delta, {});
        // The scroll messages are posted, so none are recorded until events are processed.
        EXPECT_TRUE(g.codes.empty()) << "posted, not sent";
        QCoreApplication::processEvents();
        const auto count = [&](unsigned code) {
            return static_cast<int>(std::count(g.codes.begin(), g.codes.end(), code));
        };
        EXPECT_EQ(count(SB_LINEUP), c.up) << c.lines << " " << c.delta;
        EXPECT_EQ(count(SB_LINEDOWN), c.down) << c.lines << " " << c.delta;
        EXPECT_EQ(count(SB_PAGEUP), c.pageUp) << c.lines << " " << c.delta;
        EXPECT_EQ(count(SB_PAGEDOWN), c.pageDown) << c.lines << " " << c.delta;
    }
}

namespace {

// A taller list in a small window, so that it scrolls.
struct ScrollingGrid : ::testing::Test {
    ScrollingGrid() {
        panel.resize(260, 160);
        grid.Create(QRect(0, 0, 240, 140), &panel, 60);
        grid.SetRowCount(30);
        grid.SetColumnCount(6);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        // Rows are 20 pixels high and columns 60 wide, so one scroll line is 20 pixels vertically.
        SizeCells(grid, 20, 60);
        panel.ShowActive();
        QCoreApplication::processEvents();
        // Scroll ranges are reset after showing, once the viewport size is known.
        grid.ResetScrollBars();
    }
    GridPanel panel;
    CGridCtrl grid;
};

} // namespace

TEST_F(ScrollingGrid, WheelNotchScrollsThreeRowsUp) {
    grid.SetRowsPerWheelNotch(3);
    grid.EnsureVisible(20, 1);
    const int before = grid.GetTopleftNonFixedCell().row;
    // Bringing row 20 into view scrolls far enough down that three rows up stays inside the range.
    ASSERT_GT(before, 4);
    QWheelEvent wheel(QPointF(50, 50), grid.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &wheel);
    // The wheel posts its scrolls, so they take effect only once events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, before - 3);
}

TEST_F(ScrollingGrid, ScrollingMovesByWholeRowsAndColumns) {
    EXPECT_EQ(grid.GetTopleftNonFixedCell(), GridCellId(1, 1));
    SendMessage(&grid, WM_VSCROLL, SB_LINEDOWN, 0);
    // Vertical scroll positions are in pixels: one line is one 20-pixel row.
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 20);
    EXPECT_EQ(grid.GetTopleftNonFixedCell(), GridCellId(2, 1));
    SendMessage(&grid, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(grid.GetTopleftNonFixedCell(), GridCellId(2, 2));
    // A cell scrolled out above has no rectangle, and the first non-fixed column is no longer
    // visible.
    QRect rect;
    // A cell scrolled out above has no rectangle, so GetCellRect returns false.
    EXPECT_FALSE(grid.GetCellRect(1, 1, &rect));
    EXPECT_FALSE(grid.IsCellVisible(2, 1));
    EXPECT_TRUE(grid.IsCellVisible(2, 2));
    SendMessage(&grid, WM_VSCROLL, SB_BOTTOM, 0);
    // SB_BOTTOM scrolls to the scroll bar's maximum, which brings the last row into view.
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), grid.verticalScrollBar()->maximum());
    EXPECT_TRUE(grid.IsCellVisible(29, 2));
    SendMessage(&grid, WM_VSCROLL, SB_TOP, 0);
    SendMessage(&grid, WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(grid.GetTopleftNonFixedCell(), GridCellId(1, 1));

    // Keys scroll the focus cell into view.
    grid.SetFocusCellRowCol(1, 1);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(29, 1));
    EXPECT_TRUE(grid.IsCellVisible(29, 1));
    // The wrap brings row 1 into view and then steps one more line down, as a Down key does.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(1, 1));
    // After the wrap the top non-fixed row is 2, not 1.
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 2);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&grid, Qt::Key_Right);
    // Four Right steps from column 1 reach column 5, the last column, and scroll it into view.
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(1, 5));
    EXPECT_TRUE(grid.IsCellVisible(1, 5));
    const QImage image = GrabControl(grid, "grid-scrolled");
    EXPECT_FALSE(image.isNull());
}

TEST_F(ScrollingGrid, HitTestingAndDividers) {
    struct Case {
        QPoint point;
        bool allowFixed;
        GridCellId cell;
    };
    // (5,5) is in fixed cell (0,0) and gives (-1,-1) when fixed cells are not allowed. (65,25)
    // falls in columns 60–119 and rows 20–39, so it is (1,1). (-1,30) gives row 1 with no column.
    // (59,19) is the last pixel of (0,0).
    const Case cases[] = {
        {{5, 5}, true, {0, 0}},    {{5, 5}, false, {-1, -1}}, {{65, 25}, true, {1, 1}},
        {{125, 45}, true, {2, 2}}, {{-1, 30}, true, {1, -1}}, {{59, 19}, true, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.GetCellFromPt(c.point, c.allowFixed), c.cell)
            << c.point.x() << "," << c.point.y();
    // Right of the last column: no column.
    grid.SetColumnCount(2);
    EXPECT_EQ(grid.GetCellFromPt({200, 30}).col, -1);
    // One pixel below a row's top edge: a divider in row 1, none in row 0.
    EXPECT_FALSE(grid.MouseOverRowResizeArea({5, 1}));
    // y 21 is one pixel below row 1's top edge, inside the fixed column. At x 70, in a data
    // column, there is no divider.
    EXPECT_TRUE(grid.MouseOverRowResizeArea({5, 21}));
    EXPECT_FALSE(grid.MouseOverRowResizeArea({70, 21}));
}

TEST(GridMouse, EditableGridClickKeepsReadOnlyAndModifiedMarks) {
    GridPanel panel;
    CGridCtrl grid(4, 3, 1, 1);
    grid.Create(QRect(0, 0, 200, 100), &panel, 61);
    SizeCells(grid, 20, 60);
    panel.ShowActive();
    grid.SetItemState(2, 2, CellReadOnly | CellModified);
    // (130,50) falls in column 2 (pixels 120–179) and row 2 (pixels 40–59).
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(130, 50));
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(2, 2));
    // In an editable grid the click adds CellSelected to the existing read-only and modified
    // flags.
    EXPECT_EQ(grid.GetItemState(2, 2), CellReadOnly | CellModified | CellSelected);
    EXPECT_FALSE(grid.IsCellEditable(2, 2));

    // A grid that is not editable marks its focus cell exactly selected.
    grid.SetEditable(false);
    grid.SetItemState(1, 2, CellReadOnly);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(130, 30));
    // After SetEditable(false) the click sets the state to exactly CellSelected, which drops the
    // read-only flag.
    EXPECT_EQ(grid.GetItemState(1, 2), CellSelected);
}

TEST(GridKeys, WrapsUseTheFixedCounts) {
    GridPanel panel;
    // Two fixed rows and two fixed columns leave rows 2 to 5 and columns 2 to 4 for the focus.
    CGridCtrl grid(6, 5, 2, 2);
    grid.Create(QRect(0, 0, 400, 200), &panel, 62);
    SizeCells(grid, 20, 50);
    panel.ShowActive();
    grid.SetFocusCellRowCol(5, 4);
    grid.setFocus();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        GridCellId focus;
    };
    // From (5,4), Tab wraps to the first non-fixed cell (2,2). Up from row 2 wraps to row 5, and
    // Down wraps back. Left at column 2 stays, because the row wrap does not apply sideways.
    const Step steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, {2, 2}},        {Qt::Key_Tab, Qt::NoModifier, {2, 3}},
        {Qt::Key_Backtab, Qt::ShiftModifier, {2, 2}}, {Qt::Key_Up, Qt::NoModifier, {5, 2}},
        {Qt::Key_Down, Qt::NoModifier, {2, 2}},       {Qt::Key_Left, Qt::NoModifier, {2, 2}},
    };
    for (const Step& s : steps) {
        QTest::keyClick(&grid, s.key, s.modifiers);
        EXPECT_EQ(grid.GetFocusCell(), s.focus) << s.key;
    }
    // Ctrl+A selects every non-fixed cell.
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    // The range covers rows 2 to 5 and columns 2 to 4, every non-fixed cell.
    EXPECT_EQ(grid.GetSelectedCellRange(), GridCellRange(2, 2, 5, 4));
}

TEST(GridKeys, EditableGridPassesTypedCharactersToTheEditStart) {
    class Recording : public CGridCtrl {
    public:
        using CGridCtrl::CGridCtrl;
        void OnEditCell(int row, int col, UINT ch) override {
            edits.push_back({row, col, ch});
            CGridCtrl::OnEditCell(row, col, ch);
        }
        struct Edit {
            int row, col;
            UINT ch;
        };
        std::vector<Edit> edits;
    };
    GridPanel panel;
    Recording grid(3, 3, 1, 1);
    grid.Create(QRect(0, 0, 200, 100), &panel, 63);
    panel.ShowActive();
    grid.SetFocusCellRowCol(1, 1);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_K);
    ASSERT_EQ(grid.edits.size(), 1u);
    // With no Shift held the K key arrives as lowercase 'k', and the edit starts in the focus
    // cell's row.
    EXPECT_EQ(grid.edits[0].ch, static_cast<UINT>('k'));
    EXPECT_EQ(grid.edits[0].row, 1);
    // The edit start tells the owner (-105) for an editable, visible cell.
    EXPECT_EQ(panel.NotifyCodes().back(), LVN_BEGINLABELEDIT);
}

TEST(GridKeys, EnterAndEscReachTheDialogAroundTheGrid) {
    QDialog dialog;
    dialog.resize(300, 200);
    QPushButton ok(QStringLiteral("OK"), &dialog);
    ok.setGeometry(10, 160, 80, 24);
    ok.setDefault(true);
    int pressed = 0;
    QObject::connect(&ok, &QPushButton::clicked, [&] { ++pressed; });
    CGridCtrl grid(3, 3, 1, 1);
    grid.Create(QRect(0, 0, 200, 100), &dialog, 64);
    // Even in an editable grid, Return, Enter and Escape go to the dialog and start no in-place
    // edit.
    grid.SetEditable(true);
    struct Case {
        Qt::Key key;
        int pressed;
        bool open;
    };
    // Return and Enter click the default button once and leave the dialog open; Escape closes it
    // without a click.
    for (const Case& c : {Case{Qt::Key_Return, 1, true}, Case{Qt::Key_Enter, 1, true},
                          Case{Qt::Key_Escape, 0, false}}) {
        pressed = 0;
        dialog.show();
        dialog.activateWindow();
        (void)QTest::qWaitForWindowActive(&dialog);
        grid.SetFocusCellRowCol(1, 1);
        grid.setFocus();
        QTest::keyClick(&grid, c.key);
        EXPECT_EQ(pressed, c.pressed) << c.key;
        EXPECT_EQ(dialog.isVisible(), c.open) << c.key;
        EXPECT_EQ(grid.findChild<CInPlaceEdit*>(), nullptr) << c.key; // no edit started
    }
}

TEST_F(PresetGrid, HeadingsOfTheFocusRowAndColumnAreSunken) {
    const QImage image = GrabControl(grid, "grid-preset-headings");
    QRect focusColumnHeading, otherRowHeading;
    ASSERT_TRUE(grid.GetCellRect(0, 1, &focusColumnHeading));
    ASSERT_TRUE(grid.GetCellRect(3, 0, &otherRowHeading));
    // Sunken: dark top edge; raised: light top edge.
    EXPECT_EQ(PixelAt(image, focusColumnHeading.left() + 6, focusColumnHeading.top()),
              GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(PixelAt(image, otherRowHeading.left() + 6, otherRowHeading.top()),
              GetSysColor(COLOR_3DHIGHLIGHT));
}

TEST_F(PresetGrid, DoubleClickOnAHiddenRowScrollsItIntoViewWithoutAnEditor) {
    // A 90-pixel-high grid cannot show row 6, so the edit call must scroll to it.
    grid.resize(400, 90);
    QCoreApplication::processEvents();
    ASSERT_FALSE(grid.IsCellVisible(6, 1));
    panel.Clear();
    // VK_LBUTTON stands for an edit started by the mouse.
    grid.OnEditCell(6, 1, VK_LBUTTON);
    EXPECT_TRUE(grid.IsCellVisible(6, 1));
    QRect rect;
    ASSERT_TRUE(grid.GetCellRect(6, 1, &rect));
    // The row is scrolled fully into view: its bottom is inside the viewport.
    EXPECT_LE(rect.bottom(), grid.viewport()->height());
    // Not editable: no edit starts.
    EXPECT_TRUE(panel.notes.empty());
}

TEST(GridMouse, DoubleClickBeyondTheFirstNonFixedColumnSendsNothing) {
    GridPanel panel;
    CGridCtrl grid(4, 3, 1, 1);
    grid.Create(QRect(0, 0, 200, 100), &panel, 64);
    SizeCells(grid, 20, 60);
    grid.SetEditable(false);
    panel.ShowActive();
    // x 90 is in column 1, the first non-fixed column, and x 150 is in column 2; only column 1
    // sends NM_DBLCLK.
    for (const auto& [x, notified] : {std::pair{90, true}, std::pair{150, false}}) {
        panel.Clear();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(x, 30));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(x, 30));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(x, 30));
        const auto codes = panel.NotifyCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_DBLCLK), notified ? 1 : 0) << x;
    }
}

TEST(GridMouse, PlatformDoubleClickWithASecondPressCountsOnce) {
    // The window system sends press, release, press, double click, release.
    GridPanel panel;
    CGridCtrl grid(4, 2, 1, 1);
    grid.Create(QRect(0, 0, 200, 100), &panel, 65);
    SizeCells(grid, 20, 60);
    grid.SetEditable(false);
    panel.ShowActive();
    const QPoint at(90, 30);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, quint64 time) {
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(grid.viewport(), &event);
    };
    // Timestamps 50 ms apart. The second press and the double click share 10100, as the window
    // system stamps them.
    send(QEvent::MouseButtonPress, Qt::LeftButton, 10000);
    send(QEvent::MouseButtonRelease, Qt::NoButton, 10050);
    send(QEvent::MouseButtonPress, Qt::LeftButton, 10100);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, 10100);
    send(QEvent::MouseButtonRelease, Qt::NoButton, 10150);
    const auto codes = panel.NotifyCodes();
    // The second press must not add another double click, and the mouse mode returns to MouseNone
    // after the release.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_DBLCLK), 1);
    EXPECT_EQ(grid.GetMouseMode(), MouseNone);
}

TEST(GridKeys, TabWrapScrollsToTheStartOfTheNextLine) {
    GridPanel panel;
    CGridCtrl grid(30, 8, 1, 1);
    grid.Create(QRect(0, 0, 240, 140), &panel, 66);
    SizeCells(grid, 20, 60);
    panel.ShowActive();
    QCoreApplication::processEvents();
    grid.ResetScrollBars();
    // Starting from the last cell (29,7), which is scrolled into view, Tab wraps to (1,1).
    grid.SetFocusCellRowCol(29, 7);
    grid.EnsureVisible(29, 7);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(1, 1));
    // The wrap scrolls back to the left edge and puts row 2 at the top, as the Down wrap does in
    // ScrollingGrid.
    EXPECT_EQ(grid.GetScrollPos32(SB_HORZ), 0);
    EXPECT_EQ(grid.GetTopleftNonFixedCell(), GridCellId(2, 1));
}

TEST(GridEdit, EndOfAnInPlaceEditStoresTheTextAndMovesOn) {
    class Recording : public CGridCtrl {
    public:
        using CGridCtrl::CGridCtrl;
        void OnEditCell(int row, int col, UINT ch) override {
            edits.emplace_back(row, col);
            keys.push_back(ch);
            CGridCtrl::OnEditCell(row, col, ch);
        }
        std::vector<GridCellId> edits;
        std::vector<UINT> keys;
    };
    GridPanel panel;
    Recording grid(4, 3, 1, 1);
    grid.Create(QRect(0, 0, 200, 100), &panel, 67);
    SizeCells(grid, 20, 60);
    panel.ShowActive();
    grid.SetFocusCellRowCol(1, 1);
    panel.Clear();

    // A hand-built version of the notification the in-place editor sends when it ends; param
    // carries the key that ended the edit.
    GridDispInfo info;
    info.hdr.hwndFrom = &grid;
    info.hdr.idFrom = IDC_INPLACE_CONTROL;
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.row = 1;
    info.item.col = 1;
    info.item.mask = ItemMaskText | ItemMaskParam;
    info.item.text = "typed";
    info.item.param = VK_DOWN;
    // VK_DOWN stores the text, marks the cell modified, moves the focus down and starts a new edit
    // at (2,1) with the same key.
    SendMessage(&grid, WM_NOTIFY, IDC_INPLACE_CONTROL, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(grid.GetItemText(1, 1), "typed");
    EXPECT_TRUE(grid.GetModified(1, 1));
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(2, 1));
    ASSERT_EQ(grid.edits.size(), 1u);
    EXPECT_EQ(grid.edits[0], GridCellId(2, 1));
    EXPECT_EQ(grid.keys[0], VK_DOWN);
    const auto codes = panel.NotifyCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_ENDLABELEDIT), codes.end());

    // Return ends the edit without moving on.
    info.item.text = "again";
    info.item.param = VK_RETURN;
    SendMessage(&grid, WM_NOTIFY, IDC_INPLACE_CONTROL, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(grid.GetItemText(1, 1), "again");
    // Return stores the text but starts no new edit, so the list keeps its single entry.
    EXPECT_EQ(grid.edits.size(), 1u);
}

TEST(GridSizes, FontAndAutoSize) {
    GridPanel panel;
    CGridCtrl grid;
    grid.Create(QRect(0, 0, 200, 100), &panel, 68);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    grid.SetFont(font);
    const QFontMetrics metrics(font);
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    // The margin is the width of one space in the grid's font.
    EXPECT_EQ(grid.GetMargin(), blank);
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    // The default row height is the font height plus leading plus two margins.
    EXPECT_EQ(grid.GetRowHeight(1), metrics.height() + metrics.leading() + 2 * blank);
    // The default column width is twelve average characters plus two margins.
    EXPECT_EQ(grid.GetColumnWidth(1), 12 * metrics.averageCharWidth() + 2 * blank);

    // The heading is measured in weight 600, with four margins across and two down.
    grid.SetItemText(0, 1, "Heading");
    grid.SetItemText(1, 1, "x");
    ASSERT_TRUE(grid.AutoSizeColumn(1));
    QFont heavy = font;
    heavy.setWeight(QFont::DemiBold);
    // The heading is wider than the data text "x", so it sets the width.
    EXPECT_EQ(grid.GetColumnWidth(1), QFontMetrics(heavy).horizontalAdvance("Heading") + 4 * blank);
    ASSERT_TRUE(grid.AutoSizeRow(1));
    // An auto-sized row has no leading: the font height plus two margins.
    EXPECT_EQ(grid.GetRowHeight(1), metrics.height() + 2 * blank);
    // Column 2 does not exist in a two-column grid, so auto-sizing it fails.
    EXPECT_FALSE(grid.AutoSizeColumn(2));
}

TEST(GridSizes, SystemColourChangeKeepsProgramColours) {
    CGridCtrl grid;
    grid.SetTextBkColor(QColor(10, 20, 30));
    // A colour the program has set survives a system colour change; the colours left at their
    // defaults follow the system.
    grid.OnSysColorChange();
    EXPECT_EQ(grid.GetTextBkColor(), QColor(10, 20, 30));
    EXPECT_EQ(grid.GetFixedBkColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(grid.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
}

TEST(GridWindow, DialogExchangeAttachesThePlacedControl) {
    GridPanel dialog;
    QWidget placeholder(&dialog);
    SetDlgCtrlID(&placeholder, 2724);
    placeholder.setGeometry(5, 6, 150, 80);
    CComboGridCtrl grid;
    EXPECT_FALSE(grid.HasWindow());
    // DDX_GridCtrl finds the placeholder by id and puts the grid in its place, with the same id
    // and geometry.
    DDX_GridCtrl(&dialog, 2724, grid);
    EXPECT_TRUE(grid.HasWindow());
    EXPECT_EQ(grid.GetDlgCtrlID(), 2724);
    EXPECT_EQ(grid.geometry(), QRect(5, 6, 150, 80));
    EXPECT_EQ(GetDlgItem(&dialog, 2724), &grid);
    // A grid that already has a window is left as it is.
    DDX_GridCtrl(&dialog, 2724, grid); // already a window: nothing
    CGridCtrl other;
    // With no control of that id on the dialog, the exchange throws std::logic_error.
    EXPECT_THROW(DDX_GridCtrl(&dialog, 999, other), std::logic_error);
}

TEST_F(ScrollingGrid, ScrollBarActionsStepByRows) {
    QScrollBar* bar = grid.verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A single step is one 20-pixel row, which puts row 2 at the top.
    EXPECT_EQ(bar->value(), 20);
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step is the viewport height less 20 pixels.
    EXPECT_EQ(bar->value(), 20 + grid.viewport()->height() - 20);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(bar->value(), 0);
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid.GetTopleftNonFixedCell().col, 2);
}

TEST(GridPaint, CellStatesDrawTheirLooks) {
    // The grid is never created as a window; DrawCell paints straight onto the image.
    CGridCtrl grid(3, 3, 1, 1);
    SizeCells(grid, 20, 40);
    grid.SetItemState(1, 1, CellFocused);
    grid.SetItemState(1, 2, CellSelected);
    grid.SetItemBkColour(2, 1, QColor(200, 10, 10));
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    const QRect focused(40, 20, 40, 20), selected(80, 20, 40, 20), coloured(40, 40, 40, 20);
    // Each rectangle is shrunk by one pixel on the right and bottom, so adjacent cells do not
    // overlap.
    grid.DrawCell(&painter, 1, 1, focused.adjusted(0, 0, -1, -1));
    grid.DrawCell(&painter, 1, 2, selected.adjusted(0, 0, -1, -1));
    grid.DrawCell(&painter, 2, 1, coloured.adjusted(0, 0, -1, -1));
    painter.end();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("grid-cell-states.png"));
    // A focused cell gets a black border at its left edge and keeps the window colour inside.
    EXPECT_EQ(PixelAt(image, focused.left(), focused.top() + 5), QColor(Qt::black));
    EXPECT_EQ(PixelAt(image, focused.left() + 5, focused.top() + 5), GetSysColor(COLOR_WINDOW));
    // A selected cell is filled with the highlight colour up to its left edge.
    EXPECT_EQ(PixelAt(image, selected.left(), selected.top() + 5), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(PixelAt(image, coloured.left() + 5, coloured.top() + 5), QColor(200, 10, 10));
}

TEST(GridEdit, EditCommandsAreEnabledByTheirState) {
    CGridCtrl grid(3, 3, 1, 1);
    // Copy needs a selection, so it is off until a range is selected.
    EXPECT_FALSE(grid.CanEditCopy());
    grid.SetSelectedRange(1, 1, 1, 1);
    EXPECT_TRUE(grid.CanEditCopy());
    EXPECT_TRUE(grid.CanEditCut());
    QGuiApplication::clipboard()->setText("x");
    // Paste needs a focus cell as well as text on the clipboard.
    EXPECT_FALSE(grid.CanEditPaste());
    grid.SetFocusCellRowCol(1, 1);
    EXPECT_TRUE(grid.CanEditPaste());
    grid.SetEditable(false);
    // A grid that is not editable disables cut and paste, but select all stays enabled.
    EXPECT_FALSE(grid.CanEditCut());
    EXPECT_FALSE(grid.CanEditPaste());
    EXPECT_TRUE(grid.CanEditSelectAll());
}
