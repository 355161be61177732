/*
 * Builds a small password prompt from a dialog template: a label, a centred masked edit, and OK
 * and Cancel buttons. OnInitDialog fills the texts in the current language and wires the buttons.
 * OK goes through OnOK, which closes the dialog only when exactly kPasswordLength characters were
 * entered; otherwise it shows a timed message and clears the edit for another try. GetPassword and
 * IsAccepted carry the outcome back to the caller.
 */
#include "PasswordInputDlg.h"

#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "Texts.h"
#include "TransparentStatic.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kLengthMessageMs = 2000;

DialogTemplate PasswordInputTemplate() {
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return DialogTemplate{
        CPasswordInputDlg::IDD,
        10,
        QSize(139, 72),
        {},
        {
            {CPasswordInputDlg::IDC_PROMPT,
             "CTransparentStatic",
             QRect(8, 8, 123, 12),
             WS_CHILD | WS_VISIBLE,
             0,
             {}},
            {CPasswordInputDlg::IDC_PASSWORD,
             "Edit",
             QRect(8, 24, 123, 14),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_CENTER,
             0,
             {}},
            {IDOK, "Button", QRect(14, 50, 50, 14), kButton | BS_DEFPUSHBUTTON, 0, {}},
            {CPasswordInputDlg::IDC_CANCEL, "Button", QRect(75, 50, 50, 14), kButton, 0, {}},
        }};
}

struct PasswordText {
    int id;
    TextPair text;
};
constexpr PasswordText kPasswordTexts[] = {
    {IDOK, {u"确定", u"OK"}},
    {CPasswordInputDlg::IDC_CANCEL, {u"取消", u"Cancel"}},
    {CPasswordInputDlg::IDC_PROMPT, {u"请输入8位数密码:", u"Enter password(8-digit):"}},
};
constexpr TextPair kLengthMessage{
    u"输入密码格式不正确!请输入8位数密码!",
    u"The password length is incorrect! Please enter a 8-digit password!"};

} // namespace

// The label is attached here, before OnInitDialog runs, because that method sets the font and text
// on whatever control sits at IDC_PROMPT.
CPasswordInputDlg::CPasswordInputDlg(QWidget* parent) : CDialog(PasswordInputTemplate(), parent) {
    m_pLabel = new CTransparentStatic(this);
    AttachControl(IDC_PROMPT, m_pLabel);
}

QLineEdit& CPasswordInputDlg::Edit() const {
    // Requires the control at IDC_PASSWORD to be a QLineEdit, since the cast result is used
    // without a check.
    return *qobject_cast<QLineEdit*>(GetDlgItem(IDC_PASSWORD));
}

bool CPasswordInputDlg::OnInitDialog() {
    const QFont& font = ProgramFont(FontText16);
    const int language = g_nLanguage.load();
    setFont(font);
    for (const PasswordText& row : kPasswordTexts) {
        GetDlgItem(row.id)->setFont(font);
        ::SetWindowText(GetDlgItem(row.id), row.text.Text(language));
    }
    setWindowTitle(language == 1 ? QString::fromUtf8("提示") : QStringLiteral("Prompted"));
    Edit().setEchoMode(QLineEdit::Password);
    Edit().setAlignment(Qt::AlignCenter);
    // Typing is capped at eight characters, so OnOK only ever sees a text that is too short, never
    // one that is too long.
    Edit().setMaxLength(kPasswordLength);
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK))) {
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    }
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDC_CANCEL)))
        connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    return true;
}

void CPasswordInputDlg::OnOK() {
    m_strPassword = Edit().text();
    // Only an exact length passes. Seven characters bring up the message; eight set the accepted
    // flag and end the dialog with IDOK. The characters themselves are not checked here.
    if (m_strPassword.size() == kPasswordLength) {
        m_bAccepted = 1;
        done(IDOK);
        return;
    }
    TimedMessageBox(this, kLengthMessage.Text(), QString(ProductName), MB_OK, g_nLanguage.load(),
                    kLengthMessageMs);
    Edit().clear();
    Edit().setFocus();
}

void CPasswordInputDlg::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(rect(), kDialogBackColor);
    CDialog::paintEvent(event);
}
