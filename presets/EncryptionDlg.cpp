#include "EncryptionDlg.h"

CEncryptionDlg::CEncryptionDlg(QWidget* parent)
    : CPanelDialog({IDD, 8, QSize(457, 278), {}, {}}, parent) {}
