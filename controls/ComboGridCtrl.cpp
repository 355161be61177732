/*
 * Keeps a text list per column and checks cell texts against it before CGridCtrl stores them.
 * Lookups use the first entry for a column, so a second SetColumnCombo for the same column adds an
 * entry that FindColumnCombo never returns.
 */
#include "ComboGridCtrl.h"

CComboGridCtrl::CComboGridCtrl() : CGridCtrl(0, 0, 0, 0) {}

CComboGridCtrl::~CComboGridCtrl() {
    m_columnCombos.clear();
}

bool CComboGridCtrl::SetColumnCombo(int nCol, const QStringList& items) {
    // Fixed columns are refused; a column number past the grid is not checked.
    if (nCol < m_fixedColCount) return false;
    m_columnCombos.push_back({nCol, std::make_unique<QStringList>(items)});
    return true;
}

int CComboGridCtrl::FindColumnCombo(int nCol) const {
    for (size_t i = 0; i < m_columnCombos.size(); ++i)
        if (m_columnCombos[i].col == nCol) return static_cast<int>(i);
    return -1;
}

const QStringList* CComboGridCtrl::ColumnList(int nCol) const {
    const int index = FindColumnCombo(nCol);
    return index < 0 ? nullptr : m_columnCombos[static_cast<size_t>(index)].items.get();
}

bool CComboGridCtrl::TextAccepted(int nRow, int nCol, const QString& text) const {
    const QStringList* list = ColumnList(nCol);
    // A text is accepted when the column has no list, the row is fixed, or the text equals an
    // entry exactly, case included.
    return !list || nRow < m_fixedRowCount || list->contains(text, Qt::CaseSensitive);
}

bool CComboGridCtrl::SetItemText(int nRow, int nCol, const QString& text) {
    if (!TextAccepted(nRow, nCol, text)) return false;
    return CGridCtrl::SetItemText(nRow, nCol, text);
}

bool CComboGridCtrl::SetComboItemText(int nRow, int nCol, int nIndex) {
    const QStringList* list = ColumnList(nCol);
    // A negative index names no text of the list.
    if (!list || nIndex < 0 || nIndex >= list->size()) return false;
    // The base setter is called directly, since a text taken from the list passes the check
    // anyway.
    return CGridCtrl::SetItemText(nRow, nCol, list->at(nIndex));
}

bool CComboGridCtrl::SetItemChecked(const GridItem* pItem) {
    if (!pItem) return false;
    CGridCell* cell = GetCell(pItem->row, pItem->col);
    if (!cell) return false;
    // The text is checked and written into the cell first. The rest of the item goes to SetItem
    // with the text bit cleared, so a refused text stores nothing.
    if (pItem->mask & ItemMaskText) {
        if (!TextAccepted(pItem->row, pItem->col, pItem->text)) return false;
        cell->text = pItem->text;
    }
    GridItem rest = *pItem;
    rest.mask &= ~ItemMaskText;
    return CGridCtrl::SetItem(&rest);
}
