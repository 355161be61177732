#pragma once

#include <algorithm>

// A cell of a grid by row and column; (-1, -1) is no cell.
struct GridCellId {
    int row = -1;
    int col = -1;

    GridCellId() = default;
    GridCellId(int nRow, int nCol) : row(nRow), col(nCol) {}

    bool IsValid() const { return row >= 0 && col >= 0; }
    friend bool operator==(const GridCellId&, const GridCellId&) = default;
};

// A rectangle of cells: minimum row, minimum column, maximum row, maximum column.
class GridCellRange {
public:
    GridCellRange() = default;
    GridCellRange(int minRow, int minCol, int maxRow, int maxCol)
        : m_minRow(minRow), m_minCol(minCol), m_maxRow(maxRow), m_maxCol(maxCol) {}

    void Set(int minRow, int minCol, int maxRow, int maxCol) {
        *this = GridCellRange(minRow, minCol, maxRow, maxCol);
    }

    int GetMinRow() const { return m_minRow; }
    int GetMinCol() const { return m_minCol; }
    int GetMaxRow() const { return m_maxRow; }
    int GetMaxCol() const { return m_maxCol; }
    void SetMinRow(int v) { m_minRow = v; }
    void SetMinCol(int v) { m_minCol = v; }
    void SetMaxRow(int v) { m_maxRow = v; }
    void SetMaxCol(int v) { m_maxCol = v; }

    // All four numbers >= 0 and the minimums not past the maximums (the grid's own IsValid
    // also checks its bounds).
    bool IsValid() const {
        return m_minRow >= 0 && m_minCol >= 0 && m_maxRow >= 0 && m_maxCol >= 0 &&
               m_minRow <= m_maxRow && m_minCol <= m_maxCol;
    }
    bool InRange(int row, int col) const {
        return row >= m_minRow && row <= m_maxRow && col >= m_minCol && col <= m_maxCol;
    }
    bool InRange(const GridCellId& cell) const { return InRange(cell.row, cell.col); }
    int Count() const { return (m_maxRow - m_minRow + 1) * (m_maxCol - m_minCol + 1); }
    GridCellId GetTopLeft() const { return {m_minRow, m_minCol}; }
    // (larger minimum row, larger minimum column, smaller maximum row, smaller maximum column).
    GridCellRange Intersect(const GridCellRange& other) const {
        return {std::max(m_minRow, other.m_minRow), std::max(m_minCol, other.m_minCol),
                std::min(m_maxRow, other.m_maxRow), std::min(m_maxCol, other.m_maxCol)};
    }
    friend bool operator==(const GridCellRange&, const GridCellRange&) = default;

private:
    int m_minRow = -1;
    int m_minCol = -1;
    int m_maxRow = -1;
    int m_maxCol = -1;
};

// The names the grid's callers also use.
using CCellID = GridCellId;
using CCellRange = GridCellRange;
