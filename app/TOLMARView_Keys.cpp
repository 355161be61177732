#include "TOLMARView.h"

#include <QKeyEvent>

// The view's pre-translation of keys. The fields and the output page see a key first; what they
// pass on arrives here.

namespace {
constexpr int kOutputPageIndex = 1;

bool IsEnterOrEscape(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}
} // namespace

bool CTOLMARView::event(QEvent* event) {
    // Tab reaches the view itself only when the view has the focus: no dialog-style navigation.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (key == Qt::Key_Tab && m_nCurPage == kOutputPageIndex)
                m_outputPage.FocusFirstBandEdit();
            event->accept();
            return true;
        }
    }
    return CWnd<QWidget>::event(event);
}

void CTOLMARView::keyPressEvent(QKeyEvent* event) {
    if (IsEnterOrEscape(event->key())) {
        setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    CWnd<QWidget>::keyPressEvent(event);
}
