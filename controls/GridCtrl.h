#pragma once

#include "DrawTextFlags.h"
#include "GridCell.h"
#include "GridDropTarget.h"
#include "TitleTip.h"
#include "VirtualKeys.h"
#include "Wnd.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPoint>
#include <QSize>
#include <map>
#include <memory>
#include <vector>

class QMimeData;
class QPainter;
class QPixmap;
class QPrinter;
class CPrintInfo;

// A grid window: a rectangle of text cells with fixed (header) rows at the top and fixed columns
// at the left, per-row heights and per-column widths in pixels, per-cell state, format, colours
// and font, one focus cell and a cell selection, scrolling by whole rows and columns, keyboard
// navigation, tab-separated text on the clipboard, in-place editing, sorting and printing. The
// owner hears of it by WM_NOTIFY (GridNotify records, list-view codes) and WM_COMMAND.
//
// Coordinates are client (viewport) pixels; a cell rectangle includes its right and bottom pixel.
// The scroll positions are pixels of the non-fixed area.

// Grid-line settings.
constexpr int GridLinesNone = 0;
constexpr int GridLinesHorz = 1;
constexpr int GridLinesVert = 2;
constexpr int GridLinesBoth = 3;

// Mouse modes.
enum GridMouseMode : int {
    MouseNone = 0,
    MouseSelectAll = 1,
    MouseSelectColumn = 2,
    MouseSelectRow = 3,
    MouseSelectCells = 4,
    MouseScrollCells = 5,
    MouseOverRowDivider = 6,
    MouseSizingRow = 7,
    MouseOverColumnDivider = 8,
    MouseSizingColumn = 9,
    MousePrepareEdit = 10,
    MousePrepareDrag = 11,
    MouseDragging = 12,
};

// GetNextItem direction flags.
constexpr UINT GVNI_ABOVE = 0x100;
constexpr UINT GVNI_BELOW = 0x200;
constexpr UINT GVNI_TOLEFT = 0x400;
constexpr UINT GVNI_TORIGHT = 0x800;
constexpr UINT GVNI_ALL = GVNI_BELOW | GVNI_TOLEFT | GVNI_TORIGHT;

// Context-menu commands (posted to the grid's parent) and their strings.
constexpr UINT IDM_GRID_SAVE_AS_PRESET = 713;
constexpr UINT IDM_GRID_LOAD_PRESET = 714;
constexpr UINT IDM_GRID_DELETE_PRESET = 715;

// Edit commands the grid handles (WM_COMMAND).
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;

// The auto-scroll timer's id.
constexpr UINT GRID_AUTOSCROLL_TIMER = 513;

// Compare function of SortItems: negative, 0 or positive as the first data value sorts before,
// with or after the second.
using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortData);

class CGridCtrl : public CWnd<QAbstractScrollArea> {
public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;
    CGridCtrl(const CGridCtrl&) = delete;
    CGridCtrl& operator=(const CGridCtrl&) = delete;

    // --- Window -----------------------------------------------------------------------------
    // Makes the grid a child window of parent at rect (parent pixels) with the control id and
    // style; false without a parent.
    bool Create(const QRect& rect, QWidget* parent, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE);
    // Attaches the grid as the dialog control it already stands for (placed by the dialog's
    // template); the steps of a subclassed window follow.
    bool SubclassWindow();
    // True once Create or SubclassWindow made the grid a window.
    bool HasWindow() const { return m_hasWindow; }

    // Numbered messages: WM_HSCROLL, WM_VSCROLL, WM_KEYDOWN, WM_CHAR, WM_NOTIFY (the in-place
    // editor's end), WM_COMMAND (the edit commands), WM_MOUSEWHEEL.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // --- Colours and looks --------------------------------------------------------------------
    void SetTextColor(const QColor& c) { m_textColour = c; }
    QColor GetTextColor() const { return m_textColour; }
    void SetTextBkColor(const QColor& c) { m_textBkColour = c; }
    QColor GetTextBkColor() const { return m_textBkColour; }
    void SetBkColor(const QColor& c) { m_bkColour = c; }
    QColor GetBkColor() const { return m_bkColour; }
    void SetFixedTextColor(const QColor& c) { m_fixedTextColour = c; }
    QColor GetFixedTextColor() const { return m_fixedTextColour; }
    void SetFixedBkColor(const QColor& c) { m_fixedBkColour = c; }
    QColor GetFixedBkColor() const { return m_fixedBkColour; }
    void SetGridColor(const QColor& c) { m_gridColour = c; }
    QColor GetGridColor() const { return m_gridColour; }
    void SetGridLines(int nWhichLines) { m_gridLines = nWhichLines; }
    int GetGridLines() const { return m_gridLines; }

    // WM_SETFONT / WM_GETFONT: the grid font and the cell sizes derived from it.
    void SetFont(const QFont& font, bool redraw = true) { OnSetFont(font, redraw); }
    QFont GetFont() const { return m_font; }
    const QFont& GetLogFont() const { return m_logFont; }
    // WM_SYSCOLORCHANGE: colours still equal to the remembered system colours follow the system.
    void OnSysColorChange();
    // The same, then the wheel lines are read again.
    void OnSettingChange();

    // --- Flags ------------------------------------------------------------------------------
    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return m_colCount; }
    int GetFixedRowCount() const { return m_fixedRowCount; }
    int GetFixedColumnCount() const { return m_fixedColCount; }
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable = true);
    void SetSingleRowSelection(bool single = true) { m_singleRowSelection = single; }
    bool GetSingleRowSelection() const { return m_singleRowSelection; }
    void SetListMode(bool listMode = true) { m_listMode = listMode; }
    bool GetListMode() const { return m_listMode; }
    void EnableSelection(bool enable = true) { m_enableSelection = enable; }
    bool IsSelectable() const { return m_enableSelection; }
    void EnableDragAndDrop(bool allow = true) { m_allowDragAndDrop = allow; }
    void SetHandleTabKey(bool handle = true) { m_handleTabKey = handle; }
    void SetDoubleBuffering(bool buffer = true) { m_doubleBuffer = buffer; }
    void EnableTitleTips(bool enable = true) { m_titleTips = enable; }
    void SetSortOnClick(bool sort = true) { m_sortOnClick = sort; }
    void SetRowResize(bool allow = true) { m_allowRowResize = allow; }
    void SetColumnResize(bool allow = true) { m_allowColumnResize = allow; }
    void SetImageList(const std::vector<QPixmap>* images) { m_imageList = images; }
    const std::vector<QPixmap>* GetImageList() const { return m_imageList; }
    int GetMouseMode() const { return m_mouseMode; }
    int GetRowsPerWheelNotch() const { return m_rowsPerWheelNotch; }
    void SetRowsPerWheelNotch(int lines) { m_rowsPerWheelNotch = lines; }
    int GetMargin() const { return m_margin; }
    int GetDefCellHeight() const { return m_defCellHeight; }
    int GetDefCellWidth() const { return m_defCellWidth; }
    UINT GetTimerId() const { return m_timerId; }

    // Drawing on or off; turning it on again repaints, and resetScrollBars recomputes the bars.
    void SetRedraw(bool allowDraw, bool resetScrollBars = false);

    // "WheelScrollLines" of HKEY_CURRENT_USER\Control Panel\Desktop; 3 when it cannot be read.
    static int GetMouseScrollLines();

    bool IsValid(int nRow, int nCol) const;
    bool IsValid(const GridCellId& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const GridCellRange& range) const;
    GridCellRange GetCellRange() const { return {0, 0, m_rowCount - 1, m_colCount - 1}; }

    // --- Rows, columns and cells --------------------------------------------------------------
    bool SetRowCount(int nRows = 10);
    bool SetColumnCount(int nCols = 10);
    bool SetFixedRowCount(int nFixedRows = 1);
    bool SetFixedColumnCount(int nFixedCols = 1);

    int InsertColumn(const QString& heading, UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int nColumn = -1);
    int InsertRow(const QString& heading, int nRow = -1);
    // Removes one column; every row is checked first, so a failure changes nothing.
    bool DeleteColumn(int nColumn);
    bool DeleteRow(int nRow);
    bool DeleteNonFixedRows();
    bool DeleteAllItems();

    // The cell record; nullptr out of range or for an empty slot.
    CGridCell* GetCell(int nRow, int nCol) const;
    // Exchanges the slot's cell with `cell` (the caller gets the old one back); false out of
    // range or without a row record.
    bool SetCell(int nRow, int nCol, std::unique_ptr<CGridCell>& cell);

    virtual bool SetItem(const GridItem* pItem);
    bool GetItem(GridItem* pItem) const;
    virtual bool SetItemText(int nRow, int nCol, const QString& text);
    virtual QString GetItemText(int nRow, int nCol) const;
    bool SetItemData(int nRow, int nCol, LPARAM lParam);
    LPARAM GetItemData(int nRow, int nCol) const;
    bool SetItemImage(int nRow, int nCol, int nImage);
    int GetItemImage(int nRow, int nCol) const;
    bool SetItemState(int nRow, int nCol, UINT state);
    UINT GetItemState(int nRow, int nCol) const;
    bool SetItemFormat(int nRow, int nCol, UINT nFormat);
    UINT GetItemFormat(int nRow, int nCol) const;
    bool SetItemBkColour(int nRow, int nCol, const QColor& cr = QColor());
    QColor GetItemBkColour(int nRow, int nCol) const;
    bool SetItemFgColour(int nRow, int nCol, const QColor& cr = QColor());
    QColor GetItemFgColour(int nRow, int nCol) const;
    bool SetItemFont(int nRow, int nCol, const QFont& font);
    const QFont* GetItemFont(int nRow, int nCol) const;
    GridCellId GetNextItem(const GridCellId& cell, UINT nFlags) const;

    // --- Sizes --------------------------------------------------------------------------------
    int GetRowHeight(int nRow) const;
    int GetColumnWidth(int nCol) const;
    bool SetRowHeight(int nRow, int height);
    bool SetColumnWidth(int nCol, int width);
    int GetVirtualWidth() const;
    int GetVirtualHeight() const;
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    QSize GetTextExtent(const QString& text) const;
    bool AutoSizeColumn(int nCol);
    bool AutoSizeRow(int nRow);
    void AutoSizeColumns();
    void AutoSizeRows();
    void AutoSize();
    void ExpandColumnsToFit();
    void ExpandRowsToFit();
    void ExpandToFit();

    // --- Visibility ---------------------------------------------------------------------------
    bool IsCellFixed(int nRow, int nCol) const;
    bool IsCellVisible(int nRow, int nCol) const;
    bool IsCellVisible(const GridCellId& cell) const { return IsCellVisible(cell.row, cell.col); }
    void EnsureVisible(int nRow, int nCol);
    void EnsureVisible(const GridCellId& cell) { EnsureVisible(cell.row, cell.col); }
    bool InvalidateCellRect(const GridCellId& cell);
    bool InvalidateCellRect(const GridCellRange& range);

    // --- Focus, selection and hit testing -----------------------------------------------------
    GridCellId SetFocusCell(GridCellId cell);
    GridCellId SetFocusCellRowCol(int nRow, int nCol) { return SetFocusCell({nRow, nCol}); }
    GridCellId GetFocusCell() const { return m_currentCell; }
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol,
                          bool bForceRepaint = false);
    void SetSelectedRange(const GridCellRange& range, bool bForceRepaint = false);
    void ResetSelectedRange();
    GridCellRange GetSelectedCellRange() const;
    int GetSelectedCount() const { return static_cast<int>(m_selectedCellMap.size()); }
    bool IsCellSelected(int nRow, int nCol) const;
    void SelectAllCells();
    void SelectColumns(GridCellId currentCell);
    void SelectRows(GridCellId currentCell);
    void SelectCells(GridCellId currentCell);
    void OnSelecting(const GridCellId& currentCell);
    GridCellId GetRightClickCell() const { return m_rightClickCell; }
    GridCellId GetClickDownCell() const { return m_leftClickDownCell; }

    bool RedrawCell(int nRow, int nCol, QPainter* pDC = nullptr);
    bool RedrawCell(const GridCellId& cell, QPainter* pDC = nullptr) {
        return RedrawCell(cell.row, cell.col, pDC);
    }
    bool RedrawRow(int row);
    bool RedrawColumn(int col);

    GridCellId GetTopleftNonFixedCell() const;
    GridCellRange GetVisibleNonFixedCellRange(QRect* pRect = nullptr) const;
    GridCellRange GetUnobstructedNonFixedCellRange() const;
    GridCellId GetCellFromPt(QPoint point, bool bAllowFixedCellCheck = true) const;
    bool GetCellOrigin(int nRow, int nCol, QPoint* p) const;
    bool GetCellOrigin(const GridCellId& cell, QPoint* p) const {
        return GetCellOrigin(cell.row, cell.col, p);
    }
    bool GetCellRect(int nRow, int nCol, QRect* pRect) const;
    bool GetCellRect(const GridCellId& cell, QRect* pRect) const {
        return GetCellRect(cell.row, cell.col, pRect);
    }
    bool GetTextRect(int nRow, int nCol, QRect* pRect) const;
    bool GetTextRect(const GridCellId& cell, QRect* pRect) const {
        return GetTextRect(cell.row, cell.col, pRect);
    }
    bool GetCellRangeRect(const GridCellRange& cellRange, QRect* lpRect) const;
    bool MouseOverRowResizeArea(QPoint point) const;
    bool MouseOverColumnResizeArea(QPoint point) const;

    // --- Scrolling ----------------------------------------------------------------------------
    void ResetScrollBars();
    int GetScrollPos32(int nBar, bool bGetTrackPos = false) const;
    bool SetScrollPos32(int nBar, int nPos, bool bRedraw = true);
    int GetVScrollMax() const { return m_vScrollMax; }
    int GetHScrollMax() const { return m_hScrollMax; }
    void OnVScroll(UINT nSBCode);
    void OnHScroll(UINT nSBCode);

    // --- Keyboard and clipboard ---------------------------------------------------------------
    void OnKeyDown(UINT nChar);
    void OnChar(UINT nChar);
    virtual void CutSelectedText();
    // The selection as tab-separated text (CF_TEXT); nullptr when nothing is selected.
    virtual std::unique_ptr<QMimeData> CopyTextFromGrid();
    virtual bool PasteTextToGrid(GridCellId cell, const QMimeData* pDataObject);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    // Update-command-UI of the four edit commands.
    bool CanEditCopy() const;
    bool CanEditCut() const;
    bool CanEditPaste() const;
    bool CanEditSelectAll() const { return m_enableSelection; }

    // --- Notifications ------------------------------------------------------------------------
    // WM_NOTIFY (control id, GridNotify) sent to the parent; 0 without a window or parent.
    LRESULT SendMessageToParent(int nRow, int nCol, int nMessage);

    // --- Editing ------------------------------------------------------------------------------
    bool IsCellEditable(int nRow, int nCol) const;
    bool IsCellEditable(const GridCellId& cell) const { return IsCellEditable(cell.row, cell.col); }
    void SetModified(bool bModified = true, int nRow = -1, int nCol = -1);
    bool GetModified(int nRow = -1, int nCol = -1) const;
    // The end of an in-place edit (WM_NOTIFY -106 from the editor, control id 8).
    LRESULT OnEndInPlaceEdit(const GridDispInfo* pDispInfo);

    // Sorting, printing and text files (GridCtrl_Edit.cpp).
    bool SortTextItems(int nCol, bool bAscending);
    bool SortTextItems(int nCol, bool bAscending, int low, int high);
    bool SortItems(PFNLVCOMPARE pfnCompare, int nCol, bool bAscending, LPARAM data = 0);
    bool SortItems(PFNLVCOMPARE pfnCompare, int nCol, bool bAscending, LPARAM data, int low,
                   int high);
    void Print();
    // The printing after the print dialog: every page on printer; false when the job could not
    // start or a page failed (the job is then aborted).
    bool PrintTo(QPrinter& printer);
    bool SaveToFile(const QString& path);
    bool LoadFromFile(const QString& path);

    // --- Drag and drop and the title tip (GridCtrl_Edit.cpp) -----------------------------------
    // The drop target's handlers; points are client points, key states MK_ flags.
    DROPEFFECT OnDragEnter(const QMimeData* pDataObject, DWORD dwKeyState, QPoint point);
    DROPEFFECT OnDragOver(const QMimeData* pDataObject, DWORD dwKeyState, QPoint point);
    void OnDragLeave();
    bool OnDrop(const QMimeData* pDataObject, DROPEFFECT dropEffect, QPoint point);
    // Drags the selection's text; a move cuts it from the grid.
    void OnBeginDrag();
    CGridDropTarget& GetDropTarget() { return m_dropTarget; }
    CTitleTip& GetTitleTip() { return m_titleTip; }

    // --- Context menu -------------------------------------------------------------------------
    QMenu& GetContextMenu() { return m_contextMenu; }

    // --- Overridables, in slot order ----------------------------------------------------------
    virtual void OnBeginPrinting(QPainter* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(QPainter* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(QPainter* pDC, CPrintInfo* pInfo);
    virtual void PrintColumnHeadings(QPainter* pDC, CPrintInfo* pInfo);
    virtual void PrintHeader(QPainter* pDC, CPrintInfo* pInfo);
    virtual void PrintFooter(QPainter* pDC, CPrintInfo* pInfo);
    // The focus cell's picture for a drag; a null pixmap when there is none.
    virtual QPixmap CreateDragImage(QPoint* pHotSpot);
    virtual void OnFixedColumnClick(GridCellId& cell);
    virtual void OnFixedRowClick(GridCellId& cell);
    virtual QSize GetCellExtent(int nRow, int nCol, QPainter* pDC);
    virtual void OnEndEditCell(int nRow, int nCol, const QString& str);
    virtual void OnEditCell(int nRow, int nCol, UINT nChar);
    virtual void CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow,
                                          int nCol, const QString& szText, UINT nChar);
    virtual void OnDraw(QPainter* pDC);
    virtual bool DrawFixedCell(QPainter* pDC, int nRow, int nCol, QRect rect,
                               bool bEraseBk = false);
    virtual bool DrawCell(QPainter* pDC, int nRow, int nCol, QRect rect, bool bEraseBk = false);
    virtual std::unique_ptr<CGridCell> CreateCell(int nRow, int nCol);
    virtual void EmptyCell(CGridCell* cell, int nRow, int nCol);

    // Message handlers (the mouse handlers take client points and MK_ key flags).
    void OnLButtonDown(WPARAM nFlags, QPoint point);
    void OnLButtonUp(WPARAM nFlags, QPoint point);
    void OnLButtonDblClk(WPARAM nFlags, QPoint point);
    void OnRButtonDown(WPARAM nFlags, QPoint point);
    bool OnMouseWheel(WPARAM nFlags, short zDelta, QPoint pt);
    void OnTimer(UINT nIDEvent) override;
    void OnCaptureChanged(QWidget* pWnd);
    void OnSetFont(const QFont& font, bool redraw);

protected:
    void EraseBkgnd(QPainter* pDC);
    // The drawing area's client rectangle.
    QRect GetClientRect() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent* event) override;

    // The drop target and the title tip (GridCtrl_Edit.cpp): made when the grid becomes a
    // window, the tip hidden whenever the grid scrolls.
    void RegisterDropTarget();
    void CreateTitleTip();
    void HideTitleTip();

    // Colours.
    QColor m_textColour;
    QColor m_textBkColour;
    QColor m_bkColour;
    QColor m_fixedTextColour;
    QColor m_fixedBkColour;
    QColor m_gridColour;
    QColor m_sysWindowText, m_sysWindow, m_sys3DFace, m_sysShadow;

    int m_gridLines = GridLinesBoth;
    bool m_editable = true;
    bool m_modified = false;
    bool m_allowDragAndDrop = false;
    bool m_listMode = false;
    bool m_singleRowSelection = false;
    bool m_allowDraw = true;
    bool m_enableSelection = true;
    bool m_sortOnClick = true;
    bool m_handleTabKey = true;
    bool m_doubleBuffer = true;
    bool m_titleTips = true;
    QMenu m_contextMenu;

    int m_rowCount = 0, m_fixedRowCount = 0, m_colCount = 0, m_fixedColCount = 0;
    std::vector<unsigned> m_rowHeights;
    std::vector<unsigned> m_colWidths;
    int m_margin = 0;
    int m_defCellWidth = 30;
    int m_defCellHeight = 10;
    int m_vScrollMax = 0, m_hScrollMax = 0;

    QFont m_logFont;
    QFont m_printerFont;
    QFont m_font;
    const std::vector<QPixmap>* m_imageList = nullptr; // not owned

    // The cell storage: one row record per row, each with one slot per column.
    using GridRow = std::vector<std::unique_ptr<CGridCell>>;
    std::vector<std::unique_ptr<GridRow>> m_rowData;

    int m_mouseMode = MouseNone;
    QPoint m_leftClickDownPoint, m_lastMousePoint;
    GridCellId m_leftClickDownCell, m_selectionStartCell;
    GridCellId m_rightClickCell;
    GridCellId m_currentCell;
    UINT m_timerId = 0;
    int m_timerInterval = 25;
    int m_resizeCaptureRange = 3;
    bool m_allowRowResize = true;
    bool m_allowColumnResize = true;
    int m_rowsPerWheelNotch = 3;

    // Key (column << 16) | (row & 0xFFFF) -> cell.
    using CellMap = std::map<DWORD, GridCellId>;
    static DWORD CellKey(int row, int col);
    CellMap m_selectedCellMap;
    CellMap m_prevSelectedCellMap;

    GridCellId m_lastDragOverCell;
    CGridDropTarget m_dropTarget;
    CTitleTip m_titleTip;

    // Printing.
    QSize m_charSize;
    int m_pageHeight = 0;
    QSize m_logicalPageSize;
    QSize m_paperSize;

    bool m_ascending = true;
    int m_sortColumn = -1;

private:
    void BuildContextMenu();
    void RemoveCells(int nRow, int nFromCol, int nToCol);
    void KeyScroll(UINT nChar, bool bShift, bool bChangeLine);
    void ScrollFromBar(int nBar, int action);
    void ScrollAlong(int nBar, UINT nSBCode);
    bool CtrlDown() const;
    bool IsSecondPressOfDoubleClick(const QMouseEvent* event) const;
    bool ShiftDown() const;

    bool m_hasWindow = false;
    bool m_hasCapture = false;
    quint64 m_lastLeftPressTime = 0;
    QPoint m_lastLeftPressPoint;
    bool m_leftReleasedSincePress = false;
    bool m_doubleClickTaken = false;
    Qt::KeyboardModifiers m_keyModifiers;
};

// Attaches grid as the dialog's control id (the grid placed by the dialog's template, or a
// placeholder it replaces). Nothing when the grid already is a window; throws std::logic_error
// when the dialog has no such control.
void DDX_GridCtrl(QWidget* dialog, int nIDC, CGridCtrl& grid);
