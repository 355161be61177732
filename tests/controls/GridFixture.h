#pragma once

#include "ComboGridCtrl.h"
#include "ControlFixture.h"
#include "DrawTextFlags.h"

#include <vector>

// A parent panel for grids that keeps a copy of every WM_NOTIFY record (the record itself lives
// only while it is sent).
class GridPanel : public ControlPanel {
public:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_NOTIFY && lParam)
            notes.push_back(*reinterpret_cast<const GridNotify*>(lParam));
        return ControlPanel::OnMessage(msg, wParam, lParam);
    }
    std::vector<int> NotifyCodes() const {
        std::vector<int> codes;
        for (const GridNotify& n : notes)
            codes.push_back(n.hdr.code);
        return codes;
    }
    std::vector<GridCellId> NotifyCells() const {
        std::vector<GridCellId> cells;
        for (const GridNotify& n : notes)
            cells.emplace_back(n.iRow, n.iColumn);
        return cells;
    }
    void Clear() {
        messages.clear();
        notes.clear();
    }

    std::vector<GridNotify> notes;
};

// Gives every row and column of a grid one size, and resets its scroll bars.
inline void SizeCells(CGridCtrl& grid, int rowHeight, int colWidth) {
    for (int row = 0; row < grid.GetRowCount(); ++row)
        grid.SetRowHeight(row, rowHeight);
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        grid.SetColumnWidth(col, colWidth);
    grid.ResetScrollBars();
}

// The machine-preset list: 7 rows x 2 columns, one fixed row and column, column 1 262 pixels
// wide, not editable, single-row selection, centred single-line cells with an end ellipsis,
// row 1 selected, grid lines RGB(51, 153, 255).
inline void ConfigurePresetGrid(CGridCtrl& grid, const QString& first, const QString& second) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    grid.SetFont(font);
    grid.SetRowCount(7);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetColumnWidth(1, 262);
    grid.SetRowResize(false);
    grid.SetSingleRowSelection(true);
    grid.SetEditable(false);
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            grid.SetItemFormat(row, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    grid.SetItemText(0, 0, first);
    grid.SetItemText(0, 1, second);
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        grid.SetItemText(row, 0, QString::number(row));
        grid.SetItemText(row, 1, QStringLiteral("Memory%1").arg(row));
    }
    grid.SetFocusCellRowCol(1, 1);
    grid.SetSelectedRange(1, 1, 1, 1);
    grid.SetGridColor(QColor(51, 153, 255));
    grid.EnsureVisible(1, 1);
}
