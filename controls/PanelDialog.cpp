#include "PanelDialog.h"

#include "Artwork.h"

#include <QPainter>

CPanelDialog::CPanelDialog(DialogTemplate tpl, QWidget* parent) : CDialog(std::move(tpl), parent) {
    setWindowFlags(Qt::Widget);
}

void CPanelDialog::MoveWindow(const QRect& rect) {
    setFixedSize(rect.size());
    move(rect.topLeft());
    update();
}

void CPanelDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kPanelGround);
}
