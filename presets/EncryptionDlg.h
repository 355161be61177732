#pragma once

#include "PanelDialog.h"

// The picture that covers the page area while the data is locked. For now it is its dialog's
// empty panel; the view creates it in its page area and only shows and hides it.
class CEncryptionDlg : public CPanelDialog {
public:
    static constexpr int IDD = 1134;

    explicit CEncryptionDlg(QWidget* parent = nullptr);
};
