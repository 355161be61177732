/*
 * Tracks the focus cell and the selection as state bits on each cell, and maps between cell
 * indices and viewport pixels. The selection setters all go through SetSelectedRange, which clears
 * CellSelected on the valid cells of m_selectedCellMap before marking the new rectangle.
 * OnSelecting picks the setter from m_mouseMode, and each setter is anchored at
 * m_selectionStartCell. Geometry starts from GetTopleftNonFixedCell, which turns the scroll
 * positions into the first scrolled row and column. Origins, rectangles, hit tests and visible
 * ranges then add up fixed sizes and scrolled sizes from that cell. RedrawCell either schedules a
 * repaint of one cell or paints it at once with a given painter.
 */
#include "GridCtrl.h"

#include <QScrollBar>

// The grid's focus cell, selection, cell geometry and hit testing.

// --- Focus ------------------------------------------------------------------------------------

namespace {

// The focus marking: an editable grid adds CellFocused; one that is not editable shows its focus
// cell as a selected cell, with every other bit cleared.
UINT FocusMarked(UINT state, bool editable) {
    return editable ? (state | CellFocused) : CellSelected;
}

} // namespace

// Moves focus to cell and returns the cell that had it before. For the same cell it only re-marks
// and redraws it and returns it. The fixed cells of the old and new row and column are redrawn
// because DrawFixedCell gives a sunken edge to header cells that share the focus row or column.
GridCellId CGridCtrl::SetFocusCell(GridCellId cell) {
    // Redraws the fixed-row cells above column c when column is true, and the fixed-column cells
    // left of row c when row is true.
    const auto redrawFixedOf = [this](const GridCellId& c, bool column, bool row) {
        if (column)
            for (int r = 0; r < m_fixedRowCount; ++r)
                RedrawCell(r, c.col);
        if (row)
            for (int col = 0; col < m_fixedColCount; ++col)
                RedrawCell(c.row, col);
    };

    // The same cell again sends no notifications to the parent; only the mark and the repaints are
    // done.
    if (cell == m_currentCell) {
        if (IsValid(cell)) {
            SetItemState(cell.row, cell.col,
                         FocusMarked(GetItemState(cell.row, cell.col), m_editable));
            RedrawCell(cell);
            redrawFixedOf(cell, true, true);
        }
        return m_currentCell;
    }

    const GridCellId previous = m_currentCell;
    // m_currentCell is set first, so the later repaint of the old cell's headers no longer sees
    // them as lying on the focus line.
    m_currentCell = cell;
    if (IsValid(previous)) {
        // The parent gets LVN_ITEMCHANGING for the cell losing focus before its state changes. It
        // gets LVN_ITEMCHANGED for the new cell only after that cell is marked.
        SendMessageToParent(previous.row, previous.col, LVN_ITEMCHANGING);
        SetItemState(previous.row, previous.col,
                     GetItemState(previous.row, previous.col) & ~CellFocused);
        RedrawCell(previous);
        // Only header lines that change are repainted. A move from (3,2) to (3,5) redraws the
        // fixed cells above columns 2 and 5 but not the fixed cells of row 3.
        redrawFixedOf(previous, previous.col != cell.col, previous.row != cell.row);
    }
    // An invalid cell such as {-1, -1} only clears focus: the old cell is unmarked and returned.
    if (IsValid(cell)) {
        SetItemState(cell.row, cell.col, FocusMarked(GetItemState(cell.row, cell.col), m_editable));
        RedrawCell(cell);
        redrawFixedOf(cell, previous.col != cell.col, previous.row != cell.row);
        SendMessageToParent(cell.row, cell.col, LVN_ITEMCHANGED);
    }
    return previous;
}

// --- Selection --------------------------------------------------------------------------------

void CGridCtrl::SetSelectedRange(const GridCellRange& range, bool bForceRepaint) {
    SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(),
                     bForceRepaint);
}

// Replaces the selection with rows nMinRow..nMaxRow and columns nMinCol..nMaxCol, both inclusive.
// bForceRepaint chooses RedrawCell over InvalidateCellRect for each cell whose mark changes.
void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol,
                                 bool bForceRepaint) {
    if (!m_enableSelection) return;
    const auto repaint = [&](const GridCellId& cell) {
        if (bForceRepaint)
            RedrawCell(cell);
        else
            InvalidateCellRect(cell);
    };
    const GridCellRange wanted(nMinRow, nMinCol, nMaxRow, nMaxCol);

    // The loop runs over a copy taken before any state is changed, so it does not depend on the
    // live map staying the same while bits are cleared.
    const CellMap previous = m_selectedCellMap;
    for (const auto& [key, cell] : previous) {
        if (!IsValid(cell)) continue;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~CellSelected);
        // Cells inside the new rectangle skip this repaint. The loop below sets their bit again
        // and repaints them then, so each is painted once.
        if (!wanted.InRange(cell)) repaint(cell);
    }
    // Outside single-row selection, every valid cell of m_prevSelectedCellMap gets CellSelected
    // back and is repainted, so those cells stay selected alongside the new rectangle. OnKeyDown
    // empties that map before a keyboard move.
    if (!m_singleRowSelection)
        for (const auto& [key, cell] : m_prevSelectedCellMap) {
            if (!IsValid(cell)) continue;
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | CellSelected);
            repaint(cell);
        }

    // An out-of-range or reversed rectangle ends here after the old selection has been cleared.
    // This is how (-1,-1,-1,-1) from ResetSelectedRange works as a clear-all.
    if (nMinRow < 0 || nMinCol < 0 || nMaxRow < 0 || nMaxCol < 0 || nMaxRow >= m_rowCount ||
        nMaxCol >= m_colCount || nMinRow > nMaxRow || nMinCol > nMaxCol)
        return;
    for (int row = nMinRow; row <= nMaxRow; ++row)
        for (int col = nMinCol; col <= nMaxCol; ++col) {
            const UINT state = GetItemState(row, col);
            // A cell already marked, for example from m_prevSelectedCellMap, is neither set again
            // nor repainted.
            if (state & CellSelected) continue;
            SetItemState(row, col, state | CellSelected);
            repaint({row, col});
        }
}

void CGridCtrl::ResetSelectedRange() {
    // The selection is cleared first and then the focus. SetFocusCell with {-1, -1} unmarks the
    // old focus cell and sends LVN_ITEMCHANGING to the parent.
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell({-1, -1});
}

GridCellRange CGridCtrl::GetSelectedCellRange() const {
    // Returns the bounding rectangle of the selected cells. It starts inverted at (m_rowCount,
    // m_colCount, -1, -1), so the first cell sets all four edges. Cells (2,3) and (5,1) give rows
    // 2..5 and columns 1..3. With nothing selected the inverted range comes back, and callers such
    // as CopyTextFromGrid test it with IsValid.
    GridCellRange range(m_rowCount, m_colCount, -1, -1);
    for (const auto& [key, cell] : m_selectedCellMap) {
        range.SetMinRow(std::min(range.GetMinRow(), cell.row));
        range.SetMinCol(std::min(range.GetMinCol(), cell.col));
        range.SetMaxRow(std::max(range.GetMaxRow(), cell.row));
        range.SetMaxCol(std::max(range.GetMaxCol(), cell.col));
    }
    return range;
}

bool CGridCtrl::IsCellSelected(int nRow, int nCol) const {
    return (GetItemState(nRow, nCol) & CellSelected) != 0;
}

void CGridCtrl::SelectAllCells() {
    if (!m_enableSelection) return;
    // Covers every non-fixed cell, from the first row after the fixed rows and the first column
    // after the fixed columns through to the last row and column.
    SetSelectedRange(m_fixedRowCount, m_fixedColCount, m_rowCount - 1, m_colCount - 1);
}

void CGridCtrl::SelectColumns(GridCellId currentCell) {
    // Selects whole columns over all non-fixed rows, between the anchor column and currentCell.col
    // in either order. A fixed column as currentCell does nothing.
    if (!m_enableSelection || !IsValid(currentCell) || currentCell.col < m_fixedColCount) return;
    SetSelectedRange(m_fixedRowCount, std::min(m_selectionStartCell.col, currentCell.col),
                     m_rowCount - 1, std::max(m_selectionStartCell.col, currentCell.col));
}

void CGridCtrl::SelectRows(GridCellId currentCell) {
    if (!m_enableSelection || !IsValid(currentCell) || currentCell.row < m_fixedRowCount) return;
    // In list mode with single-row selection the anchor is ignored, and only the row of
    // currentCell is selected.
    if (m_listMode && m_singleRowSelection)
        SetSelectedRange(currentCell.row, m_fixedColCount, currentCell.row, m_colCount - 1);
    else
        SetSelectedRange(std::min(m_selectionStartCell.row, currentCell.row), m_fixedColCount,
                         std::max(m_selectionStartCell.row, currentCell.row), m_colCount - 1);
}

void CGridCtrl::SelectCells(GridCellId currentCell) {
    if (!m_enableSelection || !IsValid(currentCell) || currentCell.row < m_fixedRowCount ||
        currentCell.col < m_fixedColCount)
        return;
    // Selects the rectangle spanned by the anchor and currentCell. Anchor (4,6) with current (2,3)
    // gives rows 2..4 and columns 3..6.
    SetSelectedRange(std::min(m_selectionStartCell.row, currentCell.row),
                     std::min(m_selectionStartCell.col, currentCell.col),
                     std::max(m_selectionStartCell.row, currentCell.row),
                     std::max(m_selectionStartCell.col, currentCell.col));
}

void CGridCtrl::OnSelecting(const GridCellId& currentCell) {
    if (!m_enableSelection) return;
    // Called by OnKeyDown and the autoscroll timer as the selection grows. m_mouseMode picks the
    // shape, and any other mode leaves the selection alone.
    switch (m_mouseMode) {
    case MouseSelectAll:
        SelectAllCells();
        break;
    case MouseSelectColumn:
        SelectColumns(currentCell);
        break;
    case MouseSelectRow:
        SelectRows(currentCell);
        break;
    case MouseSelectCells:
        SelectCells(currentCell);
        break;
    default:
        break;
    }
}

// --- Redrawing --------------------------------------------------------------------------------

bool CGridCtrl::RedrawCell(int nRow, int nCol, QPainter* pDC) {
    // Returns false when drawing is off or the cell is not visible. Without a painter it only
    // schedules a viewport update of the cell rectangle, widened by one pixel right and bottom so
    // the grid line there is repainted too. With a painter it draws at once and adds the grid
    // lines that OnDraw would otherwise draw for the whole grid.
    QRect rect;
    if (!m_allowDraw || !IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, &rect)) return false;
    if (!pDC) {
        // Windows paint only in their paint handler: the cell is repainted from there.
        viewport()->update(rect.adjusted(0, 0, 1, 1));
        return true;
    }
    // Fixed cells draw their own raised or sunken edges and get no grid lines.
    if (nRow < m_fixedRowCount || nCol < m_fixedColCount)
        return DrawFixedCell(pDC, nRow, nCol, rect, true);
    const bool drawn = DrawCell(pDC, nRow, nCol, rect, true);
    pDC->save();
    pDC->setPen(QPen(m_gridColour, 0));
    if (m_gridLines == GridLinesHorz || m_gridLines == GridLinesBoth)
        pDC->drawLine(rect.left(), rect.bottom(), rect.right() + 1, rect.bottom());
    if (m_gridLines == GridLinesVert || m_gridLines == GridLinesBoth)
        pDC->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom() + 1);
    pDC->restore();
    return drawn;
}

bool CGridCtrl::RedrawRow(int row) {
    bool result = true;
    for (int col = 0; col < m_colCount; ++col)
        result = RedrawCell(row, col) && result;
    return result;
}

bool CGridCtrl::RedrawColumn(int col) {
    bool result = true;
    for (int row = 0; row < m_rowCount; ++row)
        result = RedrawCell(row, col) && result;
    return result;
}

// --- Geometry ---------------------------------------------------------------------------------

GridCellId CGridCtrl::GetTopleftNonFixedCell() const {
    // Adds column widths from the first non-fixed column until the sum reaches the horizontal
    // position, and does the same for rows. With widths 50, 60, 70 and position 100 the sum goes
    // 50, then 110, so the third column comes back. The last index is never passed, even when the
    // position is larger than the total.
    const int vertPos = GetScrollPos32(SB_VERT) & 0xFFFF;
    const int horzPos = GetScrollPos32(SB_HORZ) & 0xFFFF;
    int col = m_fixedColCount;
    for (int sum = 0; sum < horzPos && col < m_colCount - 1; ++col)
        sum += GetColumnWidth(col);
    int row = m_fixedRowCount;
    for (int sum = 0; sum < vertPos && row < m_rowCount - 1; ++row)
        sum += GetRowHeight(row);
    return {row, col};
}

namespace {

// Adds the sizes from `first` on to `edge` until it reaches `limit` or the sizes run out; the
// last index added.
template <class SizeOf> int Reach(int first, int count, int& edge, int limit, SizeOf sizeOf) {
    // When count is not greater than first, nothing is added, first comes back and edge is
    // unchanged.
    int last = first;
    for (int i = first; i < count; ++i) {
        last = i;
        edge += sizeOf(i);
        if (edge >= limit) break;
    }
    return last;
}

} // namespace

GridCellRange CGridCtrl::GetVisibleNonFixedCellRange(QRect* pRect) const {
    // Covers rows and columns from the top-left scrolled cell to the first one that reaches the
    // client edge, so partly shown cells are included. The edges start after the fixed bands.
    // Client height 300, fixed rows 20 high and rows 100 high give bottoms 120, 220 and 320, so
    // the third row is last and pRect's height is capped at 300.
    const QRect client = GetClientRect();
    const GridCellId topLeft = GetTopleftNonFixedCell();
    int bottom = GetFixedRowHeight();
    const int maxRow = Reach(topLeft.row, m_rowCount, bottom, client.height(),
                             [this](int i) { return GetRowHeight(i); });
    int right = GetFixedColumnWidth();
    const int maxCol = Reach(topLeft.col, m_colCount, right, client.width(),
                             [this](int i) { return GetColumnWidth(i); });
    // (0, 0) to the visible edges, Windows-style: width and height are the right and bottom.
    if (pRect)
        *pRect = QRect(0, 0, std::min(right, client.width()), std::min(bottom, client.height()));
    return {topLeft.row, topLeft.col, std::min(maxRow, m_rowCount - 1),
            std::min(maxCol, m_colCount - 1)};
}

GridCellRange CGridCtrl::GetUnobstructedNonFixedCellRange() const {
    // Like the visible range, but only with fully shown cells. In the 320-against-300 example the
    // third row runs past the bottom and is dropped.
    const QRect client = GetClientRect();
    const GridCellId topLeft = GetTopleftNonFixedCell();
    int bottom = GetFixedRowHeight();
    int maxRow = Reach(topLeft.row, m_rowCount, bottom, client.height(),
                       [this](int i) { return GetRowHeight(i); });
    // When the sizes ran out before the edge reached the client height, nothing is dropped.
    if (maxRow > 0 && bottom > client.height()) --maxRow;
    int right = GetFixedColumnWidth();
    int maxCol = Reach(topLeft.col, m_colCount, right, client.width(),
                       [this](int i) { return GetColumnWidth(i); });
    if (maxCol > 0 && right > client.width()) --maxCol;
    return {topLeft.row, topLeft.col, std::min(maxRow, m_rowCount - 1),
            std::min(maxCol, m_colCount - 1)};
}

GridCellId CGridCtrl::GetCellFromPt(QPoint point, bool bAllowFixedCellCheck) const {
    // Hit test in viewport pixels, with each axis resolved on its own, so a point can get a valid
    // column and row -1. An axis gives -1 for a point before the origin, past the last cell, or
    // inside the fixed band when bAllowFixedCellCheck is false.
    const GridCellId topLeft = GetTopleftNonFixedCell();
    const auto find = [](int pos, int fixedCount, int fixedSize, int first, int count,
                         bool allowFixed, auto sizeOf) {
        if (pos < 0 || (!allowFixed && pos < fixedSize)) return -1;
        int edge = 0;
        if (pos < fixedSize) {
            for (int i = 0; i < fixedCount; ++i) {
                edge += sizeOf(i);
                // The test edge > pos puts a cell's last pixel inside that cell. Widths 30 and 40
                // give column 0 for x 0..29 and column 1 for x 30..69.
                if (edge > pos) return i;
            }
            return -1;
        }
        // Past the fixed band, counting resumes at the first scrolled index, because the cells in
        // between are scrolled out of view.
        edge = fixedSize;
        for (int i = first; i < count; ++i) {
            edge += sizeOf(i);
            if (edge > pos) return i;
        }
        return -1;
    };
    const int col = find(point.x(), m_fixedColCount, GetFixedColumnWidth(), topLeft.col, m_colCount,
                         bAllowFixedCellCheck, [this](int i) { return GetColumnWidth(i); });
    const int row = find(point.y(), m_fixedRowCount, GetFixedRowHeight(), topLeft.row, m_rowCount,
                         bAllowFixedCellCheck, [this](int i) { return GetRowHeight(i); });
    return {row, col};
}

bool CGridCtrl::GetCellOrigin(int nRow, int nCol, QPoint* p) const {
    // Finds a cell's top-left pixel by adding fixed sizes and then scrolled sizes from the
    // top-left cell up to the cell. Cells scrolled off above or to the left give false. Cells past
    // the right or bottom edge still get an origin outside the client area. With one fixed column
    // 40 wide and columns 5 and 6 each 30 wide from topLeft.col 5, column 7 lies at x 100.
    if (!IsValid(nRow, nCol)) return false;
    const GridCellId topLeft = GetTopleftNonFixedCell();
    if ((nRow >= m_fixedRowCount && nRow < topLeft.row) ||
        (nCol >= m_fixedColCount && nCol < topLeft.col))
        return false;
    int x = 0;
    // For a fixed cell this loop alone adds up the fixed columns left of it.
    for (int col = 0; col < nCol && col < m_fixedColCount; ++col)
        x += GetColumnWidth(col);
    if (nCol >= m_fixedColCount)
        for (int col = topLeft.col; col < nCol; ++col)
            x += GetColumnWidth(col);
    int y = 0;
    for (int row = 0; row < nRow && row < m_fixedRowCount; ++row)
        y += GetRowHeight(row);
    if (nRow >= m_fixedRowCount)
        for (int row = topLeft.row; row < nRow; ++row)
            y += GetRowHeight(row);
    if (p) *p = QPoint(x, y);
    return true;
}

bool CGridCtrl::GetCellRect(int nRow, int nCol, QRect* pRect) const {
    QPoint origin;
    if (!GetCellOrigin(nRow, nCol, &origin)) return false;
    // QRect corners are inclusive, hence the -1: a 30-pixel cell at x 100 spans 100..129.
    if (pRect)
        *pRect = QRect(origin, QPoint(origin.x() + GetColumnWidth(nCol) - 1,
                                      origin.y() + GetRowHeight(nRow) - 1));
    return true;
}

bool CGridCtrl::GetTextRect(int nRow, int nCol, QRect* pRect) const {
    // Returns the cell rectangle with its left edge moved past the cell's image, plus one pixel
    // and m_margin, when the image index lies within m_imageList. Gives false when the item cannot
    // be read or the cell has no rectangle.
    GridItem item;
    item.row = nRow;
    item.col = nCol;
    item.mask = ItemMaskImage;
    QRect rect;
    if (!GetItem(&item) || !GetCellRect(nRow, nCol, &rect)) return false;
    if (item.image >= 0 && m_imageList && item.image < static_cast<int>(m_imageList->size()))
        rect.setLeft(rect.left() + (*m_imageList)[static_cast<size_t>(item.image)].width() + 1 +
                     m_margin);
    if (pRect) *pRect = rect;
    return true;
}

bool CGridCtrl::GetCellRangeRect(const GridCellRange& cellRange, QRect* lpRect) const {
    // Spans from the origin of the minimum cell to the far corner of the maximum cell. Both corner
    // cells need origins, so a range whose top-left cell is scrolled off gives false.
    QPoint minOrigin, maxOrigin;
    if (!GetCellOrigin(cellRange.GetMinRow(), cellRange.GetMinCol(), &minOrigin) ||
        !GetCellOrigin(cellRange.GetMaxRow(), cellRange.GetMaxCol(), &maxOrigin))
        return false;
    if (lpRect)
        *lpRect = QRect(minOrigin, QPoint(maxOrigin.x() + GetColumnWidth(cellRange.GetMaxCol()) - 1,
                                          maxOrigin.y() + GetRowHeight(cellRange.GetMaxRow()) - 1));
    return true;
}

bool CGridCtrl::MouseOverRowResizeArea(QPoint point) const {
    // Only applies inside the fixed columns. Gives true within m_resizeCaptureRange pixels of the
    // row's bottom edge, or of its top edge except on row 0, which has no row above. With a range
    // of 3 and a row at y 40..59, both y 40..43 and y 57..59 qualify.
    if (point.x() >= GetFixedColumnWidth()) return false;
    const GridCellId cell = GetCellFromPt(point);
    QPoint origin;
    // A point past the last row gives row -1, whose origin fails, so the result is false.
    if (!GetCellOrigin(cell, &origin)) return false;
    const int endy = origin.y() + GetRowHeight(cell.row);
    return (point.y() - origin.y() <= m_resizeCaptureRange && cell.row != 0) ||
           endy - point.y() <= m_resizeCaptureRange;
}

bool CGridCtrl::MouseOverColumnResizeArea(QPoint point) const {
    // The same test on column edges, made only inside the fixed rows.
    if (point.y() >= GetFixedRowHeight()) return false;
    const GridCellId cell = GetCellFromPt(point);
    QPoint origin;
    if (!GetCellOrigin(cell, &origin)) return false;
    const int endx = origin.x() + GetColumnWidth(cell.col);
    return (point.x() - origin.x() <= m_resizeCaptureRange && cell.col != 0) ||
           endx - point.x() <= m_resizeCaptureRange;
}
