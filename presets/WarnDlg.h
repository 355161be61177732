#pragma once

#include "Dialog.h"

#include <QString>

class CTransparentStatic;

// A message with one button (676, "TOLMAR Software"); the caller sets the message first.
class CWarnDlg : public CDialog {
public:
    enum ControlId : int { IDD = 676, IDC_MESSAGE = 2753 };

    explicit CWarnDlg(QWidget* parent = nullptr);

    void SetMessage(const QString& message) { m_strMessage = message; }
    CTransparentStatic& Label() { return *m_pLabel; }

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CTransparentStatic* m_pLabel; // 2753
    QString m_strMessage;
};
