/*
 * Shows the output-map reset question and records the choice in m_nResult: 1 for empty, 2 for
 * default, 0 for cancel or the close box. OnInitDialog replaces the template's English captions
 * with the texts of the current language. It also connects each button to the handler that sets
 * its result before the dialog ends.
 */
#include "ReMap_Dlg.h"

#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "LinkState.h"

namespace {

DialogTemplate ReMapTemplate() {
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return DialogTemplate{
        CReMap_Dlg::IDD,
        9,
        QSize(183, 78),
        "Prompting",
        {
            {CReMap_Dlg::IDC_PROMPT, "Static", QRect(1, 30, 180, 16), WS_CHILD | WS_VISIBLE, 0, ""},
            {IDOK, "Button", QRect(9, 56, 50, 14), kButton | BS_DEFPUSHBUTTON, 0, "Emptied"},
            {IDCANCEL, "Button", QRect(125, 56, 50, 14), kButton, 0, "Cancel"},
            {CReMap_Dlg::IDC_DEFAULT, "Button", QRect(67, 56, 50, 14), kButton, 0, "Default"},
        }};
}

struct ReMapTexts {
    const char* english;
    const char* chinese;
};
constexpr ReMapTexts kPromptText{"The output map emptied or restore default",
                                 "输出配置清空或恢复默认"};
constexpr ReMapTexts kEmptyText{"Emptied", "清空"};
constexpr ReMapTexts kDefaultText{"Default", "默认"};
constexpr ReMapTexts kCancelText{"Cancel", "取消"};
constexpr ReMapTexts kCaptionText{"Prompting", "提示"};

QString Pick(const ReMapTexts& texts, bool chinese) {
    return QString::fromUtf8(chinese ? texts.chinese : texts.english);
}

} // namespace

CReMap_Dlg::CReMap_Dlg(QWidget* parent) : CDialog(ReMapTemplate(), parent) {
    AttachControl(IDC_PROMPT, &m_stPrompt);
    AttachControl(IDOK, &m_btnOk);
    AttachControl(IDCANCEL, &m_btnCancel);
    AttachControl(IDC_DEFAULT, &m_btnDefault);
}

bool CReMap_Dlg::OnInitDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    m_stPrompt.setAlignment(Qt::AlignCenter);
    m_btnOk.setDefault(true);
    // Empty goes through the accept override, so it sets result 1.
    connect(&m_btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(&m_btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(&m_btnDefault, &QPushButton::clicked, this, [this] { OnDefault(); });
    // Any language other than 1 gets the English texts.
    const bool chinese = g_nLanguage.load() == 1;
    m_btnOk.setText(Pick(kEmptyText, chinese));
    m_btnDefault.setText(Pick(kDefaultText, chinese));
    m_btnCancel.setText(Pick(kCancelText, chinese));
    m_stPrompt.setText(Pick(kPromptText, chinese));
    setWindowTitle(Pick(kCaptionText, chinese));
    // This is the value before any choice; each of the three handlers below replaces it.
    m_nResult = 1;
    return true;
}

void CReMap_Dlg::accept() {
    m_nResult = 1;
    CDialog::accept();
}

void CReMap_Dlg::OnDefault() {
    m_nResult = 2;
    // Calls the base accept directly, because the accept override would reset the result to 1.
    CDialog::accept();
}

void CReMap_Dlg::reject() {
    // Escape and the close box also end up here, so both count as cancel.
    m_nResult = 0;
    CDialog::reject();
}
