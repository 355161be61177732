/*
 * Accepts every mouse press, double click and move without passing it to the list.
 */
#include "JodeListCtrl.h"

#include <QMouseEvent>

void CJodeListCtrl::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void CJodeListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void CJodeListCtrl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}
