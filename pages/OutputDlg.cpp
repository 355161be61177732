#include "OutputDlg.h"

COutputDlg::COutputDlg(QWidget* parent)
    : CPanelDialog({IDD, 7, QSize(1037, 460), {}, {}}, parent) {}
