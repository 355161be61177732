#include "AfxMessageBox.h"
#include "ComboGridCtrl.h"
#include "DataDefine.h"
#include "GridCtrl.h"
#include "InPlaceEdit.h"
#include "InPlaceList.h"
#include "LinkState.h"
#include "ReplacingFile.h"

#include <QBitmap>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

// The grid's cell editors, sorting, text files, drag image, drag and drop and title tip.

// --- Cell editors -------------------------------------------------------------------------------

namespace {

// A cell rectangle (client coordinates) in the grid window's own coordinates, where its editor
// goes.
QRect EditorRect(const CGridCtrl& grid, const QRect& cell) {
    return cell.translated(grid.viewport()->geometry().topLeft());
}

} // namespace

void CGridCtrl::CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow,
                                         int nCol, const QString& szText, UINT nChar) {
    // The editor owns itself: it deletes itself once the edit has ended.
    new CInPlaceEdit(this, EditorRect(*this, rect), dwStyle, nID, nRow, nCol, szText, nChar);
}

void CComboGridCtrl::CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow,
                                              int nCol, const QString& szText, UINT nChar) {
    const QStringList* items = ColumnList(nCol);
    if (items == nullptr)
        return CGridCtrl::CreateInPlaceEditControl(rect, dwStyle, nID, nRow, nCol, szText, nChar);
    new CInPlaceList(this, EditorRect(*this, rect), m_comboStyle, nID, nRow, nCol, *items, szText,
                     nChar);
}

// --- Sorting ------------------------------------------------------------------------------------

namespace {

// Exchanges two whole rows: every cell record and the two heights.
void SwapRows(CGridCtrl& grid, int first, int second) {
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        std::unique_ptr<CGridCell> held;
        grid.SetCell(first, col, held);
        grid.SetCell(second, col, held);
        grid.SetCell(first, col, held);
    }
    const int height = grid.GetRowHeight(first);
    grid.SetRowHeight(first, grid.GetRowHeight(second));
    grid.SetRowHeight(second, height);
}

// Quicksort of the rows low..high by a key of each row: compare(a, b) is negative, 0 or positive
// as key a sorts before, with or after key b. Rows with equal keys are never exchanged.
template <class KeyOf, class Compare>
void SortRows(CGridCtrl& grid, int low, int high, bool ascending, const KeyOf& keyOf,
              const Compare& compare) {
    const int sign = ascending ? 1 : -1;
    const auto mid = keyOf((low + high) / 2);
    int lo = low;
    int hi = high;
    while (lo <= hi) {
        while (lo < high && sign * compare(keyOf(lo), mid) < 0)
            ++lo;
        while (hi > low && sign * compare(keyOf(hi), mid) > 0)
            --hi;
        if (lo <= hi) {
            if (compare(keyOf(lo), keyOf(hi)) != 0) SwapRows(grid, lo, hi);
            ++lo;
            --hi;
        }
    }
    if (low < hi) SortRows(grid, low, hi, ascending, keyOf, compare);
    if (lo < high) SortRows(grid, lo, high, ascending, keyOf, compare);
}

// Texts compare by their bytes in the device's encoding, case-sensitive.
int CompareTextBytes(const QByteArray& a, const QByteArray& b) {
    return std::strcmp(a.constData(), b.constData());
}

} // namespace

bool CGridCtrl::SortTextItems(int nCol, bool bAscending) {
    ResetSelectedRange();
    return SortTextItems(nCol, bAscending, GetFixedRowCount(), -1);
}

bool CGridCtrl::SortTextItems(int nCol, bool bAscending, int low, int high) {
    if (nCol >= GetColumnCount()) return false;
    if (high == -1) high = GetRowCount() - 1;
    if (low >= high) return false;
    const auto keyOf = [&](int row) { return EncodeDeviceText(GetItemText(row, nCol)); };
    SortRows(*this, low, high, bAscending, keyOf, CompareTextBytes);
    return true;
}

bool CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, bool bAscending, LPARAM data) {
    ResetSelectedRange();
    return SortItems(pfnCompare, nCol, bAscending, data, GetFixedRowCount(), -1);
}

bool CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, bool bAscending, LPARAM data, int low,
                          int high) {
    if (nCol >= GetColumnCount() || pfnCompare == nullptr) return false;
    if (high == -1) high = GetRowCount() - 1;
    if (low >= high) return false;
    const auto keyOf = [&](int row) { return GetItemData(row, nCol); };
    const auto compare = [&](LPARAM a, LPARAM b) { return pfnCompare(a, b, data); };
    SortRows(*this, low, high, bAscending, keyOf, compare);
    return true;
}

// --- Text files ---------------------------------------------------------------------------------

namespace {

// A field as written: quoted (quotes doubled) when it holds a comma, a quote or a line break, so
// that it reads back as it was.
QByteArray CsvField(const QString& text) {
    QByteArray bytes = EncodeDeviceText(text);
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') &&
        !bytes.contains('\r'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

// Splits the file's text into records of fields: a field ends at a comma or at the end of its
// line; a quoted field runs to its closing quote, line breaks and commas included. A line with
// nothing on it has no fields.
std::vector<QStringList> ParseCsv(const QByteArray& bytes) {
    std::vector<QStringList> records;
    QStringList fields;
    QByteArray field;
    bool quoted = false;
    bool wasQuoted = false;
    const auto endField = [&] {
        fields << DecodeDeviceText(field.constData(), int(field.size()));
        field.clear();
    };
    const auto endRecord = [&] {
        if (fields.isEmpty() && field.isEmpty() && !wasQuoted) return; // empty line
        endField();
        records.push_back(fields);
        fields.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < bytes.size() && bytes.at(i + 1) == '"')
                field += bytes.at(++i);
            else
                quoted = false;
        } else if (c == '"') {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            endField();
            wasQuoted = false;
        } else if (c == '\n') {
            endRecord();
        } else if (c != '\r') {
            field += c;
        }
    }
    endRecord();
    return records;
}

void ReportFileError(const QString& path, const QString& error) {
    const bool chinese = g_nLanguage.load() == 1;
    const QString text = chinese ? QStringLiteral("无法打开文件 %1：%2")
                                 : QStringLiteral("The file %1 cannot be opened: %2");
    AfxMessageBox(text.arg(path, error), MB_OK);
}

} // namespace

bool CGridCtrl::SaveToFile(const QString& path) {
    // Written whole or not at all: a failed save leaves an earlier file as it was.
    CReplacingFile file(path);
    if (!file.IsOpen()) {
        ReportFileError(path, file.ErrorString());
        return false;
    }
    // The heading row is written once, as the first line, then every further row.
    for (int row = 0; row < GetRowCount(); ++row) {
        QByteArray line;
        for (int col = 0; col < GetColumnCount(); ++col) {
            if (col > 0) line += ',';
            line += CsvField(GetItemText(row, col));
        }
        // A row with nothing in it is written as one empty quoted field: the load skips empty
        // lines, and the row must come back.
        if (line.isEmpty()) line = "\"\"";
        line += '\n';
        if (!file.Write(line)) return false;
    }
    return file.Commit();
}

bool CGridCtrl::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    DeleteAllItems();
    const std::vector<QStringList> records = ParseCsv(bytes);
    for (size_t r = 0; r < records.size(); ++r) {
        const QStringList& fields = records[r];
        if (r == 0) {
            for (const QString& heading : fields)
                InsertColumn(heading, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            continue;
        }
        const int row = InsertRow(fields.first());
        for (int col = 1; col < fields.size(); ++col)
            SetItemText(row, col, fields.at(col));
    }
    AutoSizeColumns();
    return true;
}

// --- Drag image ---------------------------------------------------------------------------------

QPixmap CGridCtrl::CreateDragImage(QPoint* pHotSpot) {
    QRect rect;
    if (!GetCellRect(m_currentCell, &rect)) return {};
    if (pHotSpot != nullptr) *pHotSpot = QPoint(rect.width(), rect.height());
    QPixmap image(rect.size());
    image.fill(m_textBkColour);
    {
        QPainter painter(&image);
        DrawCell(&painter, m_currentCell.row, m_currentCell.col, QRect(QPoint(0, 0), rect.size()),
                 true);
    }
    image.setMask(image.createMaskFromColor(m_textBkColour, Qt::MaskInColor));
    return image;
}

// --- Drag and drop ------------------------------------------------------------------------------

namespace {

DROPEFFECT EffectOfKeys(DWORD keyState) {
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

bool OffersText(const QMimeData* data) {
    return data != nullptr && data->hasText();
}

} // namespace

DROPEFFECT CGridCtrl::OnDragEnter(const QMimeData* pDataObject, DWORD dwKeyState, QPoint point) {
    if (!m_allowDragAndDrop || !OffersText(pDataObject)) return DROPEFFECT_NONE;
    m_lastDragOverCell = GetCellFromPt(point, false);
    if (!IsValid(m_lastDragOverCell) || !IsCellEditable(m_lastDragOverCell)) return DROPEFFECT_NONE;
    SetItemState(m_lastDragOverCell.row, m_lastDragOverCell.col,
                 GetItemState(m_lastDragOverCell.row, m_lastDragOverCell.col) |
                     CellDropHighlighted);
    RedrawCell(m_lastDragOverCell);
    return EffectOfKeys(dwKeyState);
}

DROPEFFECT CGridCtrl::OnDragOver(const QMimeData* pDataObject, DWORD dwKeyState, QPoint point) {
    if (!m_allowDragAndDrop || !IsEditable() || !OffersText(pDataObject)) return DROPEFFECT_NONE;
    const GridCellId cell = GetCellFromPt(point, false);
    if (!IsValid(cell)) {
        OnDragLeave();
        m_lastDragOverCell = GridCellId(-1, -1);
        return DROPEFFECT_NONE;
    }
    if (!IsCellEditable(cell)) return DROPEFFECT_NONE;
    if (!(cell == m_lastDragOverCell)) {
        OnDragLeave();
        m_lastDragOverCell = cell;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | CellDropHighlighted);
        RedrawCell(cell);
    }
    return EffectOfKeys(dwKeyState);
}

void CGridCtrl::OnDragLeave() {
    if (!IsValid(m_lastDragOverCell)) return;
    const GridCellId cell = m_lastDragOverCell;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~CellDropHighlighted);
    RedrawCell(cell);
}

bool CGridCtrl::OnDrop(const QMimeData* pDataObject, DROPEFFECT /*dropEffect*/, QPoint /*point*/) {
    if (!m_allowDragAndDrop || !IsValid(m_lastDragOverCell) || !IsCellEditable(m_lastDragOverCell))
        return false;
    m_mouseMode = MouseNone;
    OnDragLeave();
    return PasteTextToGrid(m_lastDragOverCell, pDataObject);
}

void CGridCtrl::OnBeginDrag() {
    if (!m_allowDragAndDrop) return;
    std::unique_ptr<QMimeData> data = CopyTextFromGrid();
    if (!data) return;
    const GridCellId topLeft = GetSelectedCellRange().GetTopLeft();
    SendMessageToParent(topLeft.row, topLeft.col, LVN_BEGINDRAG);
    m_mouseMode = MouseDragging;
    const DROPEFFECT effect = DoDragDrop(this, std::move(data), DROPEFFECT_COPY | DROPEFFECT_MOVE);
    if (effect & DROPEFFECT_MOVE) CutSelectedText();
}

void CGridCtrl::RegisterDropTarget() {
    m_dropTarget.Register(this);
}

// --- Title tip ----------------------------------------------------------------------------------

void CGridCtrl::CreateTitleTip() {
    if (!m_titleTip.IsCreated()) m_titleTip.Create(viewport());
}

void CGridCtrl::HideTitleTip() {
    m_titleTip.Hide();
}
