/*
 * Maps the toolkit's mouse and wheel events onto handlers that take MK_ key flags, and keeps row
 * heights and column widths as unsigned pixel vectors indexed by row and column. Visibility,
 * auto-sizing and fit-to-window spreading are all derived from those vectors. A left click runs
 * press to OnLButtonDown and release to OnLButtonUp. A double click is recognised from its second
 * press and leaves m_mouseMode at MousePrepareEdit, so the release that follows opens the editor.
 * Scrolling is done by sending or posting WM_HSCROLL and WM_VSCROLL line or page codes to the grid
 * itself, and the right button selects a cell and opens the context menu.
 */
#include "GridCtrl.h"

#include "LinkState.h"
#include "PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <numeric>
#include <utility>

// The grid's sizes, visibility, mouse buttons, wheel and context menu.

namespace {

// Mouse-key flags of a mouse event.
WPARAM KeyFlags(const QMouseEvent* event) {
    // Only the left and right buttons and the Shift and Control keys are carried over; any other
    // button or modifier is dropped.
    WPARAM flags = 0;
    if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// Label for the context menu's delete-preset action, picked by g_nLanguage each time the menu
// opens.
constexpr const char16_t* kDeleteChinese = u"删除 机器预置场景(&D)";
constexpr const char16_t* kDeleteEnglish = u"Delete Machine Preset(&D)";

} // namespace

// --- Sizes ------------------------------------------------------------------------------------

int CGridCtrl::GetRowHeight(int nRow) const {
    // Any row outside 0..m_rowCount-1 gives -1 instead of a height.
    if (nRow < 0 || nRow >= m_rowCount) return -1;
    return static_cast<int>(m_rowHeights[static_cast<size_t>(nRow)]);
}

int CGridCtrl::GetColumnWidth(int nCol) const {
    if (nCol < 0 || nCol >= m_colCount) return -1;
    return static_cast<int>(m_colWidths[static_cast<size_t>(nCol)]);
}

// Sizes are stored unsigned, so a negative height is refused here instead of wrapping.
bool CGridCtrl::SetRowHeight(int nRow, int height) {
    if (nRow < 0 || nRow >= m_rowCount || height < 0) return false;
    m_rowHeights[static_cast<size_t>(nRow)] = static_cast<unsigned>(height);
    return true;
}

bool CGridCtrl::SetColumnWidth(int nCol, int width) {
    if (nCol < 0 || nCol >= m_colCount || width < 0) return false;
    m_colWidths[static_cast<size_t>(nCol)] = static_cast<unsigned>(width);
    return true;
}

// Sum over every column, fixed ones included; the unsigned total is cast back to int.
int CGridCtrl::GetVirtualWidth() const {
    return static_cast<int>(std::accumulate(m_colWidths.begin(), m_colWidths.end(), 0u));
}

int CGridCtrl::GetVirtualHeight() const {
    return static_cast<int>(std::accumulate(m_rowHeights.begin(), m_rowHeights.end(), 0u));
}

// Fixed columns are the leftmost m_fixedColCount, so their total width is where the scrolled
// columns start on screen.
int CGridCtrl::GetFixedColumnWidth() const {
    int width = 0;
    for (int col = 0; col < m_fixedColCount; ++col)
        width += GetColumnWidth(col);
    return width;
}

int CGridCtrl::GetFixedRowHeight() const {
    int height = 0;
    for (int row = 0; row < m_fixedRowCount; ++row)
        height += GetRowHeight(row);
    return height;
}

// Text size in the grid font, with one margin on each side in both directions.
QSize CGridCtrl::GetTextExtent(const QString& text) const {
    const QFontMetrics metrics(m_font);
    return {metrics.horizontalAdvance(text) + 2 * m_margin, metrics.height() + 2 * m_margin};
}

// Fixed cells are measured in demi-bold, so a column sized from them fits the heavier header text.
// The width adds two margins per side plus the image width, and the height is the larger of
// text-plus-margins and the image. Example: text 40 by 12, margin 2 and a 16 by 16 image give
// 40+8+16 = 64 by max(16, 16) = 16. pDC is not used.
QSize CGridCtrl::GetCellExtent(int nRow, int nCol, QPainter* /*pDC*/) {
    QFont font = *GetItemFont(nRow, nCol);
    if (nRow < m_fixedRowCount || nCol < m_fixedColCount) font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const QString text = GetItemText(nRow, nCol);
    QSize size(metrics.horizontalAdvance(text), metrics.height());
    size += QSize(4 * m_margin, 2 * m_margin);
    QSize image(0, 0);
    const int index = GetItemImage(nRow, nCol);
    // The image counts only when an image list is set and the index lies inside it; otherwise the
    // cell is text only.
    if (m_imageList && index >= 0 && index < static_cast<int>(m_imageList->size()))
        image = (*m_imageList)[static_cast<size_t>(index)].size();
    return {size.width() + image.width(), std::max(size.height(), image.height())};
}

// The width becomes the widest extent among all rows of the column, header rows included, and the
// scroll bars are recomputed on each call.
bool CGridCtrl::AutoSizeColumn(int nCol) {
    if (nCol < 0 || nCol >= m_colCount) return false;
    int width = 0;
    for (int row = 0; row < m_rowCount; ++row)
        width = std::max(width, GetCellExtent(row, nCol, nullptr).width());
    m_colWidths[static_cast<size_t>(nCol)] = static_cast<unsigned>(width);
    ResetScrollBars();
    return true;
}

// The height becomes the tallest extent across all columns of the row, and the scroll bars are
// recomputed on each call.
bool CGridCtrl::AutoSizeRow(int nRow) {
    if (nRow < 0 || nRow >= m_rowCount) return false;
    int height = 0;
    for (int col = 0; col < m_colCount; ++col)
        height = std::max(height, GetCellExtent(nRow, col, nullptr).height());
    m_rowHeights[static_cast<size_t>(nRow)] = static_cast<unsigned>(height);
    ResetScrollBars();
    return true;
}

void CGridCtrl::AutoSizeColumns() {
    for (int col = 0; col < m_colCount; ++col)
        AutoSizeColumn(col);
}

void CGridCtrl::AutoSizeRows() {
    for (int row = 0; row < m_rowCount; ++row)
        AutoSizeRow(row);
}

// Zeroes every size, then rebuilds each column width and row height as the maximum over its cells
// in one pass over all cells. Scroll bars and repaint follow only while drawing is allowed.
void CGridCtrl::AutoSize() {
    std::fill(m_colWidths.begin(), m_colWidths.end(), 0u);
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), 0u);
    for (int col = 0; col < m_colCount; ++col)
        for (int row = 0; row < m_rowCount; ++row) {
            const QSize size = GetCellExtent(row, col, nullptr);
            auto& width = m_colWidths[static_cast<size_t>(col)];
            auto& height = m_rowHeights[static_cast<size_t>(row)];
            width = std::max(width, static_cast<unsigned>(size.width()));
            height = std::max(height, static_cast<unsigned>(size.height()));
        }
    if (m_allowDraw) {
        ResetScrollBars();
        viewport()->update();
    }
}

namespace {

// Spreads diff pixels over sizes: each gets diff / n, the first |diff| mod n one more in the
// direction of diff.
void Spread(std::vector<unsigned>& sizes, int diff) {
    // Example: diff 7 over three sizes gives each 2 and extra 1, so +3, +2, +2. Diff -7 gives each
    // -2, since division truncates toward zero, and extra -1, so -3, -2, -2. Results below zero
    // are clamped to 0, so a shrink can leave the total above the target.
    const int n = static_cast<int>(sizes.size());
    if (n <= 0) return;
    const int each = diff / n;
    const int extra = diff <= 0 ? -((-diff) % n) : diff % n;
    for (int i = 0; i < n; ++i) {
        int size = static_cast<int>(sizes[static_cast<size_t>(i)]) + each;
        if (i < std::abs(extra)) size += extra < 0 ? -1 : 1;
        sizes[static_cast<size_t>(i)] = static_cast<unsigned>(std::max(0, size));
    }
}

} // namespace

// The gap between the client width and the total of all column widths, fixed ones included, is
// spread over every column, growing or shrinking them.
void CGridCtrl::ExpandColumnsToFit() {
    if (m_colCount <= 0) return;
    Spread(m_colWidths, GetClientRect().width() - GetVirtualWidth());
    if (m_allowDraw) viewport()->update();
}

void CGridCtrl::ExpandRowsToFit() {
    if (m_rowCount <= 0) return;
    Spread(m_rowHeights, GetClientRect().height() - GetVirtualHeight());
    if (m_allowDraw) viewport()->update();
}

void CGridCtrl::ExpandToFit() {
    ExpandColumnsToFit();
    ExpandRowsToFit();
    ExpandColumnsToFit();
}

// --- Visibility -------------------------------------------------------------------------------

bool CGridCtrl::IsCellFixed(int nRow, int nCol) const {
    return nRow < m_fixedRowCount || nCol < m_fixedColCount;
}

// A non-fixed cell scrolled off above or left of the top-left non-fixed cell is hidden. Otherwise
// sizes are summed from the edge of the cell's pane, and the cell is visible when its left and top
// edges start inside the client area. Example: fixed width 50, top-left column 2, client width 300
// and columns of 100: columns 2, 3 and 4 start at 50, 150 and 250 and are visible; column 5 would
// start at 350 and is not.
bool CGridCtrl::IsCellVisible(int nRow, int nCol) const {
    if (!m_hasWindow) return false;
    GridCellId topLeft;
    // topLeft is looked up only for cells outside the fixed corner; for those cells both walks
    // below start from 0.
    if (nCol >= m_fixedColCount || nRow >= m_fixedRowCount) {
        topLeft = GetTopleftNonFixedCell();
        if (nCol >= m_fixedColCount && nCol < topLeft.col) return false;
        if (nRow >= m_fixedRowCount && nRow < topLeft.row) return false;
    }
    const QRect client = GetClientRect();
    const bool fixedCol = nCol < m_fixedColCount;
    int x = fixedCol ? 0 : GetFixedColumnWidth();
    for (int col = fixedCol ? 0 : topLeft.col; col <= nCol; ++col) {
        if (x >= client.width()) return false;
        x += GetColumnWidth(col);
    }
    const bool fixedRow = nRow < m_fixedRowCount;
    int y = fixedRow ? 0 : GetFixedRowHeight();
    for (int row = fixedRow ? 0 : topLeft.row; row <= nRow; ++row) {
        if (y >= client.height()) return false;
        y += GetRowHeight(row);
    }
    return true;
}

// Scrolls one line per row or column that the cell lies outside the visible non-fixed range. A
// negative count runs the loop zero times, so only the direction toward the cell acts. Example:
// visible columns 3..6 and nCol 9 send three SB_LINERIGHT and no SB_LINELEFT.
void CGridCtrl::EnsureVisible(int nRow, int nCol) {
    const GridCellRange visible = GetVisibleNonFixedCellRange();
    const auto send = [this](UINT msg, UINT code, int times) {
        for (int i = 0; i < times; ++i)
            ::SendMessage(this, msg, code, 0);
    };
    send(WM_HSCROLL, SB_LINERIGHT, nCol - visible.GetMaxCol());
    send(WM_HSCROLL, SB_LINELEFT, visible.GetMinCol() - nCol);
    send(WM_VSCROLL, SB_LINEDOWN, nRow - visible.GetMaxRow());
    send(WM_VSCROLL, SB_LINEUP, visible.GetMinRow() - nRow);

    // A cell inside the range may still be cut off at the right or bottom edge; one more line
    // scroll in that direction brings it in.
    QRect rect;
    if (!GetCellRect(nRow, nCol, &rect)) return;
    const QRect client = GetClientRect();
    if (rect.right() + 1 > client.width()) ::SendMessage(this, WM_HSCROLL, SB_LINERIGHT, 0);
    if (rect.bottom() + 1 > client.height()) ::SendMessage(this, WM_VSCROLL, SB_LINEDOWN, 0);
}

// Repaints nothing and returns false when there is no window, drawing is off, or the cell is
// invalid or off screen.
bool CGridCtrl::InvalidateCellRect(const GridCellId& cell) {
    if (!m_hasWindow || !m_allowDraw || !IsValid(cell)) return false;
    QRect rect;
    if (!IsCellVisible(cell) || !GetCellRect(cell, &rect)) return false;
    viewport()->update(rect.adjusted(0, 0, 1, 1));
    return true;
}

bool CGridCtrl::InvalidateCellRect(const GridCellRange& range) {
    if (!m_hasWindow || !m_allowDraw || !IsValid(range)) return false;
    // Only the part of the range inside the visible non-fixed area is repainted, as one rectangle.
    const GridCellRange visible = GetVisibleNonFixedCellRange().Intersect(range);
    QRect rect;
    if (!GetCellRangeRect(visible, &rect)) return false;
    viewport()->update(rect.adjusted(0, 0, 1, 1));
    return true;
}

// --- Mouse events -----------------------------------------------------------------------------

// A second left press soon after a first one at about the same place is the double click
// (WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN); the toolkit's own double-click event that
// follows it is then dropped. A double-click event without that press is taken as it comes.
bool CGridCtrl::IsSecondPressOfDoubleClick(const QMouseEvent* event) const {
    // All three must hold: the left button came up since the last press, this press falls within
    // the platform's double-click interval of that one, and it moved less than the drag start
    // distance, measured as Manhattan length.
    const QPoint moved = event->position().toPoint() - m_lastLeftPressPoint;
    return m_leftReleasedSincePress &&
           event->timestamp() - m_lastLeftPressTime <
               static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
           moved.manhattanLength() < QApplication::startDragDistance();
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    if (event->button() == Qt::LeftButton) {
        const bool second = IsSecondPressOfDoubleClick(event);
        // After a double click the stored time drops to 0, so a third quick press starts over as a
        // single press instead of pairing with the second.
        m_lastLeftPressTime = second ? 0 : event->timestamp();
        m_lastLeftPressPoint = point;
        m_leftReleasedSincePress = false;
        // Kept so that mouseDoubleClickEvent drops the toolkit's double-click event for this same
        // click.
        m_doubleClickTaken = second;
        if (second)
            OnLButtonDblClk(KeyFlags(event), point);
        else
            OnLButtonDown(KeyFlags(event), point);
    } else if (event->button() == Qt::RightButton)
        OnRButtonDown(KeyFlags(event), event->position().toPoint());
    event->accept();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_leftReleasedSincePress = true;
        OnLButtonUp(KeyFlags(event), event->position().toPoint());
    }
    event->accept();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // std::exchange clears the flag as it is read, so only one toolkit double-click event is
    // dropped per recognised double click.
    if (event->button() == Qt::LeftButton && !std::exchange(m_doubleClickTaken, false))
        OnLButtonDblClk(KeyFlags(event), event->position().toPoint());
    // The double-click event stands for a press, so the next press can pair with it only after a
    // release.
    m_leftReleasedSincePress = false;
    event->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Mouse moves drive nothing in this grid.
    event->accept();
}

void CGridCtrl::wheelEvent(QWheelEvent* event) {
    // Only the vertical wheel angle is used, narrowed to short.
    OnMouseWheel(0, static_cast<short>(event->angleDelta().y()), event->position().toPoint());
    event->accept();
}

// --- Buttons ----------------------------------------------------------------------------------

void CGridCtrl::OnLButtonDown(WPARAM nFlags, QPoint point) {
    // Read before setFocus below: a press on a selected cell of a grid that already had focus
    // prepares a drag.
    const bool hadFocus = hasFocus();
    m_mouseMode = MouseSelectRow;
    m_leftClickDownPoint = point;
    m_leftClickDownCell = GetCellFromPt(point);
    // The header row takes no focus, selection or capture.
    if (m_leftClickDownCell.row == 0) return;
    // Column 0 is mapped to column 1, so a press on the leading column acts on the column after
    // it.
    if (m_leftClickDownCell.col == 0) m_leftClickDownCell.col = 1;
    if (!IsValid(m_leftClickDownCell)) return;

    // With Shift held, the selection runs from the current cell to the pressed one.
    m_selectionStartCell = (nFlags & MK_SHIFT) ? m_currentCell : m_leftClickDownCell;
    setFocus(Qt::MouseFocusReason);
    SetFocusCell({-1, -1});
    SetFocusCell(m_leftClickDownCell);
    const GridCellId& down = m_leftClickDownCell;
    // In a grid that is not editable, the cell's whole state is replaced by CellSelected.
    if (m_editable) {
        // Only the focus and selection bits change: read-only and modified marks stay.
        const UINT kept = GetItemState(down.row, down.col) & ~(CellFocused | CellSelected);
        SetItemState(down.row, down.col, kept | CellSelected);
    } else {
        SetItemState(down.row, down.col, CellSelected);
    }
    viewport()->update();

    // The mode then waits for the release, where OnLButtonUp clears the selection if no drag has
    // begun; capture and selection tracking are skipped.
    if (m_allowDragAndDrop && hadFocus && (GetItemState(down.row, down.col) & CellSelected)) {
        m_mouseMode = MousePrepareDrag;
        return;
    }
    // Ctrl keeps the earlier selection map so that the new selection adds to it; without Ctrl the
    // map starts empty.
    m_hasCapture = true;
    m_prevSelectedCellMap.clear();
    if (nFlags & MK_CONTROL) m_prevSelectedCellMap = m_selectedCellMap;

    // Presses on header rows go to OnFixedRowClick to sort or select a column; presses on fixed
    // columns stop here with capture held.
    if (down.row < m_fixedRowCount) {
        GridCellId cell = down;
        OnFixedRowClick(cell);
        return;
    }
    if (down.col < m_fixedColCount) return;
    // List mode selects whole rows, otherwise a block of cells, starting from the pressed cell.
    m_mouseMode = m_listMode ? MouseSelectRow : MouseSelectCells;
    OnSelecting(down);
}

// Ends whatever the press began. Capture and the timer are released, a pending edit from a double
// click opens the editor on the current cell, and a drag that never started clears the selection.
void CGridCtrl::OnLButtonUp(WPARAM /*nFlags*/, QPoint /*point*/) {
    if (m_hasCapture) {
        m_hasCapture = false;
        KillTimer(m_timerId);
        m_timerId = 0;
    }
    if (m_mouseMode == MousePrepareEdit)
        OnEditCell(m_currentCell.row, m_currentCell.col, VK_LBUTTON);
    else if (m_mouseMode == MousePrepareDrag)
        ResetSelectedRange();
    m_mouseMode = MouseNone;
    viewport()->setCursor(Qt::ArrowCursor);

    // The parent is told of the click by a posted WM_COMMAND carrying the control id, so the
    // parent handles it after this handler returns.
    if (IsValid(m_leftClickDownCell) && parentWidget())
        ::PostMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0),
                      reinterpret_cast<LPARAM>(this));
}

// Goes on only while m_mouseMode is MouseNone, which the first click's release has restored.
void CGridCtrl::OnLButtonDblClk(WPARAM /*nFlags*/, QPoint point) {
    const GridCellId cell = GetCellFromPt(point);
    if (!IsValid(cell) || m_mouseMode != MouseNone) return;
    // A read-only grid opens the editor at once when the cell lies below the fixed rows and within
    // the column bound, then tells the parent with NM_DBLCLK; the current cell is set back to the
    // first press's cell.
    if (!m_editable) {
        if (cell.row >= m_fixedRowCount && cell.col <= m_fixedColCount) {
            OnEditCell(cell.row, cell.col, VK_LBUTTON);
            m_currentCell = m_leftClickDownCell;
            SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
        }
        return;
    }
    // In an editable grid the edit waits. The focus moves to the clicked cell, pushed out of the
    // fixed area, and MousePrepareEdit makes the coming release call OnEditCell. Example: with one
    // fixed row and one fixed column, a double click at (3, 0) focuses (3, 1).
    const GridCellId& down = m_leftClickDownCell;
    if (down.row >= m_fixedRowCount && IsValid(down) && down.col >= m_fixedColCount) {
        setFocus(Qt::MouseFocusReason);
        m_hasCapture = true;
        SetFocusCellRowCol(std::max(m_fixedRowCount, cell.row),
                           std::max(m_fixedColCount, cell.col));
        m_mouseMode = MousePrepareEdit;
    }
}

// The right button selects like the left one but takes no capture; pressing the current cell again
// prepares an edit instead of reselecting.
void CGridCtrl::OnRButtonDown(WPARAM nFlags, QPoint point) {
    m_mouseMode = MouseSelectRow;
    m_leftClickDownPoint = point;
    m_leftClickDownCell = GetCellFromPt(point);
    // No menu opens for the header row or outside the cells.
    if (m_leftClickDownCell.row == 0 || !IsValid(m_leftClickDownCell)) return;

    m_selectionStartCell = (nFlags & MK_SHIFT) ? m_currentCell : m_leftClickDownCell;
    setFocus(Qt::MouseFocusReason);
    if (m_leftClickDownCell == m_currentCell) {
        m_mouseMode = MousePrepareEdit;
    } else {
        SetFocusCell({-1, -1});
        OnSelecting(m_leftClickDownCell);
    }
    // The delete-preset action is relabelled for the current language before each showing, and the
    // pressed cell is stored in m_rightClickCell before the menu opens.
    const QPoint cursor = viewport()->mapToGlobal(point);
    const bool chinese = g_nLanguage.load() == 1;
    const QString text = QString::fromUtf16(chinese ? kDeleteChinese : kDeleteEnglish);
    m_rightClickCell = m_leftClickDownCell;
    for (QAction* action : m_contextMenu.actions())
        if (action->data().toUInt() == IDM_GRID_DELETE_PRESET) action->setText(text);
    TrackPopupMenu(m_contextMenu, cursor, parentWidget());
}

// With m_rowsPerWheelNotch at -1, each whole WHEEL_DELTA step scrolls a page; otherwise each step
// scrolls that many rows, and a positive delta scrolls up. Example: delta 240 gives two page-ups,
// and delta 120 with 3 rows per notch gives three line-ups. In page mode a delta smaller than
// WHEEL_DELTA scrolls nothing, because the division truncates.
bool CGridCtrl::OnMouseWheel(WPARAM /*nFlags*/, short zDelta, QPoint /*pt*/) {
    if (m_rowsPerWheelNotch == -1) {
        const int pages = zDelta / WHEEL_DELTA;
        for (int i = 0; i < std::abs(pages); ++i)
            ::PostMessage(this, WM_VSCROLL, pages > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    } else {
        const int lines = zDelta * m_rowsPerWheelNotch / WHEEL_DELTA;
        for (int i = 0; i < std::abs(lines); ++i)
            ::PostMessage(this, WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
    return true;
}

// --- Fixed cells ------------------------------------------------------------------------------

void CGridCtrl::OnFixedRowClick(GridCellId& cell) {
    // In list mode a header click sorts by that column when m_sortOnClick is set: the same column
    // again flips the order, and a new column starts ascending. Otherwise the corner cell selects
    // everything and any other header cell selects its column.
    if (!IsValid(cell)) return;
    if (m_listMode) {
        if (!m_sortOnClick) return;
        // The wait cursor is pushed before the sort and popped after it, on the only path through
        // this block.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (cell.col == m_sortColumn) {
            m_ascending = !m_ascending;
        } else {
            m_ascending = true;
            m_sortColumn = cell.col;
        }
        SortTextItems(m_sortColumn, m_ascending);
        viewport()->update();
        QApplication::restoreOverrideCursor();
        return;
    }
    m_mouseMode = cell.col < m_fixedColCount ? MouseSelectAll : MouseSelectColumn;
    OnSelecting(cell);
}

// The corner cell selects all; any other fixed-column cell selects its row.
void CGridCtrl::OnFixedColumnClick(GridCellId& cell) {
    if (!IsValid(cell)) return;
    m_mouseMode = cell.row < m_fixedRowCount ? MouseSelectAll : MouseSelectRow;
    OnSelecting(cell);
}
