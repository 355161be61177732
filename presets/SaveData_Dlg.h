#pragma once

#include "Dialog.h"

// The question whether to save the current preset file (719): the result is 6 Yes, 7 No or
// 2 Cancel (also for the close box and a run ended from outside).
class CSaveData_Dlg : public CDialog {
public:
    enum ControlId : int { IDD = 719, IDC_NO = 2790, IDC_QUESTION = 2774 };
    static constexpr int kResultYes = 6;
    static constexpr int kResultNo = 7;
    static constexpr int kResultCancel = 2;

    explicit CSaveData_Dlg(QWidget* parent = nullptr);

    int GetResult() const { return m_nResult; }

protected:
    bool OnInitDialog() override;
    void OnOK();
    void OnNo();
    void OnCancel();
    void reject() override { OnCancel(); }

private:
    int m_nResult = kResultCancel;
};
