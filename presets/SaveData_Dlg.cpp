/*
 * Asks whether to save the current presets file and records yes, no or cancel in m_nResult.
 * OnInitDialog sets the button and question texts for the current language. It connects each
 * button to its handler through a table of member-function pointers, and each handler sets the
 * result before ending the dialog.
 */
#include "SaveData_Dlg.h"

#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "Texts.h"

#include <QPushButton>

namespace {

DialogTemplate SaveDataTemplate() {
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return DialogTemplate{
        CSaveData_Dlg::IDD,
        9,
        QSize(183, 78),
        {},
        {
            {IDOK, "Button", QRect(9, 56, 50, 14), kButton | BS_DEFPUSHBUTTON, 0, {}},
            {IDCANCEL, "Button", QRect(125, 56, 50, 14), kButton, 0, {}},
            {CSaveData_Dlg::IDC_NO, "Button", QRect(67, 56, 50, 14), kButton, 0, {}},
            {CSaveData_Dlg::IDC_QUESTION,
             "Static",
             QRect(1, 30, 180, 16),
             WS_CHILD | WS_VISIBLE | SS_CENTER,
             0,
             {}},
        }};
}

struct SaveDataText {
    int id;
    TextPair text;
};
constexpr SaveDataText kSaveDataTexts[] = {
    {IDOK, {u"是", u"YES"}},
    {IDCANCEL, {u"取消", u"Cancel"}},
    {CSaveData_Dlg::IDC_NO, {u"否", u"NO"}},
    {CSaveData_Dlg::IDC_QUESTION,
     {u"是否保存当前场景文件?", u"Whether to save the current Presets file?"}},
};

} // namespace

CSaveData_Dlg::CSaveData_Dlg(QWidget* parent) : CDialog(SaveDataTemplate(), parent) {}

bool CSaveData_Dlg::OnInitDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);
    const int language = g_nLanguage.load();
    for (const SaveDataText& row : kSaveDataTexts)
        ::SetWindowText(GetDlgItem(row.id), row.text.Text(language));
    setWindowTitle(language == 1 ? QString::fromUtf8("提示") : QStringLiteral("Prompting"));
    // Only the dialog's own buttons choose: a run ended any other way counts as Cancel.
    m_nResult = kResultCancel;
    // Adding a button to the dialog needs only one more entry in this table.
    const std::pair<int, void (CSaveData_Dlg::*)()> actions[] = {
        {IDOK, &CSaveData_Dlg::OnOK},
        {IDCANCEL, &CSaveData_Dlg::OnCancel},
        {IDC_NO, &CSaveData_Dlg::OnNo}};
    // A control that is missing or is not a push button is skipped. The pointer is copied into the
    // lambda because a structured binding cannot be captured by name before C++20.
    for (const auto& [id, action] : actions)
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(id)))
            connect(button, &QPushButton::clicked, this,
                    [this, action = action] { (this->*action)(); });
    return true;
}

void CSaveData_Dlg::OnOK() {
    m_nResult = kResultYes;
    done(IDOK);
}

void CSaveData_Dlg::OnNo() {
    m_nResult = kResultNo;
    // No also ends with IDCANCEL, so callers tell No from Cancel by m_nResult, not by the exit
    // code.
    done(IDCANCEL);
}

void CSaveData_Dlg::OnCancel() {
    m_nResult = kResultCancel;
    done(IDCANCEL);
}
