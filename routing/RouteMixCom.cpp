/*
 * Draws one of two bitmaps, depending on whether the marker's output is the current one, and
 * clears its selection on a left click while another output is current. Ctrl+C and Ctrl+V become
 * posted copy and paste messages, and the event hook routes mouse moves and key presses before the
 * dialog handles them.
 */
#include "RouteMixCom.h"

#include "ParamImage.h"
#include "WinMessage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CRouteMixCom::CRouteMixCom(QWidget* parent) : CDialog({IDD, 7, QSize(114, 300), {}, {}}, parent) {
    setWindowFlags(Qt::Widget);
    SetWindowStyle(this, WS_CHILD);
}

void CRouteMixCom::paintEvent(QPaintEvent*) {
    // The background is never erased: the bitmap alone covers what it covers.
    const QImage& face = m_nOutput == CurrentOutput.load() ? m_bmpCurrent : m_bmpOther;
    QPainter(this).drawImage(0, 0, face);
}

void CRouteMixCom::OnLButtonDown(const QPoint&) {
    if (m_nOutput != CurrentOutput.load()) m_bSelected = 0;
}

void CRouteMixCom::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(event->position().toPoint());
        setFocus(Qt::MouseFocusReason);
    }
    // The base handler still sees every press, whichever button it was.
    CDialog::mousePressEvent(event);
}

bool CRouteMixCom::PreTranslateKey(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_C) PostMessage(this, kMsgCopy, 0, 0);
        if (event->key() == Qt::Key_V) PostMessage(this, kMsgPaste, 0, 0);
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
        setFocus(); // and on to the dialog's own handling
        break;
    default:
        break;
    }
    // Always false, so every key also goes on to CDialog::event.
    return false;
}

bool CRouteMixCom::event(QEvent* event) {
    // Mouse moves reach the tool-tip relay before the dialog's own handling.
    if (event->type() == QEvent::MouseMove) m_toolTipMarker.RelayEvent(event);
    if (event->type() == QEvent::KeyPress && PreTranslateKey(static_cast<QKeyEvent*>(event)))
        return true;
    return CDialog::event(event);
}
