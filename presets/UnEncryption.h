#pragma once

#include "Dialog.h"

#include <QString>

class CTransparentStatic;
class QLineEdit;
class QPushButton;

// The password dialog of the data lock (dialog 1133). Mode 0 asks for a new password (buttons
// "OK" / "Cancel"), mode 1 for the password that unlocks the data (buttons "Unlock" / "reset").
// OK closes the dialog only on an entry of exactly six characters, each printable and no blank;
// the read-back of locked data trims blanks, so such a password could never be typed again. The
// second button closes it with IDCANCEL and, on locked data once the lock command was used, asks
// for the reset of the output data.
class CUnEncryption : public CDialog {
public:
    static constexpr int IDD = 1133;
    static constexpr int IDC_SECOND = 3;
    static constexpr int IDC_PASSWORD = 2818;
    static constexpr int IDC_PROMPT = 2846;
    static constexpr int kPasswordChars = 6;

    explicit CUnEncryption(QWidget* parent = nullptr);
    ~CUnEncryption() override;

    // Set by the caller before the run: 0 lock, 1 unlock.
    void SetMode(int mode) { m_nMode = mode; }
    int Mode() const { return m_nMode; }
    // After the run: the accepted entry, the valid flag and the reset request.
    const QString& EnteredPassword() const { return m_strPassword; }
    int IsValid() const { return m_bValid; }
    int ResetRequested() const { return m_bReset; }

    // True for an entry the lock accepts: six characters, each 0x21..0x7E.
    static bool IsAcceptedPassword(const QString& text);

    QLineEdit* PasswordEdit() const { return m_editPassword; }
    QPushButton* OkButton() const { return m_btnOk; }
    QPushButton* SecondButton() const { return m_btnSecond; }

    // The OK button (and Enter).
    void OnOK();
    // The second button (control 3).
    void OnSecondButton();

protected:
    bool OnInitDialog() override;

private:
    QPushButton* m_btnSecond = nullptr;
    QPushButton* m_btnOk = nullptr;
    QLineEdit* m_editPassword = nullptr;
    CTransparentStatic* m_staticPrompt;
    QString m_strPassword;
    int m_bValid = 0;
    int m_bReset = 0;
    int m_nMode = 0;
};
