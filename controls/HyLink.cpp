/*
 * A clickable text label. It paints its window text in a hover or normal colour over a background,
 * and on a left-button release inside it hands the text to a shell opener. The opener is one
 * function shared by every instance, defaulting to the desktop's URL handler and replaceable
 * through SetShellOpener.
 */
#include "HyLink.h"

#include "HandCursor.h"
#include "StaticTextFormat.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {

void OpenWithDesktop(const QString& target, int) {
    QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

CHyLink::ShellOpener& Opener() {
    static CHyLink::ShellOpener opener = OpenWithDesktop;
    return opener;
}

} // namespace

CHyLink::CHyLink(QWidget* parent) : CWnd<QWidget>(parent) {
    setCursor(HandCursor());
}

void CHyLink::SetShellOpener(ShellOpener opener) {
    // An empty opener restores the desktop default, so Opener() never holds an empty function when
    // called.
    Opener() = opener ? std::move(opener) : ShellOpener(OpenWithDesktop);
}

void CHyLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_crBack);
    painter.setPen(m_bHover ? m_crHover : m_crNormal);
    DrawText(painter, GetWindowText(), rect(), StaticTextFormat(GetStyle()));
}

void CHyLink::mouseMoveEvent(QMouseEvent* event) {
    CWnd<QWidget>::mouseMoveEvent(event);
    if (m_bHover && !rect().contains(event->position().toPoint()))
        m_bHover = false;
    else
        m_bHover = true;
    repaint();
}

void CHyLink::leaveEvent(QEvent* event) {
    CWnd<QWidget>::leaveEvent(event);
    if (!m_bHover) return;
    m_bHover = false;
    repaint();
}

void CHyLink::mouseReleaseEvent(QMouseEvent* event) {
    CWnd<QWidget>::mouseReleaseEvent(event);
    // The release point is checked too, so pressing on the link and releasing outside it opens
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OnClicked();
}

void CHyLink::OnClicked() {
    repaint();
    Opener()(GetWindowText(), SW_SHOWMINIMIZED);
}

bool CHyLink::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange) update();
    return CWnd<QWidget>::event(event);
}
