/*
 * Stores the cells as a vector of owned rows, each a vector of owned cells, beside vectors of row
 * heights and column widths; every count change, insertion and deletion keeps the three the same
 * length and creates or empties the cells it touches. A selected cell is also listed in
 * m_selectedCellMap under its CellKey, and SetItemState keeps that list in step with the
 * CellSelected bit. Window work such as repaints and scroll bars waits for m_hasWindow, set by
 * Create or by SubclassWindow through DDX_GridCtrl. In-place editing runs from OnEditCell to the
 * editor and back through OnEndInPlaceEdit, which stores the text, marks the cell modified and
 * sends WM_NOTIFY records to the parent.
 */
#include "GridCtrl.h"

#include "FontRequest.h"
#include "LinkState.h"
#include "Registry.h"
#include "SysColors.h"

#include <QAction>
#include <QScrollBar>
#include <stdexcept>

// The grid's construction, cell storage, rows and columns, item accessors and modified marks.

namespace {

// One context-menu entry: its command id and its text for each of the two languages.
struct MenuText {
    UINT id;
    const char16_t* chinese;
    const char16_t* english;
};

// Items 714 (string 6100 / 6120) and 713 (6101 / 6121); 715's text is set before each display.
constexpr MenuText kMenuTexts[] = {
    {IDM_GRID_LOAD_PRESET, u"加载 机器预置场景(&E)", u"Load Machine Preset(&E)"},
    {IDM_GRID_SAVE_AS_PRESET, u"另存为 机器预置场景(&I)", u"Save As Machine Preset(&I)"},
    {IDM_GRID_DELETE_PRESET, u"", u""},
};

// The stock system font: 16-pixel cells, bold.
QFont SystemFont() {
    return FontFromRequest({QStringLiteral("Arial"), 16, 700});
}

} // namespace

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollFromBar(SB_VERT, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollFromBar(SB_HORZ, action); });

    // The system colours are remembered so OnSysColorChange can tell which grid colours still
    // follow them.
    m_sysWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_sysWindow = GetSysColor(COLOR_WINDOW);
    m_sys3DFace = GetSysColor(COLOR_3DFACE);
    m_sysShadow = GetSysColor(COLOR_3DSHADOW);
    m_gridColour = QColor(192, 192, 192);
    m_rowsPerWheelNotch = GetMouseScrollLines();
    m_logFont = SystemFont();
    m_font = m_logFont;

    // Rows and columns come before the fixed counts, since SetFixedRowCount and
    // SetFixedColumnCount grow the grid when asked for more fixed lines than exist.
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);

    SetTextColor(m_sysWindowText);
    SetTextBkColor(m_sysWindow);
    SetBkColor(m_sysShadow);
    SetFixedTextColor(m_sysWindowText);
    SetFixedBkColor(m_sys3DFace);
    m_selectedCellMap.clear();
    m_prevSelectedCellMap.clear();
    BuildContextMenu();
}

CGridCtrl::~CGridCtrl() {
    // The flag is cleared before DeleteAllItems so that the steps testing m_hasWindow leave the
    // widget alone during teardown.
    m_contextMenu.clear();
    m_hasWindow = false;
    DeleteAllItems();
}

void CGridCtrl::BuildContextMenu() {
    // Language 1 selects the Chinese texts, any other value the English ones; each action carries
    // its command id as data so a chosen action can be matched to its command.
    const bool chinese = g_nLanguage.load() == 1;
    for (const MenuText& item : kMenuTexts) {
        QAction* action =
            m_contextMenu.addAction(QString::fromUtf16(chinese ? item.chinese : item.english));
        action->setData(item.id);
    }
}

// --- Window -----------------------------------------------------------------------------------

bool CGridCtrl::Create(const QRect& rect, QWidget* parent, UINT nID, DWORD dwStyle) {
    if (!parent) return false;
    setParent(parent);
    setGeometry(rect);
    ::SetDlgCtrlID(this, static_cast<int>(nID));
    ::SetWindowStyle(this, dwStyle);
    m_hasWindow = true;
    RegisterDropTarget();
    if (m_titleTips) CreateTitleTip();
    // Sizes are rebuilt from the current defaults, so heights and widths set before Create, such
    // as those from InsertColumn or InsertRow, are replaced.
    m_rowHeights.assign(static_cast<size_t>(m_rowCount), static_cast<unsigned>(m_defCellHeight));
    m_colWidths.assign(static_cast<size_t>(m_colCount), static_cast<unsigned>(m_defCellWidth));
    ResetScrollBars();
    if (dwStyle & WS_VISIBLE) show();
    return true;
}

bool CGridCtrl::SubclassWindow() {
    m_hasWindow = true;
    RegisterDropTarget();
    if (m_titleTips) CreateTitleTip();
    // The steps of a subclassed window: the grid font applied, the bars reset.
    OnSetFont(m_logFont, true);
    ResetScrollBars();
    return true;
}

void DDX_GridCtrl(QWidget* dialog, int nIDC, CGridCtrl& grid) {
    // A grid that already has its window is left as it is, so repeated data exchanges do the
    // set-up only once.
    if (grid.HasWindow()) return;
    QWidget* control = dialog ? GetDlgItem(dialog, nIDC) : nullptr;
    // Thrown when the dialog is null or has no control with this id.
    if (!control) throw std::logic_error("DDX_GridCtrl: the dialog has no such control");
    if (control != &grid) {
        // A placeholder of the template: the grid takes its place, id and style.
        grid.setParent(control->parentWidget());
        grid.setGeometry(control->geometry());
        SetDlgCtrlID(&grid, nIDC);
        SetWindowStyle(&grid, GetStyle(control), GetExStyle(control));
        grid.setVisible(!control->isHidden());
        // The placeholder gives up the id so that it names only the grid, and is hidden at once
        // but deleted later by the event loop.
        SetDlgCtrlID(control, 0);
        control->hide();
        control->deleteLater();
    }
    grid.SubclassWindow();
}

int CGridCtrl::GetMouseScrollLines() {
    const auto text = CRegKey(QStringLiteral("Control Panel\\Desktop"))
                          .QueryString(QStringLiteral("WheelScrollLines"));
    if (!text) return 3;
    // An unsigned decimal text; "-1" stands for a page per notch.
    bool ok = false;
    // Example: " 5 " gives 5; "-1" is not unsigned, so toUInt fails and the second test gives -1;
    // any other text, or no value, gives 3.
    const int lines = static_cast<int>(text->trimmed().toUInt(&ok));
    if (ok) return lines;
    return text->trimmed() == QStringLiteral("-1") ? -1 : 3;
}

void CGridCtrl::SetRedraw(bool allowDraw, bool resetScrollBars) {
    qDebug("%s: Setting redraw to %s", "CGridCtrl", allowDraw ? "TRUE" : "FALSE");
    // A repaint is queued only when drawing is switched back on from off, before the flag is
    // stored.
    if (allowDraw && !m_allowDraw) viewport()->update();
    m_allowDraw = allowDraw;
    if (resetScrollBars) ResetScrollBars();
}

void CGridCtrl::SetEditable(bool editable) {
    m_editable = editable;
    SetFocusCell(m_currentCell);
}

void CGridCtrl::OnSetFont(const QFont& font, bool /*redraw*/) {
    m_logFont = font;
    // Every existing cell takes the new font, replacing any per-cell fonts.
    for (int row = 0; row < m_rowCount; ++row)
        for (int col = 0; col < m_colCount; ++col)
            SetItemFont(row, col, m_logFont);
    m_font = m_logFont;
    const QFontMetrics metrics(m_font);
    m_margin = metrics.horizontalAdvance(QLatin1Char(' '));
    // Example: space 4 pixels, height 16, leading 0 and average character 7 give cells 24 high and
    // 92 wide; only rows and columns added later use these defaults.
    m_defCellHeight = metrics.height() + metrics.leading() + 2 * m_margin;
    m_defCellWidth = 12 * metrics.averageCharWidth() + 2 * m_margin;
    if (m_hasWindow) viewport()->update();
}

void CGridCtrl::OnSysColorChange() {
    // A grid colour still equal to the remembered system colour follows the new one; colours the
    // caller changed keep their value.
    const auto follow = [](QColor& colour, const QColor& remembered, int index) {
        if (colour == remembered) colour = GetSysColor(index);
    };
    follow(m_textColour, m_sysWindowText, COLOR_WINDOWTEXT);
    follow(m_fixedTextColour, m_sysWindowText, COLOR_WINDOWTEXT);
    follow(m_textBkColour, m_sysWindow, COLOR_WINDOW);
    follow(m_bkColour, m_sysShadow, COLOR_BTNSHADOW);
    follow(m_fixedBkColour, m_sys3DFace, COLOR_BTNFACE);
    m_sysWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_sysWindow = GetSysColor(COLOR_WINDOW);
    m_sys3DFace = GetSysColor(COLOR_3DFACE);
    m_sysShadow = GetSysColor(COLOR_3DSHADOW);
}

void CGridCtrl::OnSettingChange() {
    OnSysColorChange();
    m_rowsPerWheelNotch = GetMouseScrollLines();
}

bool CGridCtrl::IsValid(int nRow, int nCol) const {
    return nRow >= 0 && nRow < m_rowCount && nCol >= 0 && nCol < m_colCount;
}

bool CGridCtrl::IsValid(const GridCellRange& range) const {
    // Only the maximums need the grid's bounds, since range.IsValid already checks that all four
    // are >= 0 and each minimum is not past its maximum.
    return range.IsValid() && range.GetMaxRow() < m_rowCount && range.GetMaxCol() < m_colCount;
}

DWORD CGridCtrl::CellKey(int row, int col) {
    // Column in the high 16 bits, the row's low 16 bits below it: row 3, column 2 gives
    // 0x00020003; keys are distinct for rows below 65536.
    return (static_cast<DWORD>(col) << 16) | (static_cast<DWORD>(row) & 0xFFFFu);
}

// --- Counts -----------------------------------------------------------------------------------

void CGridCtrl::RemoveCells(int nRow, int nFromCol, int nToCol) {
    GridRow* row = m_rowData[static_cast<size_t>(nRow)].get();
    // A row without storage, or columns past its end, are skipped.
    if (!row) return;
    for (int col = nFromCol; col < nToCol && col < static_cast<int>(row->size()); ++col) {
        auto& slot = (*row)[static_cast<size_t>(col)];
        if (!slot) continue;
        // The cell is emptied while it is still in place, because EmptyCell reaches it through
        // GetCell and SetItemState, which drop it from the selection list.
        EmptyCell(slot.get(), nRow, col);
        slot.reset();
    }
}

bool CGridCtrl::SetRowCount(int nRows) {
    if (nRows < 0) return false;
    if (nRows == m_rowCount) return true;
    // Fixed rows never outnumber rows, and a current cell on a removed row loses the focus.
    if (nRows < m_fixedRowCount) m_fixedRowCount = nRows;
    if (m_currentCell.row >= nRows) SetFocusCell({-1, -1});

    const int oldCount = m_rowCount;
    // Removed rows are emptied before the vectors shrink so their selected cells leave
    // m_selectedCellMap.
    for (int row = nRows; row < oldCount; ++row) {
        RemoveCells(row, 0, m_colCount);
        m_rowData[static_cast<size_t>(row)].reset();
    }
    m_rowCount = nRows;
    m_rowData.resize(static_cast<size_t>(nRows));
    m_rowHeights.resize(static_cast<size_t>(nRows));
    // New rows get the default height and a full row of cells built top-down, so CreateCell can
    // copy each column's format from the row above, including a row built earlier in this loop.
    for (int row = oldCount; row < nRows; ++row) {
        m_rowHeights[static_cast<size_t>(row)] = static_cast<unsigned>(m_defCellHeight);
        m_rowData[static_cast<size_t>(row)] =
            std::make_unique<GridRow>(static_cast<size_t>(m_colCount));
        for (int col = 0; col < m_colCount; ++col)
            (*m_rowData[static_cast<size_t>(row)])[static_cast<size_t>(col)] = CreateCell(row, col);
    }
    if (m_hasWindow && m_allowDraw) {
        ResetScrollBars();
        viewport()->update();
    }
    return true;
}

bool CGridCtrl::SetColumnCount(int nCols) {
    if (nCols < 0) return false;
    if (nCols == m_colCount) return true;
    if (nCols < m_fixedColCount) m_fixedColCount = nCols;
    if (m_currentCell.col >= nCols) SetFocusCell({-1, -1});

    const int oldCount = m_colCount;
    // Cells of the removed columns are emptied in every row before the rows are shortened.
    if (nCols < oldCount)
        for (int row = 0; row < m_rowCount; ++row)
            RemoveCells(row, nCols, oldCount);
    m_colCount = nCols;
    m_colWidths.resize(static_cast<size_t>(nCols));
    // Growing a row adds empty slots, filled with new cells in the loop below.
    for (auto& row : m_rowData)
        if (row) row->resize(static_cast<size_t>(nCols));
    for (int col = oldCount; col < nCols; ++col) {
        m_colWidths[static_cast<size_t>(col)] = static_cast<unsigned>(m_defCellWidth);
        for (int row = 0; row < m_rowCount; ++row)
            if (GridRow* cells = m_rowData[static_cast<size_t>(row)].get())
                (*cells)[static_cast<size_t>(col)] = CreateCell(row, col);
    }
    if (m_hasWindow && m_allowDraw) {
        ResetScrollBars();
        viewport()->update();
    }
    return true;
}

bool CGridCtrl::SetFixedRowCount(int nFixedRows) {
    if (nFixedRows < 0) return false;
    // Asking for more fixed rows than rows grows the grid first; a failing grow leaves the fixed
    // count unchanged.
    if (nFixedRows > m_rowCount && !SetRowCount(nFixedRows)) return false;
    if (m_currentCell.row < nFixedRows) SetFocusCell({-1, -1});
    m_fixedRowCount = nFixedRows;
    if (m_hasWindow && m_allowDraw) viewport()->update();
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int nFixedCols) {
    if (nFixedCols < 0) return false;
    if (nFixedCols > m_colCount && !SetColumnCount(nFixedCols)) return false;
    if (m_currentCell.col < nFixedCols) SetFocusCell({-1, -1});
    m_fixedColCount = nFixedCols;
    if (m_hasWindow && m_allowDraw) viewport()->update();
    return true;
}

// --- Inserting and deleting -------------------------------------------------------------------

int CGridCtrl::InsertColumn(const QString& heading, UINT nFormat, int nColumn) {
    // Only an existing index or a negative value (append) is accepted; to add a column after the
    // last one, pass -1.
    if (nColumn >= 0 && nColumn >= m_colCount) return -1;
    ResetSelectedRange();
    // At least one row is needed, since the heading goes into row 0.
    if (m_rowCount == 0) SetRowCount(1);
    for (const auto& row : m_rowData)
        if (!row) return -1;

    const bool append = nColumn < 0;
    if (append) nColumn = m_colCount;
    m_colWidths.insert(m_colWidths.begin() + nColumn, 0u);
    for (int row = 0; row < m_rowCount; ++row) {
        GridRow& cells = *m_rowData[static_cast<size_t>(row)];
        cells.insert(cells.begin() + nColumn, CreateCell(row, nColumn));
    }
    ++m_colCount;
    SetItemText(0, nColumn, heading);
    // Formats copied by CreateCell are replaced by nFormat in every row.
    for (int row = 0; row < m_rowCount; ++row)
        SetItemFormat(row, nColumn, nFormat);
    // The new column is as wide as its heading text.
    m_colWidths[static_cast<size_t>(nColumn)] =
        static_cast<unsigned>(std::max(0, GetTextExtent(heading).width()));
    if (m_currentCell.col != -1 && nColumn < m_currentCell.col) ++m_currentCell.col;
    ResetScrollBars();
    return nColumn;
}

int CGridCtrl::InsertRow(const QString& heading, int nRow) {
    // Only an existing index or a negative value (append) is accepted; row 0 of the new row gets
    // the heading and its height is the heading's text height.
    if (nRow >= 0 && nRow >= m_rowCount) return -1;
    ResetSelectedRange();
    if (m_colCount == 0) SetColumnCount(1);

    if (nRow < 0) nRow = m_rowCount;
    m_rowHeights.insert(m_rowHeights.begin() + nRow, 0u);
    m_rowData.insert(m_rowData.begin() + nRow, std::make_unique<GridRow>());
    ++m_rowCount;
    GridRow& cells = *m_rowData[static_cast<size_t>(nRow)];
    cells.resize(static_cast<size_t>(m_colCount));
    // The new row is already in place, so CreateCell copies each column's format from the row
    // above: inserting at row 3 copies row 2's formats.
    for (int col = 0; col < m_colCount; ++col)
        cells[static_cast<size_t>(col)] = CreateCell(nRow, col);
    SetItemText(nRow, 0, heading);
    m_rowHeights[static_cast<size_t>(nRow)] =
        static_cast<unsigned>(std::max(0, GetTextExtent(heading).height()));
    if (m_currentCell.row != -1 && nRow < m_currentCell.row) ++m_currentCell.row;
    ResetScrollBars();
    return nRow;
}

bool CGridCtrl::DeleteColumn(int nColumn) {
    if (nColumn < 0 || nColumn >= m_colCount) return false;
    // Every row must have its storage before anything changes.
    for (const auto& row : m_rowData)
        if (!row) return false;
    ResetSelectedRange();
    for (int row = 0; row < m_rowCount; ++row) {
        RemoveCells(row, nColumn, nColumn + 1);
        GridRow& cells = *m_rowData[static_cast<size_t>(row)];
        cells.erase(cells.begin() + nColumn);
    }
    m_colWidths.erase(m_colWidths.begin() + nColumn);
    --m_colCount;
    if (nColumn < m_fixedColCount) --m_fixedColCount;
    // The current cell is dropped if its column goes, and moves left when a column before it goes.
    if (nColumn == m_currentCell.col)
        m_currentCell = {-1, -1};
    else if (nColumn < m_currentCell.col)
        --m_currentCell.col;
    ResetScrollBars();
    return true;
}

bool CGridCtrl::DeleteRow(int nRow) {
    if (nRow < 0 || nRow >= m_rowCount || !m_rowData[static_cast<size_t>(nRow)]) return false;
    ResetSelectedRange();
    RemoveCells(nRow, 0, m_colCount);
    m_rowData.erase(m_rowData.begin() + nRow);
    m_rowHeights.erase(m_rowHeights.begin() + nRow);
    --m_rowCount;
    if (nRow < m_fixedRowCount) --m_fixedRowCount;
    if (nRow == m_currentCell.row)
        m_currentCell = {-1, -1};
    else if (nRow < m_currentCell.row)
        --m_currentCell.row;
    ResetScrollBars();
    return true;
}

bool CGridCtrl::DeleteNonFixedRows() {
    // Deleting from the bottom up keeps the indices of the rows still to delete unchanged.
    for (int row = m_rowCount - 1; row >= m_fixedRowCount; --row)
        DeleteRow(row);
    return true;
}

bool CGridCtrl::DeleteAllItems() {
    ResetSelectedRange();
    m_colWidths.clear();
    m_rowHeights.clear();
    // Cells are emptied before the row storage is released, so m_selectedCellMap loses their
    // entries.
    for (int row = 0; row < static_cast<int>(m_rowData.size()); ++row)
        RemoveCells(row, 0, m_colCount);
    m_rowData.clear();
    m_currentCell = {-1, -1};
    m_rowCount = m_fixedRowCount = m_colCount = m_fixedColCount = 0;
    ResetScrollBars();
    return true;
}

// --- Cells ------------------------------------------------------------------------------------

std::unique_ptr<CGridCell> CGridCtrl::CreateCell(int nRow, int nCol) {
    auto cell = std::make_unique<CGridCell>();
    // A new cell takes the format of the cell above it in the same column; row 0 starts with
    // format 0 and the grid font.
    if (nRow > 0 && nCol >= 0 && nCol < m_colCount) cell->format = GetItemFormat(nRow - 1, nCol);
    cell->font = m_logFont;
    return cell;
}

void CGridCtrl::EmptyCell(CGridCell* cell, int nRow, int nCol) {
    // The state goes through SetItemState so a selected cell also leaves m_selectedCellMap.
    SetItemState(nRow, nCol, 0);
    cell->text.clear();
}

CGridCell* CGridCtrl::GetCell(int nRow, int nCol) const {
    // Returns null for indices out of bounds, a row without storage, or a row shorter than the
    // column.
    if (!IsValid(nRow, nCol)) return nullptr;
    const GridRow* row = m_rowData[static_cast<size_t>(nRow)].get();
    if (!row || nCol >= static_cast<int>(row->size())) return nullptr;
    return (*row)[static_cast<size_t>(nCol)].get();
}

bool CGridCtrl::SetCell(int nRow, int nCol, std::unique_ptr<CGridCell>& cell) {
    if (!IsValid(nRow, nCol)) return false;
    GridRow* row = m_rowData[static_cast<size_t>(nRow)].get();
    if (!row) return false;
    // Ownership is exchanged: the grid keeps the caller's cell and the caller receives the
    // previous one, possibly null.
    std::swap((*row)[static_cast<size_t>(nCol)], cell);
    return true;
}

bool CGridCtrl::SetItem(const GridItem* pItem) {
    if (!pItem) return false;
    CGridCell* cell = GetCell(pItem->row, pItem->col);
    if (!cell) return false;
    // Only the fields named by the mask are written; the state is stored straight into the cell,
    // without SetItemState's update of m_selectedCellMap.
    if (pItem->mask & ItemMaskText) cell->text = pItem->text;
    if (pItem->mask & ItemMaskParam) cell->param = pItem->param;
    if (pItem->mask & ItemMaskImage) cell->image = pItem->image;
    if (pItem->mask & ItemMaskState) cell->state = pItem->state;
    if (pItem->mask & ItemMaskFormat) cell->format = pItem->format;
    if (pItem->mask & ItemMaskBkColour) cell->bkColour = pItem->bkColour;
    if (pItem->mask & ItemMaskFgColour) cell->fgColour = pItem->fgColour;
    if (pItem->mask & ItemMaskFont) cell->font = pItem->font;
    return true;
}

bool CGridCtrl::GetItem(GridItem* pItem) const {
    if (!pItem) return false;
    const CGridCell* cell = GetCell(pItem->row, pItem->col);
    if (!cell) return false;
    if (pItem->mask & ItemMaskText) pItem->text = GetItemText(pItem->row, pItem->col);
    if (pItem->mask & ItemMaskParam) pItem->param = cell->param;
    if (pItem->mask & ItemMaskImage) pItem->image = cell->image;
    if (pItem->mask & ItemMaskState) pItem->state = cell->state;
    if (pItem->mask & ItemMaskFormat) pItem->format = cell->format;
    if (pItem->mask & ItemMaskBkColour) pItem->bkColour = cell->bkColour;
    if (pItem->mask & ItemMaskFgColour) pItem->fgColour = cell->fgColour;
    if (pItem->mask & ItemMaskFont) pItem->font = cell->font;
    return true;
}

bool CGridCtrl::SetItemText(int nRow, int nCol, const QString& text) {
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->text = text;
    if (m_hasWindow) viewport()->update();
    return true;
}

QString CGridCtrl::GetItemText(int nRow, int nCol) const {
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->text : QString();
}

bool CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam) {
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->param = lParam;
    return true;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const {
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->param : 0;
}

bool CGridCtrl::SetItemImage(int nRow, int nCol, int nImage) {
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->image = nImage;
    return true;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const {
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->image : -1;
}

bool CGridCtrl::SetItemState(int nRow, int nCol, UINT state) {
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    const DWORD key = CellKey(nRow, nCol);
    const bool was = (cell->state & CellSelected) != 0;
    const bool now = (state & CellSelected) != 0;
    // The selection list changes only when the CellSelected bit turns on or off; other state bits
    // are stored as given.
    if (was && !now) m_selectedCellMap.erase(key);
    if (!was && now) m_selectedCellMap[key] = GridCellId(nRow, nCol);
    cell->state = state;
    return true;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const {
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->state : 0;
}

bool CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat) {
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->format = nFormat;
    return true;
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const {
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->format : 0;
}

bool CGridCtrl::SetItemBkColour(int nRow, int nCol, const QColor& cr) {
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->bkColour = cr;
    return true;
}

QColor CGridCtrl::GetItemBkColour(int nRow, int nCol) const {
    const CGridCell* cell = GetCell(nRow, nCol);
    // A missing cell gives black, not the invalid colour that stands for the grid's colour.
    return cell ? cell->bkColour : QColor(0, 0, 0);
}

bool CGridCtrl::SetItemFgColour(int nRow, int nCol, const QColor& cr) {
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->fgColour = cr;
    return true;
}

QColor CGridCtrl::GetItemFgColour(int nRow, int nCol) const {
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->fgColour : QColor(0, 0, 0);
}

bool CGridCtrl::SetItemFont(int nRow, int nCol, const QFont& font) {
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return false;
    cell->font = font;
    return true;
}

const QFont* CGridCtrl::GetItemFont(int nRow, int nCol) const {
    const CGridCell* cell = GetCell(nRow, nCol);
    // A missing cell gives the grid's font; the returned pointer stays valid only while that cell
    // or the grid exists.
    return cell ? &cell->font : &m_logFont;
}

GridCellId CGridCtrl::GetNextItem(const GridCellId& cell, UINT nFlags) const {
    // Only state bits of nFlags are kept, and a cell matches when it has any of them.
    const UINT wanted =
        nFlags & (CellDropHighlighted | CellFocused | CellSelected | CellReadOnly | CellModified);
    const auto matches = [&](int row, int col) { return (GetItemState(row, col) & wanted) != 0; };
    // A row or column of 0 or below starts at the first non-fixed line; otherwise the search
    // starts on the same row, one column to the right.
    const int startRow = cell.row <= 0 ? m_fixedRowCount : cell.row;
    const int startCol = cell.col <= 0 ? m_fixedColCount : cell.col + 1;

    if ((nFlags & GVNI_ALL) == GVNI_ALL) {
        // Example from (2, 3) with GVNI_ALL: columns 4 onward of row 2, then every later row from
        // the first non-fixed column; BELOW | TORIGHT instead keeps column 4 as the left edge on
        // every row.
        for (int row = startRow; row < m_rowCount; ++row)
            for (int col = row == startRow ? startCol : m_fixedColCount; col < m_colCount; ++col)
                if (matches(row, col)) return {row, col};
    } else if ((nFlags & (GVNI_BELOW | GVNI_TORIGHT)) == (GVNI_BELOW | GVNI_TORIGHT)) {
        for (int row = startRow; row < m_rowCount; ++row)
            for (int col = startCol; col < m_colCount; ++col)
                if (matches(row, col)) return {row, col};
    } else if (nFlags & GVNI_ABOVE) {
        // The single-direction searches walk away from the cell along its column or row and stop
        // at the fixed lines.
        for (int row = cell.row - 1; row >= m_fixedRowCount; --row)
            if (matches(row, cell.col)) return {row, cell.col};
    } else if (nFlags & GVNI_BELOW) {
        for (int row = cell.row + 1; row < m_rowCount; ++row)
            if (matches(row, cell.col)) return {row, cell.col};
    } else if (nFlags & GVNI_TOLEFT) {
        for (int col = cell.col - 1; col >= m_fixedColCount; --col)
            if (matches(cell.row, col)) return {cell.row, col};
    } else if (nFlags & GVNI_TORIGHT) {
        for (int col = cell.col + 1; col < m_colCount; ++col)
            if (matches(cell.row, col)) return {cell.row, col};
    }
    return {-1, -1};
}

// --- Modified marks and editing ---------------------------------------------------------------

bool CGridCtrl::IsCellEditable(int nRow, int nCol) const {
    return m_editable && (GetItemState(nRow, nCol) & CellReadOnly) == 0;
}

void CGridCtrl::SetModified(bool bModified, int nRow, int nCol) {
    // Row or column 0 or below stands for the whole grid; marking a cell also marks the grid,
    // while clearing a cell leaves the grid's flag as it was.
    if (nRow <= 0 || nCol <= 0) {
        m_modified = bModified;
    } else if (bModified) {
        SetItemState(nRow, nCol, GetItemState(nRow, nCol) | CellModified);
        m_modified = true;
    } else {
        SetItemState(nRow, nCol, GetItemState(nRow, nCol) & ~CellModified);
    }
    // Whenever the grid ends up unmodified, every cell's mark is cleared too: SetModified(false)
    // clears them all.
    if (!m_modified)
        for (int row = 0; row < m_rowCount; ++row)
            for (int col = 0; col < m_colCount; ++col)
                SetItemState(row, col, GetItemState(row, col) & ~CellModified);
}

bool CGridCtrl::GetModified(int nRow, int nCol) const {
    if (nRow <= 0 || nCol <= 0) return m_modified;
    return (GetItemState(nRow, nCol) & CellModified) != 0;
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, const QString& str) {
    // Unchanged text leaves the modified marks alone.
    if (str == GetItemText(nRow, nCol)) return;
    SetModified(true, nRow, nCol);
    SetItemText(nRow, nCol, str);
}

void CGridCtrl::OnEditCell(int nRow, int nCol, UINT nChar) {
    // The cell is scrolled into view first so the visibility and rectangle checks below can pass.
    EnsureVisible(nRow, nCol);
    QRect rect;
    if (!IsValid(nRow, nCol) || !IsCellEditable(nRow, nCol) || !IsCellVisible(nRow, nCol) ||
        !GetCellRect(nRow, nCol, &rect))
        return;
    SendMessageToParent(nRow, nCol, LVN_BEGINLABELEDIT);
    GridItem item;
    item.row = nRow;
    item.col = nCol;
    item.mask = ItemMaskText | ItemMaskFormat;
    if (!GetItem(&item)) return;
    DWORD style = ES_LEFT;
    // The editor's alignment follows the cell's format, right winning over centre and left being
    // the default.
    if (item.format & DT_RIGHT)
        style = ES_RIGHT;
    else if (item.format & DT_CENTER)
        style = ES_CENTER;
    CreateInPlaceEditControl(rect, style, IDC_INPLACE_CONTROL, nRow, nCol, item.text, nChar);
}

LRESULT CGridCtrl::OnEndInPlaceEdit(const GridDispInfo* pDispInfo) {
    if (!m_hasWindow || !pDispInfo) return 0;
    const GridItem& item = pDispInfo->item;
    OnEndEditCell(item.row, item.col, item.text);
    InvalidateCellRect(GridCellId(item.row, item.col));
    SendMessageToParent(item.row, item.col, LVN_ENDLABELEDIT);
    // The cell param carries the key that ended the edit: a navigation key moves the current cell
    // through OnKeyDown and opens the editor there, so editing carries on; any other key just ends
    // it.
    switch (static_cast<UINT>(item.param)) {
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        OnKeyDown(static_cast<UINT>(item.param));
        OnEditCell(m_currentCell.row, m_currentCell.col, static_cast<UINT>(item.param));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) {
    QWidget* owner = parentWidget();
    // Returns 0 without a window or parent; otherwise the parent's answer.
    if (!m_hasWindow || !owner) return 0;
    GridNotify notify;
    notify.hdr.hwndFrom = this;
    notify.hdr.idFrom = static_cast<UINT>(GetDlgCtrlID());
    notify.hdr.code = nMessage;
    notify.iRow = nRow;
    notify.iColumn = nCol;
    // Sent, not posted, because the record lives on this stack and must only be read during the
    // call.
    return ::SendMessage(owner, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}
