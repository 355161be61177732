#include "TOLMARDoc.h"
#include "TOLMARView.h"

void CTOLMARView::AttachDocumentData() {
    m_pData = m_pDocument ? &m_pDocument->GetData() : nullptr;
}

void CTOLMARView::OnInitialUpdate() {
    AttachDocumentData();
    CreateDisplayDlg();
}
