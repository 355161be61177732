/*
 * Builds the factory-reset confirmation and fills it in. FactoryResetTemplate lays out a headline,
 * a two-line message and OK/Cancel, and the constructor binds the two labels to their members.
 * OnInitDialog then sets the fonts and the red headline colour and writes every text of
 * kFactoryResetTexts in the current language: Chinese when g_nLanguage is 1, English for any other
 * value. OK and Cancel each end the dialog with their own id, so the caller reads the choice from
 * the dialog's result.
 */
#include "FactoryResetDlg.h"

#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "LinkState.h"

#include <QPainter>
#include <QPushButton>

namespace {

// The message item is 24 high against the headline's 16, which leaves room for its two-line
// warning text.
DialogTemplate FactoryResetTemplate() {
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    return {
        CFactoryResetDlg::IDD,
        8,
        QSize(210, 86),
        QStringLiteral("Restore factory settings"),
        {
            {CFactoryResetDlg::IDC_HEADLINE,
             "CTransparentStatic",
             QRect(10, 8, 190, 16),
             kShown | SS_CENTER,
             0,
             {}},
            {CFactoryResetDlg::IDC_MESSAGE,
             "CTransparentStatic",
             QRect(10, 28, 190, 24),
             kShown | SS_CENTER,
             0,
             {}},
            {IDOK, "Button", QRect(40, 62, 50, 16), kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, {}},
            {IDCANCEL, "Button", QRect(120, 62, 50, 16), kShown | WS_TABSTOP, 0, {}},
        }};
}

// Each entry holds one text per control id in both languages; id 0 stands for the window caption,
// which is not a control.
struct FactoryResetText {
    int id; // 0: the caption
    const char* chinese;
    const char* english;
};

constexpr FactoryResetText kFactoryResetTexts[] = {
    {CFactoryResetDlg::IDC_HEADLINE, "警告!", "Warning! "},
    // The warning takes two lines, centred under the headline; each breaks where its lines come
    // out balanced: the Chinese between its two clauses, the English between "will" and
    // "restore", so that no word or character is left alone on the second line.
    {CFactoryResetDlg::IDC_MESSAGE, "该操作将引起设备重启\n并恢复到出厂时的状态",
     "This operation will\nrestore factory Settings"},
    {IDOK, "确定", "OK"},
    {IDCANCEL, "取消", "Quit"},
    {0, "恢复出厂设置", "Restore factory settings"},
};

} // namespace

CFactoryResetDlg::CFactoryResetDlg(QWidget* parent) : CDialog(FactoryResetTemplate(), parent) {
    AttachControl(IDC_MESSAGE, &m_message);
    AttachControl(IDC_HEADLINE, &m_headline);
}

bool CFactoryResetDlg::OnInitDialog() {
    setFont(ProgramFont(FontBold16));
    m_message.setFont(ProgramFont(FontBold16));
    m_headline.setFont(ProgramFont(FontLarge24));
    m_headline.SetTextColor(QColor(255, 0, 0));
    // Each entry is routed by kind: id 0 goes to the caption, a CTransparentStatic to SetText, and
    // a push button to setText. An id that resolves to neither kind is passed over silently.
    const bool chinese = g_nLanguage.load() == 1;
    for (const FactoryResetText& t : kFactoryResetTexts) {
        const QString text = QString::fromUtf8(chinese ? t.chinese : t.english);
        if (t.id == 0)
            setWindowTitle(text);
        else if (auto* label = dynamic_cast<CTransparentStatic*>(GetDlgItem(t.id)))
            label->SetText(text);
        else if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(t.id)))
            button->setText(text);
    }
    // Default is set on OK here as well as through BS_DEFPUSHBUTTON in the template, so Enter
    // picks OK.
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK))) {
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    }
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)))
        connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
    return true;
}

void CFactoryResetDlg::paintEvent(QPaintEvent* event) {
    // The ground is filled before the base paint so that whatever CDialog draws lands on
    // kDialogBackColor.
    QPainter(this).fillRect(rect(), kDialogBackColor);
    CDialog::paintEvent(event);
}
