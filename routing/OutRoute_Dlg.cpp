#include "OutRoute_Dlg.h"

#include "Artwork.h"

#include <QPainter>

COutRoute_Dlg::COutRoute_Dlg(QWidget* parent)
    : CPanelDialog({IDD, 7, QSize(98, 173), {}, {}}, parent) {}

void COutRoute_Dlg::SetBackgroundBitmap(UINT id) {
    m_nBackId = id;
    m_bmpBack = LoadFaceOrPlaceholder(id, u"bitmap");
    update();
}

void COutRoute_Dlg::SetSelectButtonBitmaps(UINT normal, UINT over, UINT down) {
    m_selectFaces[0] = normal;
    m_selectFaces[1] = over;
    m_selectFaces[2] = down;
}

void COutRoute_Dlg::paintEvent(QPaintEvent* event) {
    CPanelDialog::paintEvent(event);
    QPainter(this).drawImage(0, 0, m_bmpBack);
}
