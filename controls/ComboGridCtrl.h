#pragma once

#include "GridCtrl.h"

#include <QStringList>
#include <memory>
#include <vector>

// A grid in which a non-fixed column can carry a fixed list of texts: a non-fixed cell of such a
// column takes only a text of the list, and its cell editor is a drop-down list of them.
class CComboGridCtrl : public CGridCtrl {
public:
    CComboGridCtrl();
    ~CComboGridCtrl() override;

    // Gives a non-fixed column a list (copied); false for a fixed column.
    bool SetColumnCombo(int nCol, const QStringList& items);
    // The index of the first list entry of the column; -1 when it has none.
    int FindColumnCombo(int nCol) const;
    // Stores the index-th text of the column's list; false without a list or for an index
    // outside the list.
    bool SetComboItemText(int nRow, int nCol, int nIndex);
    void SetComboStyle(DWORD dwStyle) { m_comboStyle = dwStyle; }
    DWORD GetComboStyle() const { return m_comboStyle; }

    // Refuses a text that is not in the column's list (fixed rows take any text).
    bool SetItemText(int nRow, int nCol, const QString& text) override;
    // A drop-down list for a column with a list, else the grid's own editor (GridCtrl_Edit.cpp).
    void CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                                  const QString& szText, UINT nChar) override;
    // SetItem with the list check on the text: a refused text stores nothing of the item.
    virtual bool SetItemChecked(const GridItem* pItem);

protected:
    struct ColumnCombo {
        int col;
        std::unique_ptr<QStringList> items;
    };
    // The list of the column's first entry; nullptr when the column has none.
    const QStringList* ColumnList(int nCol) const;
    bool TextAccepted(int nRow, int nCol, const QString& text) const;

    std::vector<ColumnCombo> m_columnCombos;
    DWORD m_comboStyle = 2; // CBS_DROPDOWN
};
