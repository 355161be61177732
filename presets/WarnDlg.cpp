/*
 * Shows one message with a single button. The constructor attaches a transparent label,
 * OnInitDialog copies the message set through SetMessage into it and gives the button its caption
 * in the current language, and the button ends the run with IDOK. paintEvent fills the whole
 * dialog with the dialog colour before the base paint, so the transparent label shows that ground.
 */
#include "WarnDlg.h"

#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "TransparentStatic.h"

#include <QPainter>
#include <QPushButton>

namespace {

DialogTemplate WarnTemplate() {
    return DialogTemplate{CWarnDlg::IDD,
                          8,
                          QSize(163, 63),
                          QStringLiteral("TOLMAR Software"),
                          {
                              {IDOK,
                               "Button",
                               QRect(57, 41, 50, 14),
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                               0,
                               {}},
                              {CWarnDlg::IDC_MESSAGE,
                               "CTransparentStatic",
                               QRect(4, 1, 156, 37),
                               WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                               0,
                               {}},
                          }};
}

} // namespace

CWarnDlg::CWarnDlg(QWidget* parent) : CDialog(WarnTemplate(), parent) {
    m_pLabel = new CTransparentStatic(this);
    AttachControl(IDC_MESSAGE, m_pLabel);
}

// The message is copied only here, so SetMessage must be called before the run; a later call does
// not reach the label.
bool CWarnDlg::OnInitDialog() {
    m_pLabel->SetText(m_strMessage);
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK))) {
        // Language 1 gives the Chinese caption and any other value the English "Quit".
        ok->setText(g_nLanguage.load() == 1 ? QString::fromUtf8("退出") : QStringLiteral("Quit"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    }
    return true;
}

void CWarnDlg::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(rect(), kDialogBackColor);
    CDialog::paintEvent(event);
}
