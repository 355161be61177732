/*
 * Runs the data-lock password dialog. The template lays out OK, the second button, the password
 * edit and a prompt, and OnInitDialog wires the buttons and sets the texts of the mode chosen
 * beforehand through SetMode. OnOK checks the entry with IsAcceptedPassword, then either ends with
 * IDOK and m_bValid 1 or shows the format box and clears the edit for another try. OnSecondButton
 * ends with IDCANCEL, first setting m_bReset when both status entries call for it. OnInitDialog
 * clears the password and both flags, so each run starts afresh.
 */
#include "UnEncryption.h"

#include "AfxMessageBox.h"
#include "LinkState.h"
#include "Texts.h"
#include "TransparentStatic.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// clang-format off
constexpr TextPair kUnlockCaption{u"提示", u"Prompted"};
constexpr TextPair kUnlockPrompt{u"请输入6位数密码:", u"Enter password(6-digit):"};
constexpr TextPair kUnlockOk{u"确定", u"OK"};
constexpr TextPair kUnlockOkMode1{u"确定", u"Unlock"};
constexpr TextPair kUnlockCancel{u"取消", u"Cancel"};
constexpr TextPair kUnlockReset{u"清除数据", u"reset"};
constexpr TextPair kUnlockFormat{u"输入格式异常,请输入6位数密码!",
                                 u"The password error, Please enter a 6-digit password!"};
// clang-format on

// The box that closes itself after 2000 ms.
constexpr int kUnlockBoxCode = 2000;

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Dialog 1133: a small modal frame, 9 pt.
DialogTemplate UnEncryptionTemplate() {
    return DialogTemplate{
        CUnEncryption::IDD,
        9,
        QSize(178, 70),
        QStringLiteral("Prompted"),
        {
            {IDOK, "Button", QRect(32, 48, 50, 14), kButton | BS_DEFPUSHBUTTON, 0,
             QStringLiteral("OK")},
            {CUnEncryption::IDC_SECOND, "Button", QRect(96, 48, 50, 14), kButton, 0,
             QStringLiteral("Cancel")},
            {CUnEncryption::IDC_PASSWORD, "Edit", QRect(14, 26, 150, 14),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, QString()},
            {CUnEncryption::IDC_PROMPT, "CTransparentStatic", QRect(14, 12, 150, 10),
             WS_CHILD | WS_VISIBLE, 0, QString()},
        }};
}

} // namespace

// The prompt is created and attached before OnInitDialog, which is the only place that gives it
// its text.
CUnEncryption::CUnEncryption(QWidget* parent)
    : CDialog(UnEncryptionTemplate(), parent), m_staticPrompt(new CTransparentStatic(this)) {
    AttachControl(IDC_PROMPT, m_staticPrompt);
}

CUnEncryption::~CUnEncryption() = default;

// Length is counted in UTF-16 units. "abc123" passes, "abc 12" fails on the blank (0x20), and any
// non-ASCII character fails because its code is above 0x7E.
bool CUnEncryption::IsAcceptedPassword(const QString& text) {
    if (text.size() != kPasswordChars) return false;
    for (QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;
    return true;
}

bool CUnEncryption::OnInitDialog() {
    m_btnOk = qobject_cast<QPushButton*>(GetDlgItem(IDOK));
    m_btnSecond = qobject_cast<QPushButton*>(GetDlgItem(IDC_SECOND));
    m_editPassword = qobject_cast<QLineEdit*>(GetDlgItem(IDC_PASSWORD));
    // The lookups are used without checks, which requires the template to keep IDOK and IDC_SECOND
    // as buttons and IDC_PASSWORD as an edit.
    QObject::connect(m_btnOk, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_btnSecond, &QPushButton::clicked, this, [this] { OnSecondButton(); });
    m_btnOk->setDefault(true);
    m_btnOk->setAutoDefault(true);
    // Only OK is a default button, so Enter in the edit goes to OnOK and never to the second
    // button.
    m_btnSecond->setAutoDefault(false);

    setWindowTitle(kUnlockCaption.Text());
    // Mode 1 takes the unlock captions; every other mode value takes the lock ones.
    m_btnOk->setText((m_nMode == 1 ? kUnlockOkMode1 : kUnlockOk).Text());
    m_btnSecond->setText((m_nMode == 1 ? kUnlockReset : kUnlockCancel).Text());
    m_staticPrompt->SetText(kUnlockPrompt.Text());
    // The maximum length equals kPasswordChars, so a longer entry cannot be typed and OnOK only
    // has to refuse short or non-printable ones.
    m_editPassword->setMaxLength(kPasswordChars);
    m_strPassword.clear();
    m_bValid = 0;
    m_bReset = 0;
    m_editPassword->setFocus();
    return true;
}

void CUnEncryption::OnOK() {
    m_strPassword = m_editPassword->text();
    if (IsAcceptedPassword(m_strPassword)) {
        m_bValid = 1;
        EndDialog(IDOK);
        return;
    }
    // A refused entry keeps the dialog open, m_bValid stays 0, and m_strPassword still holds the
    // refused text until the next try.
    AfxMessageBox(kUnlockFormat.Text(), MB_OK, kUnlockBoxCode);
    m_editPassword->clear();
    m_editPassword->setFocus();
}

void CUnEncryption::OnSecondButton() {
    // The reset is requested only when the data is locked and the lock command entry is nonzero;
    // otherwise this button is a plain cancel.
    if (g_nStatus[kStatusDataLocked] == 1 && g_nStatus[kStatusLockCommand] != 0) m_bReset = 1;
    EndDialog(IDCANCEL);
}
