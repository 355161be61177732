#pragma once

#include "Dialog.h"
#include "TransparentStatic.h"

// The factory-reset confirmation (template 1276): a red headline, the warning and OK / Cancel.
// The caller acts on IDOK.
class CFactoryResetDlg : public CDialog {
public:
    static constexpr int IDD = 1276;
    static constexpr int IDC_MESSAGE = 2884;
    static constexpr int IDC_HEADLINE = 2885;

    explicit CFactoryResetDlg(QWidget* parent = nullptr);

    CTransparentStatic& Headline() { return m_headline; }
    CTransparentStatic& Message() { return m_message; }

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CTransparentStatic m_message;  // 2884
    CTransparentStatic m_headline; // 2885
};
