#pragma once

#include "AfxMessageBox.h"
#include "Dialog.h"
#include "Texts.h"

// The framework's About dialog (dialog 100): the program's icon, its version line, a notice line
// and OK. Only the framework's About command opens it.
class CAboutDlg : public CDialog {
public:
    static constexpr int IDD = 100;
    static constexpr int IDC_ICON = -1;
    static constexpr int IDC_VERSION = 1867;
    static constexpr int IDC_NOTICE = 1868;
    static constexpr int kIconId = 128;

    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

// The notice line of the About and version dialogs.
const TextPair& AboutNoticeText();
