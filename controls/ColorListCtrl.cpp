/*
 * Colours report-list cells from a list of records. The item delegate asks OnCustomDraw for each
 * cell as it paints; that call starts from the system window colours and applies every matching
 * record in order, so the latest record for a cell wins. Setting colours appends records and
 * repaints; deleting rows drops their records.
 */
#include "ColorListCtrl.h"

#include "SysColors.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Draws each cell in the colours the list's custom-draw stage gives it.
class CellColourDelegate : public QStyledItemDelegate {
public:
    explicit CellColourDelegate(CColorListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    // Runs for every painted cell. The stage passed is the sub-item stage, so text and back are
    // always filled before use.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        QColor text;
        QColor back;
        m_list->OnCustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, index.row(), index.column(), text,
                             back);
        option->backgroundBrush = back;
        option->palette.setColor(QPalette::Text, text);
    }

private:
    CColorListCtrl* m_list;
};

} // namespace

CColorListCtrl::CColorListCtrl(QWidget* parent) : CReportList(parent) {
    setItemDelegate(new CellColourDelegate(this));
}

void CColorListCtrl::Repaint() {
    viewport()->update();
}

void CColorListCtrl::SetItemColor(int row, int col, const QColor& text, const QColor& back) {
    m_records.push_back({row, col, text, back});
    Repaint();
}

void CColorListCtrl::SetRowColor(int row, const QColor& text, const QColor& back) {
    // One record per current column; columns added later get no colour for this row.
    for (int col = 0; col < header()->count(); ++col)
        SetItemColor(row, col, text, back);
}

void CColorListCtrl::ClearColors() {
    m_records.clear();
    Repaint();
}

bool CColorListCtrl::DeleteAllItems() {
    CReportList::DeleteAllItems();
    ClearColors();
    return true;
}

bool CColorListCtrl::DeleteItem(int row) {
    if (!CReportList::DeleteItem(row)) return false;
    // Only records whose row equals the deleted row are removed; all other records stay as they
    // are.
    std::erase_if(m_records, [row](const ColorRecord& r) { return r.row == row; });
    return true;
}

LRESULT CColorListCtrl::OnCustomDraw(DWORD stage, int row, int col, QColor& text,
                                     QColor& back) const {
    if (stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (stage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        text = GetSysColor(COLOR_WINDOWTEXT);
        back = GetSysColor(COLOR_WINDOW);
        // The scan never stops early, so a later record for the same cell overrides an earlier
        // one. Records pile up with each SetItemColor call.
        for (const ColorRecord& r : m_records) {
            if (r.row != row || r.col != col) continue;
            text = r.text;
            back = r.back;
        }
    }
    return CDRF_DODEFAULT;
}

bool CColorListCtrl::OnNotify(int code, LRESULT* result) {
    // Column dividers cannot be dragged, so columns keep their widths.
    return RefuseDividerDrag(code, result);
}
