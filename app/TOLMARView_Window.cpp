#include "TOLMARView.h"

#include "MainFrm.h"
#include "TOLMAR.h"

#include <QMouseEvent>

// The borderless main window's own controls: minimise, close, and the drag by the background.

namespace {
// The application's main window; a view without one (standing alone) stands for it.
QWidget* MainWindowOf(QWidget* view) {
    if (CTOLMARApp* app = AfxGetApp())
        if (CMainFrame* frame = app->GetMainWnd()) return frame;
    return view->window();
}

// Whether a press at point lands on the view itself. Qt hands a press that a child leaves
// unaccepted on to the parent, so the view sees presses meant for its controls too; only a press
// whose nearest enabled widget is the view belongs to its background (a disabled control passes
// its presses through).
bool PressIsOnView(const QWidget* view, QPoint point) {
    const QWidget* hit = view->childAt(point);
    while (hit && hit != view && !hit->isEnabled())
        hit = hit->parentWidget();
    return !hit || hit == view;
}
} // namespace

bool CTOLMARView::OnWindowCommand(UINT id) {
    if (id == kCmdMinimize) {
        OnMinimizeButton();
        return true;
    }
    if (id == kCmdClose) {
        OnCloseButton();
        return true;
    }
    return false;
}

void CTOLMARView::OnMinimizeButton() {
    QWidget* main = MainWindowOf(this);
    if (dynamic_cast<CMainFrame*>(main))
        ::PostMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else
        main->showMinimized();
}

void CTOLMARView::OnCloseButton() {
    OnDestroy();
    m_bCleanedUp = 1;
    QWidget* main = MainWindowOf(this);
    if (dynamic_cast<CMainFrame*>(main))
        ::SendMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        main->close();
}

void CTOLMARView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_rcDrag.contains(point) &&
        PressIsOnView(this, point)) {
        m_ptDragOrigin = point;
        m_bDragging = 1;
    }
    CWnd<QWidget>::mousePressEvent(event);
}

void CTOLMARView::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging) MainWindowOf(this)->move(event->globalPosition().toPoint() - m_ptDragOrigin);
    CWnd<QWidget>::mouseMoveEvent(event);
}

void CTOLMARView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_bDragging = 0;
    CWnd<QWidget>::mouseReleaseEvent(event);
}
