/*
 * A frame widget with a vertical layout that has no margins or spacing, so the one view that
 * SetView adds fills the frame.
 */
#include "ChildFrm.h"

#include "TOLMARView.h"

#include <QVBoxLayout>

CChildFrame::CChildFrame(QWidget* mdiClient) : CWnd<QWidget>(mdiClient) {
    setGeometry(QRect(QPoint(0, 0), kCreateSize));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void CChildFrame::SetView(CTOLMARView* view) {
    m_pView = view;
    view->setParent(this);
    layout()->addWidget(view);
}
