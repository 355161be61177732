/*
 * Declares the password prompt: the control ids of its template, the required length of eight, and
 * the results read after the run. Those results are the last entered text and a flag that becomes
 * 1 only when an eight-character entry was accepted.
 */
#pragma once

#include "Dialog.h"

#include <QString>

class CTransparentStatic;
class QLineEdit;

// Asks for an eight-character password (1312) and checks only its length.
class CPasswordInputDlg : public CDialog {
public:
    enum ControlId : int { IDD = 1312, IDC_CANCEL = 3, IDC_PASSWORD = 2818, IDC_PROMPT = 2931 };
    static constexpr int kPasswordLength = 8;

    explicit CPasswordInputDlg(QWidget* parent = nullptr);

    const QString& GetPassword() const { return m_strPassword; }
    int IsAccepted() const { return m_bAccepted; }
    QLineEdit& Edit() const;

protected:
    bool OnInitDialog() override;
    void OnOK();
    void paintEvent(QPaintEvent* event) override;

private:
    CTransparentStatic* m_pLabel; // 2931
    QString m_strPassword;
    int m_bAccepted = 0;
};
