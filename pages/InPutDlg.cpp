#include "InPutDlg.h"

CInPutDlg::CInPutDlg(QWidget* parent) : CPanelDialog({IDD, 7, QSize(1024, 431), {}, {}}, parent) {}
