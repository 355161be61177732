#pragma once

#include "PanelDialog.h"

// The input page. The main view constructs it without a parent and destroys it with itself, but
// never creates its window.
class CInPutDlg : public CPanelDialog {
public:
    static constexpr int IDD = 382;

    explicit CInPutDlg(QWidget* parent = nullptr);
};
