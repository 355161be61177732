#pragma once

#include "Dialog.h"

#include <QLabel>
#include <QPushButton>

// The output map reset question (dialog 711): empty the map (result 1), restore the default map
// (result 2) or leave it (result 0, also the close box).
class CReMap_Dlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 711,
        IDC_PROMPT = 2769,
        IDC_DEFAULT = 2768,
    };

    explicit CReMap_Dlg(QWidget* parent = nullptr);

    int m_nResult = 0;

    void OnDefault();
    QPushButton& EmptyButton() { return m_btnOk; }
    QPushButton& DefaultButton() { return m_btnDefault; }
    QPushButton& CancelButton() { return m_btnCancel; }
    QLabel& Prompt() { return m_stPrompt; }

protected:
    bool OnInitDialog() override;
    void accept() override;
    void reject() override;

private:
    QLabel m_stPrompt;
    QPushButton m_btnOk;
    QPushButton m_btnCancel;
    QPushButton m_btnDefault;
};
