/*
 * Asks for the access code over a frameless picture. The template lays out close, minimise, the
 * masked code edit and OK; the constructor attaches the widgets it creates to those ids, and
 * OnInitDialog skins them by language and sizes the dialog to its picture. OK, or Enter in the
 * edit, compares the text with the fixed code, sets the accepted flag and ends the dialog with
 * IDOK either way, so callers must read IsAccepted. Close ends it with IDCANCEL.
 */
#include "Add_PW_Dlg.h"

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "BitButton.h"
#include "LinkState.h"
#include "PassWordEdit.h"
#include "Texts.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// The program's fixed access code.
constexpr QLatin1String kAccessCode{"kt3051"};

DialogTemplate AccessTemplate() {
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    return DialogTemplate{
        CAdd_PW_Dlg::IDD,
        10,
        QSize(187, 194),
        {},
        {
            {CAdd_PW_Dlg::IDC_CLOSE, "CBitButton", QRect(153, 4, 14, 10), kShown, 0, {}},
            {CAdd_PW_Dlg::IDC_MINIMIZE, "CBitButton", QRect(137, 4, 14, 10), kShown, 0, {}},
            {CAdd_PW_Dlg::IDC_CODE,
             "CPassWordEdit",
             QRect(29, 50, 114, 14),
             kShown | WS_TABSTOP | WS_BORDER | ES_CENTER,
             0,
             {}},
            {IDOK, "CBitButton", QRect(52, 80, 69, 16), kShown | WS_TABSTOP, 0, {}},
        }};
}

} // namespace

CAdd_PW_Dlg::CAdd_PW_Dlg(QWidget* parent) : CDialog(AccessTemplate(), parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    m_pClose = new CBitButton(this);
    m_pMinimize = new CBitButton(this);
    m_pEdit = new CPassWordEdit(this);
    m_pOk = new CBitButton(this);
    AttachControl(IDC_CLOSE, m_pClose);
    AttachControl(IDC_MINIMIZE, m_pMinimize);
    AttachControl(IDC_CODE, m_pEdit);
    AttachControl(IDOK, m_pOk);
}

bool CAdd_PW_Dlg::OnInitDialog() {
    // The picture 939 fixes the dialog's size, so the template's size does not decide the visible
    // one.
    m_bmpSize = LoadFaceOrPlaceholder(939, u"bitmap");
    resize(m_bmpSize.size());
    setFixedSize(m_bmpSize.size());
    m_bAccepted = 0;
    // Entry stops at kCodeLength characters and is shown masked.
    m_pEdit->setMaxLength(kCodeLength);
    m_pEdit->setEchoMode(QLineEdit::Password);
    m_pEdit->setAlignment(Qt::AlignCenter);
    m_pEdit->clear();
    // Without this filter, eventFilter never sees the edit's keys and Enter would not run OnOK.
    m_pEdit->installEventFilter(this);
    // Language 1 takes the OK pictures 940/941; any other value takes the pair 942/943.
    if (g_nLanguage.load() == 1)
        m_pOk->SetBitmaps(940, 941, 941, 0, 0, 0);
    else
        m_pOk->SetBitmaps(942, 943, 943, 0, 0, 0);
    m_pMinimize->SetBitmaps(934, 935, 935, 0, 0, 0);
    m_pClose->SetBitmaps(944, 944, 944, 0, 0, 0);
    for (CBitButton* button : {m_pOk, m_pMinimize, m_pClose})
        button->SetCheck(0);
    setWindowTitle(QString(ProductName));
    m_pEdit->setFocus();
    return true;
}

LRESULT CAdd_PW_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (msg != WM_COMMAND) return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        break;
    case IDC_CLOSE:
        EndDialog(IDCANCEL);
        break;
    case IDC_MINIMIZE:
        showMinimized();
        break;
    default:
        break;
    }
    return 0;
}

void CAdd_PW_Dlg::OnOK() {
    // An exact, case-sensitive comparison of the whole text, so a shorter or longer entry is
    // refused.
    m_bAccepted = m_pEdit->text() == kAccessCode ? 1 : 0;
    if (!m_bAccepted) {
        AfxMessageBox(g_nLanguage.load() == 1 ? QString::fromUtf8("密码错误!")
                                              : QStringLiteral("Password error!"),
                      MB_OK);
        m_pEdit->setFocus();
    }
    // Reached on both outcomes, so IDOK alone does not mean the code was accepted.
    EndDialog(IDOK);
}

bool CAdd_PW_Dlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the code edit runs OK.
    if (watched == m_pEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnOK();
            // True keeps the key from reaching the edit.
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}

void CAdd_PW_Dlg::keyPressEvent(QKeyEvent* event) {
    // Keys that KeepEnterAndEscape takes never reach the base class.
    if (!KeepEnterAndEscape(event)) CDialog::keyPressEvent(event);
}

void CAdd_PW_Dlg::paintEvent(QPaintEvent* event) {
    QPainter(this).drawImage(0, 0, m_bmpSize);
    CDialog::paintEvent(event);
}
