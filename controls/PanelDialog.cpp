#include "PanelDialog.h"

#include "Artwork.h"

#include <QApplication>
#include <QKeyEvent>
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

bool CPanelDialog::PreTranslateKey(QWidget*, int) {
    return false;
}

void CPanelDialog::InstallKeyFilter() {
    for (QWidget* child : findChildren<QWidget*>())
        if (!child->isWindow()) child->installEventFilter(this);
}

bool CPanelDialog::eventFilter(QObject* watched, QEvent* event) {
    // Once per key: the filter sits on every control, the key belongs to the focused one, and a
    // key the focused control passes on to its parent is not seen again.
    QWidget* focus = QApplication::focusWidget();
    if (event->type() == QEvent::KeyPress && watched == focus &&
        PreTranslateKey(focus, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return CDialog::eventFilter(watched, event);
}
