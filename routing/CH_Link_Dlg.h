#pragma once

#include "Dialog.h"

// Asks which channel of a pair (CH1/CH2, CH3/CH4 or CH5/CH6) gives its data to the pair (370).
// The caller sets the pair before the modal run and reads the answer afterwards.
class CCH_Link_Dlg : public CDialog {
public:
    enum ControlId : int { IDD = 370, IDC_FIRST = 2259, IDC_SECOND = 2258 };

    explicit CCH_Link_Dlg(QWidget* parent = nullptr);

    int m_nApplyChannel = 0; // 0: the pair's first channel (2259), 1: its second (2258)
    int m_nPair = -1;        // 0..2: the pair shown; any other value keeps the template texts

    void DoDataExchange(bool saveAndValidate);
    void OnFirstChannel() { DoDataExchange(true); }
    void OnSecondChannel() { DoDataExchange(true); }
    void OnOK();

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
};
