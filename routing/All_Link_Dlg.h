#pragma once

#include "ButtonRadio.h"
#include "Dialog.h"
#include "TransparentStatic.h"

#include <QPushButton>

// The question before the left/right link is switched on (dialog 369): copy each pair from left
// to right (0) or from right to left (1). The caller runs it modally and reads m_nSyncMode after
// OK.
class CAll_Link_Dlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 369,
        IDC_LABEL = 2754,
        IDC_LEFT_TO_RIGHT = 2251,
        IDC_RIGHT_TO_LEFT = 2252,
    };

    explicit CAll_Link_Dlg(QWidget* parent = nullptr);

    int m_nSyncMode = 0; // 0 left to right, 1 right to left

    void OnLeftToRight();
    void OnRightToLeft();
    CButtonRadio& LeftToRight() { return m_radioLeftToRight; }
    CButtonRadio& RightToLeft() { return m_radioRightToLeft; }
    CTransparentStatic& Label() { return m_labelSync; }

protected:
    bool OnInitDialog() override;
    void accept() override;

private:
    // The controls into m_nSyncMode (save) or the other way.
    void UpdateData(bool save);

    QPushButton m_btnOk;
    QPushButton m_btnCancel;
    CTransparentStatic m_labelSync;
    CButtonRadio m_radioLeftToRight;
    CButtonRadio m_radioRightToLeft;
};
