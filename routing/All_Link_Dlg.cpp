/*
 * Shows a modal question with two radio buttons that decide which way the paired data is copied,
 * and keeps the answer in m_nSyncMode: 0 for left to right, 1 for right to left. The constructor
 * builds the controls from AllLinkTemplate and binds them to members. OnInitDialog styles them,
 * wires the clicks, loads m_nSyncMode into the radios and swaps in Chinese texts when g_nLanguage
 * is 1. Every radio click and OK copy the radios back into the field, so the field is current when
 * the caller reads it.
 */
#include "All_Link_Dlg.h"

#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "LinkState.h"

namespace {

DialogTemplate AllLinkTemplate() {
    constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return DialogTemplate{
        CAll_Link_Dlg::IDD,
        9,
        QSize(183, 78),
        "L/R Link",
        {
            {CAll_Link_Dlg::IDC_LABEL, "Static", QRect(8, 5, 170, 16),
             WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER, 0,
             "Need to synchronize the data transfer, \nplease select sync mode"},
            {CAll_Link_Dlg::IDC_LEFT_TO_RIGHT, "Button", QRect(58, 25, 91, 10), kRadio | WS_GROUP,
             0, "Copy from left to right"},
            {CAll_Link_Dlg::IDC_RIGHT_TO_LEFT, "Button", QRect(58, 39, 91, 10), kRadio, 0,
             "Copy from right to left "},
            {IDOK, "Button", QRect(37, 56, 50, 14), kButton | BS_DEFPUSHBUTTON, 0, "OK"},
            {IDCANCEL, "Button", QRect(101, 56, 50, 14), kButton, 0, "Cancel"},
        }};
}

} // namespace

CAll_Link_Dlg::CAll_Link_Dlg(QWidget* parent) : CDialog(AllLinkTemplate(), parent) {
    AttachControl(IDOK, &m_btnOk);
    AttachControl(IDCANCEL, &m_btnCancel);
    AttachControl(IDC_LABEL, &m_labelSync);
    AttachControl(IDC_LEFT_TO_RIGHT, &m_radioLeftToRight);
    AttachControl(IDC_RIGHT_TO_LEFT, &m_radioRightToLeft);
}

bool CAll_Link_Dlg::OnInitDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    // Two lines in the label's height, in both languages.
    QFont labelFont = font;
    labelFont.setPixelSize(11);
    m_labelSync.setFont(labelFont);
    m_btnOk.setDefault(true);
    connect(&m_btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(&m_btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(&m_radioLeftToRight, &QRadioButton::clicked, this, [this] { OnLeftToRight(); });
    connect(&m_radioRightToLeft, &QRadioButton::clicked, this, [this] { OnRightToLeft(); });
    // Running this after the connections does no harm, because setChecked does not emit clicked.
    // It ticks exactly one radio when m_nSyncMode is 0 or 1.
    UpdateData(false);
    const bool chinese = g_nLanguage.load() == 1;
    if (chinese) {
        m_labelSync.SetText(QString::fromUtf8("联调前需要同步左右通道的数据,\n请选择同步方式"));
        m_radioLeftToRight.setText(QString::fromUtf8("从左复制到右"));
        m_radioRightToLeft.setText(QString::fromUtf8("从右复制到左"));
        m_btnOk.setText(QString::fromUtf8("确定"));
        m_btnCancel.setText(QString::fromUtf8("取消"));
    }
    // The title is set in both languages, so the template's own caption never remains after
    // opening.
    setWindowTitle(chinese ? QString::fromUtf8("提示") : QStringLiteral("Prompting"));
    return true;
}

void CAll_Link_Dlg::UpdateData(bool save) {
    if (save) {
        // Only the right-to-left radio decides the value: when neither radio is ticked, the mode
        // falls back to 0.
        m_nSyncMode = m_radioRightToLeft.isChecked() ? 1 : 0;
    } else {
        m_radioLeftToRight.setChecked(m_nSyncMode == 0);
        m_radioRightToLeft.setChecked(m_nSyncMode == 1);
    }
}

void CAll_Link_Dlg::OnLeftToRight() {
    UpdateData(true);
}

void CAll_Link_Dlg::OnRightToLeft() {
    UpdateData(true);
}

void CAll_Link_Dlg::accept() {
    // Saves before the base accept closes the dialog, so the field holds the final choice even if
    // no radio was ever clicked.
    UpdateData(true);
    CDialog::accept();
}
