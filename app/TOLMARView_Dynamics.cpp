#include "TOLMARView.h"

#include "CurSYSDlg.h"

// The dynamics page: built for command 8803, run modally on the view's parameter set and gone
// when it closes.
int CTOLMARView::OnSystemButton() {
    CCurSYSDlg page(this);
    page.SetData(m_pData);
    return page.DoModal();
}
