/*
 * Opens the parameter-table dialog modally on the view's data, starting in the current folder.
 */
#include "DataViewDlg.h"
#include "TOLMARView.h"
#include "ViewGlobals.h"

void CTOLMARView::ShowParameterTable() {
    CDataViewDlg dialog;
    dialog.SetData(m_pData);
    dialog.SetStartFolder(g_strCurrentDir);
    dialog.DoModal();
}
