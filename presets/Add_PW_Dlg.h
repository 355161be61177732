#pragma once

#include "Dialog.h"

#include <QImage>

class CBitButton;
class CPassWordEdit;

// Asks for the six-character access code (938) and compares it, exactly, with the program's;
// OK ends the dialog either way, the accepted flag tells which.
class CAdd_PW_Dlg : public CDialog {
public:
    enum ControlId : int { IDD = 938, IDC_CLOSE = 2819, IDC_MINIMIZE = 2820, IDC_CODE = 2818 };
    static constexpr int kCodeLength = 6;

    explicit CAdd_PW_Dlg(QWidget* parent = nullptr);

    int IsAccepted() const { return m_bAccepted; }
    CPassWordEdit& CodeEdit() { return *m_pEdit; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override {} // Escape does not close it
    void OnOK();

private:
    CBitButton* m_pClose;    // 2819
    CBitButton* m_pMinimize; // 2820
    CPassWordEdit* m_pEdit;  // 2818
    CBitButton* m_pOk;       // 1
    QImage m_bmpSize;        // 939
    int m_bAccepted = 0;
};
