#include "ComboGridCtrl.h"
#include "GridCtrl.h"

#include <QPixmap>

// The grid's in-place editors, sorting, printing, text files, drag image, drop target and title
// tip. Until they are built these members do nothing and report failure.

void CGridCtrl::CreateInPlaceEditControl(const QRect& /*rect*/, DWORD /*dwStyle*/, UINT /*nID*/,
                                         int /*nRow*/, int /*nCol*/, const QString& /*szText*/,
                                         UINT /*nChar*/) {}

void CComboGridCtrl::CreateInPlaceEditControl(const QRect& rect, DWORD dwStyle, UINT nID, int nRow,
                                              int nCol, const QString& szText, UINT nChar) {
    CGridCtrl::CreateInPlaceEditControl(rect, dwStyle, nID, nRow, nCol, szText, nChar);
}

bool CGridCtrl::SortTextItems(int /*nCol*/, bool /*bAscending*/) {
    return false;
}

bool CGridCtrl::SortTextItems(int /*nCol*/, bool /*bAscending*/, int /*low*/, int /*high*/) {
    return false;
}

bool CGridCtrl::SortItems(PFNLVCOMPARE /*pfnCompare*/, int /*nCol*/, bool /*bAscending*/,
                          LPARAM /*data*/) {
    return false;
}

bool CGridCtrl::SortItems(PFNLVCOMPARE /*pfnCompare*/, int /*nCol*/, bool /*bAscending*/,
                          LPARAM /*data*/, int /*low*/, int /*high*/) {
    return false;
}

void CGridCtrl::Print() {}
void CGridCtrl::OnBeginPrinting(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}
void CGridCtrl::OnPrint(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}
void CGridCtrl::OnEndPrinting(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}
void CGridCtrl::PrintColumnHeadings(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}
void CGridCtrl::PrintHeader(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}
void CGridCtrl::PrintFooter(QPainter* /*pDC*/, CPrintInfo* /*pInfo*/) {}

bool CGridCtrl::SaveToFile(const QString& /*path*/) {
    return false;
}

bool CGridCtrl::LoadFromFile(const QString& /*path*/) {
    return false;
}

QPixmap CGridCtrl::CreateDragImage(QPoint* /*pHotSpot*/) {
    return {};
}

void CGridCtrl::RegisterDropTarget() {}
void CGridCtrl::CreateTitleTip() {}
void CGridCtrl::HideTitleTip() {}
