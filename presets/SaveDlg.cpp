/*
 * Builds the preset-name dialog from a template with a label, the name edit and OK/Cancel, then
 * fills it in OnInitDialog: the colours, the button lookups, the byte-limit validator, the texts
 * in the current language and the slot's stored name. The caller sets the slot before the run,
 * because OnInitDialog reads it for both the label and the name shown. OK copies the edit's text
 * into m_strName before ending with IDOK, so GetName holds the typed name only after OK.
 */
#include "SaveDlg.h"

#include "AfxMessageBox.h"
#include "ChEnEdit.h"
#include "DataDefine.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "MachinePresets.h"

#include <QPushButton>
#include <QValidator>

namespace {

// Refuses any edit that makes the text longer than the name field's bytes.
class CNameBytesValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Only Acceptable or Invalid is returned, never Intermediate, so an edit that goes past the
    // limit is refused outright and the text keeps its former value. The count is of encoded
    // bytes, not of characters.
    State validate(QString& input, int& /*pos*/) const override {
        return EncodeDeviceText(input).size() <= kPresetNameBytes ? Acceptable : Invalid;
    }
};

DialogTemplate SaveTemplate() {
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return DialogTemplate{
        CSaveDlg::IDD,
        8,
        QSize(135, 51),
        {},
        {
            {CSaveDlg::IDC_LABEL, "Static", QRect(4, 10, 38, 10), WS_CHILD | WS_VISIBLE, 0, {}},
            {CSaveDlg::IDC_NAME,
             "CChEnEdit",
             QRect(43, 7, 79, 13),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER,
             0,
             {}},
            {IDOK, "Button", QRect(10, 31, 50, 14), kButton | BS_DEFPUSHBUTTON, 0, {}},
            {IDCANCEL, "Button", QRect(75, 31, 50, 14), kButton, 0, {}},
        }};
}

} // namespace

// The edit is created and attached under IDC_NAME here, before OnInitDialog, so NameEdit() can be
// reached as soon as the dialog is constructed.
CSaveDlg::CSaveDlg(QWidget* parent) : CDialog(SaveTemplate(), parent) {
    m_pEdit = new CChEnEdit(this);
    AttachControl(IDC_NAME, m_pEdit);
}

bool CSaveDlg::OnInitDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);
    m_pOk = qobject_cast<QPushButton*>(GetDlgItem(IDOK));
    m_pCancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL));
    // The validator is parented to the edit, which deletes it along with itself.
    m_pEdit->setValidator(new CNameBytesValidator(m_pEdit));
    m_pEdit->SetAllowDbcs(true);
    // The buttons are looked up first because UpdateTexts captions them. The label needs m_nSlot,
    // so SetSlot must come before the run.
    UpdateTexts();
    m_pEdit->setText(StoredPresetName(m_nSlot));
    m_pEdit->setFocus();
    if (m_pOk) {
        m_pOk->setDefault(true);
        connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    }
    if (m_pCancel) connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    return true;
}

void CSaveDlg::UpdateTexts() {
    // Language 1 gives the Chinese texts and any other value the English ones. For example, slot 3
    // in English gives the label "No.3".
    const bool chinese = g_nLanguage.load() == 1;
    setWindowTitle(chinese ? QString::fromUtf8("请输入场景名")
                           : QStringLiteral("Please enter the preset name"));
    m_strLabel =
        (chinese ? QString::fromUtf8("序号:") : QStringLiteral("No.")) + QString::number(m_nSlot);
    ::SetWindowText(GetDlgItem(IDC_LABEL), m_strLabel);
    if (m_pOk) m_pOk->setText(chinese ? QString::fromUtf8("确定") : QStringLiteral("OK"));
    if (m_pCancel)
        m_pCancel->setText(chinese ? QString::fromUtf8("取消") : QStringLiteral("Cancel"));
}

// The name is taken only here, so a cancelled run leaves m_strName as it was.
void CSaveDlg::OnOK() {
    m_strName = m_pEdit->text();
    EndDialog(IDOK);
}

void CSaveDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
