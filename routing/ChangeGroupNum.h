#pragma once

#include "Dialog.h"
#include "TransparentStatic.h"

#include <array>

class QPushButton;

// Asks which of the link groups 1..4 an output joins (964). The caller may disable group
// buttons before the modal run; the answer is 1..4, or 0 when the dialog was closed otherwise.
class CChangeGroupNum : public CDialog {
public:
    enum ControlId : int {
        IDD = 964,
        IDC_GROUP1 = 2819,
        IDC_GROUP2 = 2820,
        IDC_GROUP3 = 2821,
        IDC_GROUP4 = 1,
        IDC_PROMPT = 2834
    };

    explicit CChangeGroupNum(QWidget* parent = nullptr);

    int m_nGroup = 0;
    std::array<int, 4> m_bEnable{1, 1, 1, 1}; // per group button 1..4, non-zero = enabled

    void OnGroup1() { Choose(1); }
    void OnGroup2() { Choose(2); }
    void OnGroup3() { Choose(3); }
    void OnOK() { Choose(4); }
    QPushButton* GroupButton(int group) const;
    CTransparentStatic& Prompt() { return m_labelPrompt; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;

private:
    void Choose(int group);

    CTransparentStatic m_labelPrompt; // 2834
};
